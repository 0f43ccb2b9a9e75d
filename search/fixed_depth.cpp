// A search to a fixed depth without a clock, for tests and benchmarks.
#include <cstring>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {

void reset_counters() {
    nodes = qnodes = 0;
    egtb_probes = egtb_hits = 0;
    ecache_probes = ecache_hits = 0;
    tt_probes = tt_hits = tt_stores = 0;
    null_cuts = null_tries = 0;
    threat_extensions = check_extensions = recapture_extensions = 0;
    cutoffs = first_move_cutoffs = 0;
    razor_drops = razor_material = 0;
    time_extended = 0;
    depth_reached = 0;
    root_best_index = -1;
}

void clear_line_tables() {
    std::memset(pv, 0, sizeof(pv));
    std::memset(history, 0, sizeof(history));
    std::memset(killer1, 0, sizeof(killer1));
    std::memset(killer2, 0, sizeof(killer2));
    std::memset(killer3, 0, sizeof(killer3));
    std::memset(killer1_count, 0, sizeof(killer1_count));
    std::memset(killer2_count, 0, sizeof(killer2_count));
    std::memset(killer3_count, 0, sizeof(killer3_count));
    std::memset(root_nodes, 0, sizeof(root_nodes));
}

// The legal root moves, counted as the driver counts them (captures only in losers when
// one is legal).
void count_root_moves() {
    Move list[MOVE_LIST_SIZE];
    const int in_check = side_in_check();
    for (int pass = variant == LOSERS ? 0 : 1; pass < 2; ++pass) {
        captures_only = pass == 0;
        generate_moves(list);
        captures_only = 0;
        const int count = gen_count;
        legal_root_moves = 0;
        for (int i = 0; i < count; ++i) {
            make_move(list, i);
            legal_root_moves += move_was_legal(list, i, in_check);
            unmake_move(list, i);
        }
        if (legal_root_moves > 0) break;
    }
}

}  // namespace

Move search_fixed_depth(int depth) {
    ply = 1;
    reset_counters();
    search_start = read_clock();
    time_budget = 2000000000;
    count_root_moves();
    std::memset(root_excluded, 0, sizeof(root_excluded));
    ignore_exclusions = 0;
    clear_line_tables();
    root_score = 0;

    Move best{};
    for (iteration_depth = 1; iteration_depth <= depth; ++iteration_depth) {
        root_failed_low = 0;
        const Move r = root_search(NO_SCORE - 1, WIN_SCORE + 1, iteration_depth);
        if (search_aborted) break;
        best = r;
        depth_reached = iteration_depth;
        if (game_result) break;
        std::memset(killer1_count, 0, sizeof(killer1_count));
        std::memset(killer2_count, 0, sizeof(killer2_count));
        std::memset(killer3_count, 0, sizeof(killer3_count));
    }
    if (iteration_depth > depth) iteration_depth = depth;
    ply = 0;
    return best;
}

}  // namespace tavik
