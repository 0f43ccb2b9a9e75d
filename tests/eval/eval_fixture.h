// Shared set-up for the evaluation tests: a variant and a FEN, default switches and tables,
// and an evaluation that never reads an earlier cached score.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

namespace eval_test {

using namespace tavik;

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_keys();
        reset_hand_values();
        config_loaded = 0;
        eval_scale = 1.0f;
        eval_hand_scaling = 1;
        eval_king_patterns = 1;
        eval_drop_safety = 0;
        eval_strong_terms = 0;
        eval_tables_setup();
        engine_white = 0;
        ecache_clear();
    }

    // The position of `fen` in `v`, with no square but the castling ones marked as moved.
    static void setup(int v, const char* fen, int phase = OPENING) {
        variant = v;
        set_material_table(v);
        reset_position();
        compute_keys();
        set_from_fen(fen);
        game_phase = phase;
    }

    static int fresh_eval() {
        ecache_clear();
        return evaluate();
    }

    // The score from White's point of view whoever is to move.
    static int white_view() {
        int s = fresh_eval();
        return white_on_move ? s : -s;
    }
};

// A placement with its ranks reversed and its colours exchanged.
inline std::string colours_exchanged(const std::string& placement) {
    std::string out;
    for (size_t end = placement.size(); end != std::string::npos;) {
        size_t start = placement.rfind('/', end - 1);
        size_t from = start == std::string::npos ? 0 : start + 1;
        for (size_t k = from; k < end; ++k) {
            char c = placement[k];
            out += std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
        }
        if (start == std::string::npos) break;
        out += '/';
        end = start;
    }
    return out;
}

// The strong style's fitted corrections of normal chess in `phase`, White's point of view.
inline int fitted_terms(int phase) {
    PawnFiles pf;
    StrongWalk walk;
    strong_walk_of_position(pf, walk);
    return strong_fitted_terms(phase, pf, walk);
}

}  // namespace eval_test
