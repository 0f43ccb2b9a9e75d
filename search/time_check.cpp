// The search's one contact with the clock and the input, made every 8192 nodes.
#include <cstdio>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

int check_time_and_input() {
    if (poll_input()) {
        search_aborted = 1;
        return 1;
    }
    // A node limit, like the clock, lets the first iteration finish so that there is a move.
    if (node_limit > 0 && nodes >= node_limit && iteration_depth > 1) {
        search_aborted = 1;
        return 1;
    }
    const int elapsed = centis_between(read_clock(), search_start);
    const int limit = fixed_time != 0 && !pondering ? fixed_time_stop(time_budget) : time_budget;
    if (elapsed < limit || iteration_depth <= 1) return 0;
    // A search whose root has just failed low gets more time, once, when the clock allows.
    const long long reserve = 4LL * time_budget > 1000 ? 4LL * time_budget : 1000;
    if (root_failed_low && !time_extended && fixed_time == 0 && !play_fast && variant != BUGHOUSE &&
        time_left > reserve) {
        time_extended = 1;
        const int old_budget = time_budget;
        const long long grown = static_cast<long long>(time_budget) + allot_time();
        time_budget = grown > 2147483647LL ? 2147483647 : static_cast<int>(grown);
        std::printf("Extended from %d to %d, time left %d\n", old_budget, time_budget, static_cast<int>(time_left));
        return 0;
    }
    search_aborted = 1;
    return 1;
}

}  // namespace tavik
