// Exact values of suicide positions with few pieces, worked out by exhaustive search over
// the positions themselves (no folding, no colour swaps, no tables), with the engine's own
// move generator: an independent check of the endgame tables. Values come out in the
// tables' coding: 126, 124, ... wins and -127, -125, ... losses by move pairs, 0 draws.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/position.h"

namespace suicide_solver {

using namespace tavik;

// A position: side to move, en-passant square, and its pieces in square order.
using Key = uint64_t;

inline Key key_of_board() {
    Key key = Key(white_on_move ? 1 : 0) | Key(ep_target & 255) << 1;
    int shift = 9;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        int code = board[sq];
        if (code < WP || code > BB || shift > 52) continue;
        key |= Key(code | sq << 4) << shift;
        shift += 12;
    }
    return key;
}

// Sets up the position of a key (variant and frame as left by clear_position).
inline void set_board(Key key) {
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (board[sq] != FRAME) board[sq] = EMPTY;
    for (int shift = 9; shift < 64 && (key >> shift & 0xfff); shift += 12) {
        int bits = int(key >> shift & 0xfff);
        board[bits >> 4] = bits & 15;
    }
    rebuild_piece_list();
    white_on_move = int(key & 1);
    ep_target = int(key >> 1 & 255);
    ply = 1;
}

inline int count_on_board(int white) {
    int count = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (board[sq] >= WP && board[sq] <= BB && (board[sq] & 1) == white) ++count;
    return count;
}

inline int win_value(int level) { return 126 - 2 * level; }
inline int loss_value(int level) { return -127 + 2 * level; }

// Every position reachable from the ones added, solved backwards from the ends of the
// game: a player without pieces has won; a player without moves has won with fewer
// pieces than the opponent, lost with more, drawn with as many.
class GraphSolver {
public:
    // Adds the current position and everything reachable from it; the board is restored.
    void add_current() {
        Key start = key_of_board();
        index_of(start);
        Move moves[MOVE_LIST_SIZE];
        while (expanded_ < keys_.size()) {
            size_t i = expanded_++;
            set_board(keys_[i]);
            first_edge_.push_back(int32_t(edges_.size()));
            generate_moves(moves);
            int count = gen_count;
            if (count == 0) {
                int mine = count_on_board(white_on_move), theirs = count_on_board(!white_on_move);
                stalemate_[i] = mine < theirs ? 1 : mine > theirs ? -1 : 0;
                continue;
            }
            stalemate_[i] = NOT_STALEMATE;
            for (int m = 0; m < count; ++m) {
                make_move(moves, m);
                if (count_on_board(white_on_move) == 0) edges_.push_back(NO_PIECES);
                else edges_.push_back(index_of(key_of_board()));
                unmake_move(moves, m);
            }
        }
        set_board(start);
    }

    void solve() {
        size_t n = keys_.size();
        first_edge_.push_back(int32_t(edges_.size()));
        state_.assign(n, UNDECIDED);
        level_.assign(n, 0);
        std::vector<int32_t> remaining(n, 0), longest_loss(n, 0);
        std::vector<std::vector<int32_t>> losses(1), wins(1);

        // Predecessors of every position, one per move.
        std::vector<int32_t> first_pred(n + 1, 0), preds;
        for (int32_t child : edges_)
            if (child >= 0) ++first_pred[child + 1];
        for (size_t i = 0; i < n; ++i) first_pred[i + 1] += first_pred[i];
        preds.resize(first_pred[n]);
        std::vector<int32_t> fill(first_pred.begin(), first_pred.end() - 1);
        for (size_t i = 0; i < n; ++i)
            for (int32_t e = first_edge_[i]; e < first_edge_[i + 1]; ++e)
                if (edges_[e] >= 0) preds[fill[edges_[e]]++] = int32_t(i);

        // The ends of the game, seen from the player who moves into them.
        for (size_t i = 0; i < n; ++i) {
            if (stalemate_[i] != NOT_STALEMATE) continue;
            remaining[i] = first_edge_[i + 1] - first_edge_[i];
            bool wins_at_once = false;
            for (int32_t e = first_edge_[i]; e < first_edge_[i + 1]; ++e) {
                int32_t child = edges_[e];
                int outcome = child == NO_PIECES ? 1 : stalemate_[child];   // +1: the child's side won
                if (outcome == NOT_STALEMATE) continue;
                if (outcome == 1) --remaining[i];
                if (outcome == -1) wins_at_once = true;
            }
            if (wins_at_once) decide(i, WIN, 0, wins);
            else if (remaining[i] == 0) decide(i, LOSS, 0, losses);
        }

        for (size_t level = 0; level < losses.size() || level < wins.size(); ++level) {
            if (level < losses.size())
                for (size_t k = 0; k < losses[level].size(); ++k) {
                    int32_t lost = losses[level][k];
                    for (int32_t p = first_pred[lost]; p < first_pred[lost + 1]; ++p)
                        if (state_[preds[p]] == UNDECIDED) decide(preds[p], WIN, int(level), wins);
                }
            if (level < wins.size())
                for (size_t k = 0; k < wins[level].size(); ++k) {
                    int32_t won = wins[level][k];
                    for (int32_t p = first_pred[won]; p < first_pred[won + 1]; ++p) {
                        int32_t parent = preds[p];
                        if (state_[parent] != UNDECIDED) continue;
                        longest_loss[parent] = int32_t(level) + 1;
                        if (--remaining[parent] == 0)
                            decide(parent, LOSS, longest_loss[parent], losses);
                    }
                }
        }
    }

    size_t size() const { return keys_.size(); }
    bool knows(Key key) const { return index_.count(key) != 0; }

    // The tables' value of a solved position.
    int value(Key key) const {
        int32_t i = index_.at(key);
        if (stalemate_[i] != NOT_STALEMATE) return stalemate_[i] > 0 ? 126 : stalemate_[i] < 0 ? -127 : 0;
        if (state_[i] == WIN) return win_value(level_[i]);
        if (state_[i] == LOSS) return loss_value(level_[i]);
        return 0;
    }
    int value_of_current() const { return value(key_of_board()); }

private:
    static constexpr int32_t NO_PIECES = -1;       // a move that takes the last enemy piece
    static constexpr int8_t NOT_STALEMATE = 2;
    enum : int8_t { UNDECIDED, WIN, LOSS };

    int32_t index_of(Key key) {
        auto [it, added] = index_.try_emplace(key, int32_t(keys_.size()));
        if (added) {
            keys_.push_back(key);
            stalemate_.push_back(NOT_STALEMATE);
        }
        return it->second;
    }

    void decide(size_t i, int8_t state, int level, std::vector<std::vector<int32_t>>& bucket) {
        state_[i] = state;
        level_[i] = int16_t(level);
        if (bucket.size() <= size_t(level)) bucket.resize(level + 1);
        bucket[level].push_back(int32_t(i));
    }

    std::unordered_map<Key, int32_t> index_;
    std::vector<Key> keys_;
    std::vector<int8_t> stalemate_;   // no moves: +1 the side to move won, -1 lost, 0 drawn
    size_t expanded_ = 0;
    std::vector<int32_t> first_edge_, edges_;
    std::vector<int8_t> state_;
    std::vector<int16_t> level_;
};

}  // namespace suicide_solver
