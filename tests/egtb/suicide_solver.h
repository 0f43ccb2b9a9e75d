// Exact values of suicide positions with few pieces, worked out by exhaustive search over
// the positions themselves (no folding, no colour swaps, no tables), with the engine's own
// move generator: an independent check of the endgame tables. Values come out in the
// tables' coding: 126, 124, ... wins and -127, -125, ... losses by move pairs, 0 draws.
#pragma once

#include <cstdint>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/position.h"
#include "egtb/egtb.h"

namespace suicide_solver {

using namespace tavik;

// A position: side to move, en-passant square, and its pieces in square order.
using Key = uint64_t;

struct PieceAt {
    int code, square;   // mailbox square
};

inline Key make_key(int white_to_move, int ep, PieceAt* pieces, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && pieces[j].square < pieces[j - 1].square; --j) std::swap(pieces[j], pieces[j - 1]);
    Key key = Key(white_to_move ? 1 : 0) | Key(ep & 255) << 1;
    for (int i = 0; i < count && i < 4; ++i) key |= Key(pieces[i].code | pieces[i].square << 4) << (9 + 12 * i);
    return key;
}

// The pieces of the current position, from the piece list.
inline int pieces_on_board(PieceAt* out) {
    int count = 0;
    for (int i = 1, seen = 0; i < PIECE_LIST_SIZE && seen < piece_count; ++i) {
        if (!piece_square[i]) continue;
        ++seen;
        if (count < 4) out[count++] = {board[piece_square[i]], piece_square[i]};
    }
    return count;
}

inline Key key_of_board() {
    PieceAt pieces[4];
    int count = pieces_on_board(pieces);
    return make_key(white_on_move, ep_target, pieces, count);
}

// Sets up the position of a key, replacing the pieces now on the board (the frame must
// be in place, as clear_position leaves it).
inline void set_board(Key key) {
    for (int i = 1, seen = 0, count = piece_count; i < PIECE_LIST_SIZE && seen < count; ++i) {
        if (!piece_square[i]) continue;
        ++seen;
        board[piece_square[i]] = EMPTY;
        square_piece[piece_square[i]] = 0;
        piece_square[i] = 0;
        promoted_flag[i] = 0;
    }
    piece_count = 0;
    for (int shift = 9; shift < 64 && (key >> shift & 0xfff); shift += 12) {
        int bits = int(key >> shift & 0xfff), sq = bits >> 4;
        board[sq] = bits & 15;
        square_piece[sq] = ++piece_count;
        piece_square[piece_count] = sq;
    }
    white_on_move = int(key & 1);
    ep_target = int(key >> 1 & 255);
    ply = 1;
}

inline int count_on_board(int white) {
    int count = 0;
    for (int i = 1, seen = 0; i < PIECE_LIST_SIZE && seen < piece_count; ++i) {
        if (!piece_square[i]) continue;
        ++seen;
        if ((board[piece_square[i]] & 1) == white) ++count;
    }
    return count;
}

// A side to move without moves: +1 it has won, -1 lost, 0 drawn. Giveaway lets it win;
// suicide counts the pieces, fewer winning.
inline int no_move_outcome(int mine, int theirs, bool giveaway) {
    if (giveaway) return 1;
    return mine < theirs ? 1 : mine > theirs ? -1 : 0;
}

inline int win_value(int level) { return 126 - 2 * level; }
inline int loss_value(int level) { return -127 + 2 * level; }

// Every position reachable from the ones added, solved backwards from the ends of the
// game: a player without pieces has won; a player without moves has won with fewer
// pieces than the opponent, lost with more, drawn with as many (in giveaway: has won).
class GraphSolver {
public:
    explicit GraphSolver(bool giveaway = false) : giveaway_(giveaway) {}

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
                stalemate_[i] = int8_t(no_move_outcome(mine, theirs, giveaway_));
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
    bool knows(Key key) const { return find(key) >= 0; }

