// Shared set-up for the search tests: a variant and a position, small tables, and a search to
// a fixed depth with its thinking lines kept off the test's output.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/position.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace search_test {

using namespace tavik;

inline constexpr int TEST_TABLE_SIZE = 1 << 16;
inline constexpr int TEST_ECACHE_SIZE = 1 << 14;

// Tables of a test size, allocated once per test program, emptied for every position.
inline void fresh_tables() {
    static bool tables_set_up = [] {
        eval_tables_setup();   // as the configuration reader leaves them without a file
        return true;
    }();
    (void)tables_set_up;
    if (!tt_depth_table || static_cast<int>(tt_slots) != TEST_TABLE_SIZE) {
        tt_size = TEST_TABLE_SIZE;
        testing::internal::CaptureStdout();
        tt_alloc();
        testing::internal::GetCapturedStdout();
    }
    // The evaluation cache at a test size too: its size decides which positions share a slot,
    // so a size left by an earlier test would change what a search finds.
    if (static_cast<int>(ecache_slots) != TEST_ECACHE_SIZE) {
        ecache_size = TEST_ECACHE_SIZE;
        testing::internal::CaptureStdout();
        ecache_alloc();
        testing::internal::GetCapturedStdout();
    }
    tt_clear();
    std::memset(qhash_table, 0, sizeof(QHashEntry) * tt_slots);
    ecache_clear();
}

// The process defaults the search reads, as they stand without a configuration file.
inline void default_settings() {
    xboard_mode = 0;
    post = 0;
    pondering = analyze_mode = 0;
    max_depth = 40;
    game_result = RESULT_NONE;
    drop_reduction = 1;
    drop_futility = 0;
    razoring = 1;
    single_reply_extension = 0;
    recapture_extension = 0;
    egtb_available = 0;   // no tables in the test directory
}

// What the driver resets before a search: counters, the line tables, the clock.
inline void fresh_search_state() {
    reset_search_counters();
    clear_line_tables();
    search_aborted = 0;
    search_start = read_clock();
    time_budget = 2000000000;
}

inline void setup(int v, const char* fen) {
    init_keys();
    variant = v;
    giveaway_mode = 0;
    set_material_table(v);
    reset_hand_values();
    reset_position();
    compute_keys();
    set_from_fen(fen);
    ply = 0;
    halfmove_clock = 0;
    game_ply = 0;
    default_settings();
    fresh_search_state();
    fresh_tables();
    update_game_phase();
    key_history[1] = position_key;
}

inline std::string coord(const Move& m) {
    char text[16];
    move_to_coord(text, m);
    return text;
}

inline Move search(int depth) {
    testing::internal::CaptureStdout();
    Move m = search_fixed_depth(depth);
    testing::internal::GetCapturedStdout();
    return m;
}

// The Move with this coordinate text among the side to move's moves (all zero when none).
inline Move find_move(const char* text) {
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    for (int i = 0; i < gen_count; ++i)
        if (coord(list[i]) == text) return list[i];
    return Move{};
}

// The raw entry that holds the current position in either main table, or null.
inline const TTEntry* raw_entry() {
    uint32_t slot = position_key % tt_slots;
    for (const TTEntry* table : {tt_depth_table, tt_always_table}) {
        const TTEntry& e = table[slot];
        if (e.key == position_key && e.hold_key == holding_key && e.side == (white_on_move ? 0 : 1)) return &e;
    }
    return nullptr;
}

}  // namespace search_test
