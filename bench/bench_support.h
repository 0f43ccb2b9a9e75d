// What the search and proof benchmarks share: quiet thinking lines, and a fixed position set
// up as a new game of its variant would be.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "core/position.h"
#include "eval/eval.h"
#include "search/search.h"

namespace bench {

// Standard output goes to /dev/null while a Quiet lives.
struct Quiet {
    int saved;
    Quiet() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
};

// Keys, evaluation tables and hash tables as start-up makes them, without its messages; the
// console is never polled and nothing is posted, so every search runs to its own limit.
inline void start_bench_engine() {
    using namespace tavik;
    {
        Quiet quiet;
        init_keys();
        eval_tables_setup();
        tt_alloc();
        ecache_alloc();
    }
    xboard_mode = 0;
    post = 0;
}

// The position with empty tables and no game behind it.
inline void set_bench_position(int variant_code, const char* fen) {
    using namespace tavik;
    variant = variant_code;
    giveaway_mode = 0;
    set_material_table(variant_code);
    reset_hand_values();
    reset_position();
    compute_keys();
    set_from_fen(fen);
    ply = 0;
    halfmove_clock = 0;
    game_ply = 0;
    game_result = RESULT_NONE;
    tt_clear();
    ecache_clear();
    update_game_phase();
}

}  // namespace bench