    // The tables' value of a solved position.
    int value(Key key) const {
        int32_t i = find(key);
        if (i < 0) return EGTB_UNKNOWN;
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

    // Open addressing over keys_, which never holds the key 0.
    size_t slot_of(Key key) const {
        size_t mask = slots_.size() - 1;
        size_t slot = size_t((key * 0x9e3779b97f4a7c15ull) >> 20) & mask;
        while (slots_[slot] >= 0 && keys_[slots_[slot]] != key) slot = (slot + 1) & mask;
        return slot;
    }
    int32_t index_of(Key key) {
        if (2 * (keys_.size() + 1) > slots_.size()) {
            slots_.assign(slots_.empty() ? 1 << 16 : 2 * slots_.size(), -1);
            for (size_t i = 0; i < keys_.size(); ++i) slots_[slot_of(keys_[i])] = int32_t(i);
        }
        size_t slot = slot_of(key);
        if (slots_[slot] < 0) {
            slots_[slot] = int32_t(keys_.size());
            keys_.push_back(key);
            stalemate_.push_back(NOT_STALEMATE);
        }
        return slots_[slot];
    }
    int32_t find(Key key) const {
        if (slots_.empty()) return -1;
        return slots_[slot_of(key)];
    }

    void decide(size_t i, int8_t state, int level, std::vector<std::vector<int32_t>>& bucket) {
        state_[i] = state;
        level_[i] = int16_t(level);
        if (bucket.size() <= size_t(level)) bucket.resize(level + 1);
        bucket[level].push_back(int32_t(i));
    }

    bool giveaway_;
    std::vector<int32_t> slots_;
    std::vector<Key> keys_;
    std::vector<int8_t> stalemate_;   // no moves: +1 the side to move won, -1 lost, 0 drawn
    size_t expanded_ = 0;
    std::vector<int32_t> first_edge_, edges_;
    std::vector<int8_t> state_;
    std::vector<int16_t> level_;
};

// Depth-limited exhaustive search for single positions of any composition: the value of
// a position when its result is settled within the horizon, EGTB_UNKNOWN otherwise (a
// draw, or a longer fight). A win k move pairs away is always seen with 2k + 2 half-moves
// of horizon, a loss with 2k + 1.
class HorizonSolver {
public:
    explicit HorizonSolver(int plies, bool giveaway = false) : plies_(plies), giveaway_(giveaway) {}

    static int plies_needed(int value) {
        if (value > 0) return 2 * ((126 - value) / 2) + 2;
        if (value < 0) return 2 * ((value + 127) / 2) + 1;
        return 1 << 20;
    }

    // The current position's value, or EGTB_UNKNOWN; a stalemate gets its table value.
    int value_of_current() {
        Move moves[MOVE_LIST_SIZE];
        generate_moves(moves);
        if (gen_count == 0) {
            int outcome = no_move_outcome(count_on_board(white_on_move), count_on_board(!white_on_move), giveaway_);
            return outcome > 0 ? 126 : outcome < 0 ? -127 : 0;
        }
        return search(plies_);
    }

private:
    struct Known {
        int8_t value;   // exact value, or EGTB_UNKNOWN
        int16_t plies;  // horizon of an unknown result
    };

    // Exact values only: a result whose horizon could hide a shorter win or a longer
    // loss is reported unknown.
    int search(int plies) {
        if (plies == 0) return EGTB_UNKNOWN;
        Key key = key_of_board();
        auto it = known_.find(key);
        if (it != known_.end() && (it->second.value != EGTB_UNKNOWN || it->second.plies >= plies))
            return it->second.value;
        Move moves[MOVE_LIST_SIZE];
        generate_moves(moves);
        int count = gen_count;
        int best_win = 1 << 20, longest_loss = -1;
        bool all_lose = true;
        for (int m = 0; m < count && best_win > 0; ++m) {
            make_move(moves, m);
            int win = -1, loss = -1;   // the move's result for the mover, by move pairs
            int theirs = count_on_board(white_on_move), mine = count_on_board(!white_on_move);
            if (theirs == 0) {
                loss = 0;
            } else {
                Move replies[MOVE_LIST_SIZE];
                generate_moves(replies);
                if (gen_count == 0) {
                    int outcome = no_move_outcome(theirs, mine, giveaway_);
                    if (outcome > 0) loss = 0;
                    else if (outcome < 0) win = 0;
                } else {
                    int v = search(plies - 1);
                    if (v > 0) loss = (126 - v) / 2 + 1;
                    else if (v < 0 && v != EGTB_UNKNOWN) win = (v + 127) / 2;
                }
            }
            unmake_move(moves, m);
            if (win >= 0) best_win = std::min(best_win, win);
            if (loss < 0) all_lose = false;
            else longest_loss = std::max(longest_loss, loss);
        }
        int value = EGTB_UNKNOWN;
        if (best_win < (1 << 20)) value = win_value(best_win);
        else if (all_lose) value = loss_value(longest_loss);
        if (value != EGTB_UNKNOWN && plies_needed(value) > plies) value = EGTB_UNKNOWN;
        known_[key] = Known{int8_t(value), int16_t(plies)};
        return value;
    }

    int plies_;
    bool giveaway_;
    std::unordered_map<Key, Known> known_;
};

}  // namespace suicide_solver
