// Shared set-up for the rules tests: a variant by name, a position by FEN, and a full copy of
// the position state for before/after comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

namespace rules_test {

using namespace tavik;

// Sets the variant as the variant command does for each of its names.
inline void select_variant(const std::string& name) {
    giveaway_mode = 0;
    if (name == "crazyhouse") variant = CRAZYHOUSE;
    else if (name == "bughouse") variant = BUGHOUSE;
    else if (name == "suicide") variant = SUICIDE;
    else if (name == "giveaway") variant = SUICIDE, giveaway_mode = GIVEAWAY;
    else if (name == "antichess") variant = SUICIDE, giveaway_mode = ANTICHESS;
    else if (name == "losers") variant = LOSERS;
    else variant = NORMAL;
    set_material_table(variant);
}

// Distinct, nonzero hand values, so that a wrong hand update shows in hand_value.
inline void set_test_hand_values() {
    const int values[17] = {0, 101, -102, 303, -304, 0, 0, 707, -708, 909, -910, 1111, -1112, 0, 0, 0, 0};
    std::memcpy(hand_piece_value, values, sizeof(values));
}

inline void setup(const std::string& variant_name, const char* fen = nullptr) {
    init_keys();
    select_variant(variant_name);
    reset_position();
    compute_keys();
    game_ply = 0;
    if (fen) set_from_fen(fen);
}

// Every field that make/unmake must restore.
struct Snapshot {
    int board_[BOARD_SIZE], piece_square_[PIECE_LIST_SIZE], square_piece_[BOARD_SIZE];
    int promoted_flag_[PIECE_LIST_SIZE], move_count_at_[BOARD_SIZE], holdings_[2][16];
    int hand_value_[2];
    int piece_count_, white_on_move_, white_king_square_, black_king_square_, white_castled_,
        black_castled_, ep_target_, halfmove_clock_, ply_, material_;
    uint32_t position_key_, holding_key_;

    static Snapshot take() {
        Snapshot s;
        std::memcpy(s.board_, board, sizeof board);
        std::memcpy(s.piece_square_, piece_square, sizeof piece_square);
        std::memcpy(s.square_piece_, square_piece, sizeof square_piece);
        std::memcpy(s.promoted_flag_, promoted_flag, sizeof promoted_flag);
        std::memcpy(s.move_count_at_, move_count_at, sizeof move_count_at);
        std::memcpy(s.holdings_, holdings, sizeof holdings);
        std::memcpy(s.hand_value_, hand_value, sizeof hand_value);
        s.piece_count_ = piece_count;
        s.white_on_move_ = white_on_move;
        s.white_king_square_ = white_king_square;
        s.black_king_square_ = black_king_square;
        s.white_castled_ = white_castled;
        s.black_castled_ = black_castled;
        s.ep_target_ = ep_target;
        s.halfmove_clock_ = halfmove_clock;
        s.ply_ = ply;
        s.material_ = material;
        s.position_key_ = position_key;
        s.holding_key_ = holding_key;
        return s;
    }

    // The first field that differs, or an empty text. Free piece-list entries keep whatever
    // promoted mark they had, so only entries in use are compared for it.
    std::string difference(const Snapshot& o) const {
        if (std::memcmp(board_, o.board_, sizeof board_)) return "board";
        if (std::memcmp(piece_square_, o.piece_square_, sizeof piece_square_)) return "piece_square";
        if (std::memcmp(square_piece_, o.square_piece_, sizeof square_piece_)) return "square_piece";
        for (int i = 1; i < PIECE_LIST_SIZE; ++i)
            if (piece_square_[i] && promoted_flag_[i] != o.promoted_flag_[i]) return "promoted_flag";
        if (std::memcmp(move_count_at_, o.move_count_at_, sizeof move_count_at_)) return "move_count_at";
        if (std::memcmp(holdings_, o.holdings_, sizeof holdings_)) return "holdings";
        if (std::memcmp(hand_value_, o.hand_value_, sizeof hand_value_)) return "hand_value";
        if (piece_count_ != o.piece_count_) return "piece_count";
        if (white_on_move_ != o.white_on_move_) return "white_on_move";
        // Suicide kings can be many or none, so their squares carry no meaning there.
        if (variant != SUICIDE && white_king_square_ != o.white_king_square_) return "white_king_square";
        if (variant != SUICIDE && black_king_square_ != o.black_king_square_) return "black_king_square";
        if (white_castled_ != o.white_castled_) return "white_castled";
        if (black_castled_ != o.black_castled_) return "black_castled";
        if (ep_target_ != o.ep_target_) return "ep_target";
        if (halfmove_clock_ != o.halfmove_clock_) return "halfmove_clock";
        if (ply_ != o.ply_) return "ply";
        if (material_ != o.material_) return "material";
        if (position_key_ != o.position_key_) return "position_key";
        if (holding_key_ != o.holding_key_) return "holding_key";
        return "";
    }
};

inline long perft_nodes(int depth) {
    perft_count = 0;
    perft(depth);
    return perft_count;
}

inline std::string coord(const Move& m) {
    char text[8];
    move_to_coord(text, m);
    return text;
}

inline std::vector<std::string> generated_coords() {
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    std::vector<std::string> out;
    for (int i = 0; i < gen_count; ++i) out.push_back(coord(moves[i]));
    return out;
}

// The Move with this coordinate text in the generated list; fails the test when absent.
inline Move find_move(const char* text) {
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    for (int i = 0; i < gen_count; ++i)
        if (coord(moves[i]) == text) return moves[i];
    ADD_FAILURE() << "no generated move " << text;
    return Move{};
}

}  // namespace rules_test
