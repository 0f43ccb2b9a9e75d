// A search to a fixed depth without a clock, for tests and benchmarks.
#include <cstring>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

// Runs root_search at depth 1, 2 and so on up to the limit, after resetting the counters, line
// tables and clock reading that the search shares, and returns the move of the last iteration that
// finished.
Move search_fixed_depth(int depth) { return search_fixed_depth_within(depth, 2000000000); }

Move search_fixed_depth_within(int depth, int centis) {
    ply = 1;
    reset_search_counters();
    search_start = read_clock();
    time_budget = centis;
    count_legal_root_moves();
    std::memset(root_excluded, 0, sizeof(root_excluded));
    ignore_exclusions = 0;
    clear_line_tables();
    root_score = 0;

    Move best{};
    for (iteration_depth = 1; iteration_depth <= depth; ++iteration_depth) {
        root_failed_low = 0;
        const Move r = root_search(NO_SCORE - 1, WIN_SCORE + 1, iteration_depth);
        // An aborted iteration's move is dropped; if none finished, best is still the empty Move.
        if (search_aborted) break;
        best = r;
        depth_reached = iteration_depth;
        iteration_nodes[iteration_depth] = nodes;
        iteration_millis[iteration_depth] = millis_between(read_clock(), search_start);
        if (game_result) break;
        clear_killer_counts();
    }
    // A loop that runs to its end leaves iteration_depth at depth + 1.
    if (iteration_depth > depth) iteration_depth = depth;
    ply = 0;
    return best;
}

}  // namespace tavik
