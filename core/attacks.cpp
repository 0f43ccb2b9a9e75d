// Attack tests, legality after a move, check detection, repetition and move-path counts.
#include <cstring>

#include "core/position.h"

namespace tavik {

namespace {

// Diagonal directions in the order the attack tests walk them; a white pawn attacks from
// the odd-numbered ones (it stands at -11 or -13 from the square), a black pawn from the even.
constexpr int kDiagonals[4] = {11, -11, 13, -13};
constexpr int kLines[4] = {12, -12, 1, -1};

// One side's piece codes, for the tests that walk out from a square.
template <int BY_WHITE>
struct Pieces {
    static constexpr int pawn = BY_WHITE ? WP : BP;
    static constexpr int knight = BY_WHITE ? WN : BN;
    static constexpr int king = BY_WHITE ? WK : BK;
    static constexpr int rook = BY_WHITE ? WR : BR;
    static constexpr int queen = BY_WHITE ? WQ : BQ;
    static constexpr int bishop = BY_WHITE ? WB : BB;
};

template <int BY_WHITE, bool WITH_KING>
inline int attacked_by(int sq) {
    using P = Pieces<BY_WHITE>;
    for (int k = 0; k < 4; ++k) {
        const int d = kDiagonals[k];
        int t = sq + d;
        int x = board[t];
        if (x == P::pawn && (k & 1) == (BY_WHITE ? 1 : 0)) return 1;
        if (WITH_KING && x == P::king) return 1;
        while (x == EMPTY) x = board[t += d];
        if (x == P::bishop || x == P::queen) return 1;
    }
    for (int d : KNIGHT_JUMPS)
        if (board[sq + d] == P::knight) return 1;
    for (int d : kLines) {
        int t = sq + d;
        int x = board[t];
        if (WITH_KING && x == P::king) return 1;
        while (x == EMPTY) x = board[t += d];
        if (x == P::rook || x == P::queen) return 1;
    }
    return 0;
}

// Stops once `most` are counted: a caller that only asks "more than one?" needs no more.
template <int BY_WHITE>
int count_for(int sq, int most) {
    using P = Pieces<BY_WHITE>;
    int count = 0;
    // An adjacent king, or an attacking pawn, ends its group of directions.
    for (int d : kLines) {
        int t = sq + d;
        int x = board[t];
        if (x == P::king) {
            ++count;
            break;
        }
        while (x == EMPTY) x = board[t += d];
        if ((x == P::rook || x == P::queen) && ++count >= most) return count;
    }
    if (count >= most) return count;
    for (int k = 0; k < 4; ++k) {
        const int d = kDiagonals[k];
        int t = sq + d;
        int x = board[t];
        if ((x == P::pawn && (k & 1) == (BY_WHITE ? 1 : 0)) || x == P::king) {
            ++count;
            break;
        }
        while (x == EMPTY) x = board[t += d];
        if ((x == P::bishop || x == P::queen) && ++count >= most) return count;
    }
    for (int d : KNIGHT_JUMPS)
        if (count < most && board[sq + d] == P::knight) ++count;
    return count;
}

inline int step_towards(int from, int to, int step) { return to > from ? step : -step; }

// The step that leads from square a towards square b when they share a rank, file or
// diagonal, else 0 (also for a == b and for frame squares).
constexpr int line_step(int a, int b) {
    if (a == b || !file_of[a] || !file_of[b]) return 0;
    const int df = file_of[b] - file_of[a], dr = rank_of[b] - rank_of[a];
    if (df == 0) return dr > 0 ? 12 : -12;
    if (dr == 0) return df > 0 ? 1 : -1;
    if (df == dr) return df > 0 ? 13 : -13;
    if (df == -dr) return dr > 0 ? 11 : -11;
    return 0;
}

struct LineSteps {
    signed char step[BOARD_SIZE][BOARD_SIZE];
};
constexpr LineSteps make_line_steps() {
    LineSteps t{};
    for (int a = 0; a < BOARD_SIZE; ++a)
        for (int b = 0; b < BOARD_SIZE; ++b) t.step[a][b] = static_cast<signed char>(line_step(a, b));
    return t;
}
constexpr LineSteps kLineStepTable = make_line_steps();
constexpr auto& kLineStep = kLineStepTable.step;

// A move other than a king move can expose its king only along the line through the king
// and the from-square, and not when the piece stays on that line on the same side of the
// king. Decided from the squares alone, so the answer is the same before and after the move.
inline bool cannot_expose_king(int from, int to, int king) {
    const int d = kLineStep[king][from];
    return d == 0 || kLineStep[king][to] == d;
}

// The first piece met walking from sq by d over empty squares.
inline int first_piece_from(int sq, int d, int* where) {
    int t = sq + d;
    while (board[t] == EMPTY) t += d;
    *where = t;
    return board[t];
}

// The piece first met from the king along d is an enemy slider that attacks along d.
inline bool pins_along(int x, int d, int enemy_white) {
    const int queen = enemy_white ? WQ : BQ;
    const int slider = (d == 1 || d == -1 || d == 12 || d == -12) ? (enemy_white ? WR : BR)
                                                                   : (enemy_white ? WB : BB);
    return x == slider || x == queen;
}

}  // namespace

int square_attacked(int sq, int by_white) {
    return (by_white & 1) ? attacked_by<1, true>(sq) : attacked_by<0, true>(sq);
}

int square_attacked_by_pieces(int sq, int by_white) {
    return (by_white & 1) ? attacked_by<1, false>(sq) : attacked_by<0, false>(sq);
}

int count_attackers(int sq, int by_white) { return count_attackers_up_to(sq, by_white, BOARD_SIZE); }

int count_attackers_up_to(int sq, int by_white, int most) {
    if (sq < 0 || sq >= BOARD_SIZE || !file_of[sq]) return 0;
    return (by_white & 1) ? count_for<1>(sq, most) : count_for<0>(sq, most);
}

void build_attack_map(AttackMap* map) {
    std::memset(map->sides, 0, sizeof map->sides);
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        const int from = piece_square[i];
        if (!from) continue;
        ++seen;
        const int code = board[from];
        const uint8_t bit = attack_bit(code & 1);
        switch (code) {
            case WP: mark_pawn(*map, from, 1); break;
            case BP: mark_pawn(*map, from, 0); break;
            case WN: case BN: mark_steps(*map, bit, from, KNIGHT_JUMPS); break;
            case WK: case BK: mark_steps(*map, bit, from, KING_STEPS); break;
            case WB: case BB: mark_lines(*map, bit, from, BISHOP_LINES, 4); break;
            case WR: case BR: mark_lines(*map, bit, from, ROOK_LINES, 4); break;
            case WQ: case BQ: mark_lines(*map, bit, from, KING_STEPS, 8); break;
            default: break;
        }
    }
}

int side_in_check() {
    if (variant == SUICIDE) return 0;
    return white_on_move ? attacked_by<0, true>(white_king_square)
                         : attacked_by<1, true>(black_king_square);
}

int move_was_legal(Move* moves, int index, int was_in_check) {
    if (variant == SUICIDE) return 1;
    const Move& m = moves[index];
    // The mover is the side not to move now; its king must not stand attacked.
    const int enemy_white = white_on_move;
    const int king = enemy_white ? black_king_square : white_king_square;

    if (m.castled) {
        // The king may not leave, cross or land on an attacked square.
        const int home = m.castled <= 2 ? E1 : E8;
        const int step = (m.castled & 1) ? 1 : -1;
        for (int k = 0; k < 3; ++k)
            if (square_attacked(home + k * step, enemy_white)) return 0;
        return 1;
    }
    if (was_in_check || m.ep) return !square_attacked(king, enemy_white);
    const int from = m.from;
    if (from == 0) return 1;
    const int to = m.target;
    if (to == king) return !square_attacked(king, enemy_white);

    if (cannot_expose_king(from, to, king)) return 1;
    const int d = kLineStep[king][from];
    int t = king + d;
    while (board[t] == EMPTY) t += d;
    return !pins_along(board[t], d, enemy_white);
}

int move_gives_check(Move* moves, int index) {
    if (variant == SUICIDE) return 0;
    const Move& m = moves[index];
    const int mover_white = white_on_move ^ 1;
    const int enemy_king = white_on_move ? white_king_square : black_king_square;
    if (m.ep) return square_attacked(enemy_king, mover_white);
    const int t = m.target;
    const int piece = board[t];
    const int kind = (piece & 1) ? piece : piece - 1;   // the white code of the same piece
    const int diff = enemy_king - t;

    bool file = false, rank = false, a1h8 = false, h1a8 = false;
    switch (kind) {
        case WP:
            if (mover_white ? (diff == 11 || diff == 13) : (diff == -11 || diff == -13)) return 1;
            break;
        case WN:
            for (int d : KNIGHT_JUMPS)
                if (diff == d) return 1;
            break;
        case WK:
            if (m.castled) return square_attacked(enemy_king, mover_white);
            break;
        case WR: file = true; rank = true; break;
        case WQ: file = rank = a1h8 = h1a8 = true; break;
        case WB: a1h8 = true; h1a8 = true; break;
        default: break;
    }
    int d = 0;
    if (file && file_of[t] == file_of[enemy_king]) d = step_towards(enemy_king, t, 12);
    else if (rank && rank_of[t] == rank_of[enemy_king]) d = step_towards(enemy_king, t, 1);
    else if (a1h8 && diag_a1h8_of[t] == diag_a1h8_of[enemy_king]) d = step_towards(enemy_king, t, 13);
    else if (h1a8 && diag_h1a8_of[t] == diag_h1a8_of[enemy_king]) d = step_towards(enemy_king, t, 11);
    if (d != 0) {
        int where;
        first_piece_from(enemy_king, d, &where);
        if (where == t) return 1;
    }

    // Discovered check along the line the from-square shares with the enemy king.
    const int from = m.from;
    if (from == 0) return 0;
    bool straight = true;
    if (rank_of[from] == rank_of[enemy_king]) d = step_towards(enemy_king, from, 1);
    else if (file_of[from] == file_of[enemy_king]) d = step_towards(enemy_king, from, 12);
    else if (diag_a1h8_of[from] == diag_a1h8_of[enemy_king]) d = step_towards(enemy_king, from, 13), straight = false;
    else if (diag_h1a8_of[from] == diag_h1a8_of[enemy_king]) d = step_towards(enemy_king, from, 11), straight = false;
    else return 0;
    int where;
    const int x = first_piece_from(enemy_king, d, &where);
    const int rook = mover_white ? WR : BR, queen = mover_white ? WQ : BQ, bishop = mover_white ? WB : BB;
    if (straight) return x == rook || x == queen;
    return x == bishop || x == queen;
}

int is_draw_by_repetition() {
    const int n = game_ply, p = ply, h = halfmove_clock;
    // A record or a line longer than the history holds has no entry to compare with.
    if (n < 0 || p < 0 || n + p >= static_cast<int>(sizeof key_history / sizeof key_history[0])) return 0;
    const uint32_t key = position_key;
    const int window = n + p - h;   // no earlier position lies beyond the last capture or pawn move
    if (h >= 4) {
        for (int j = n + p - 2; j >= 1 && j > n && j >= window; j -= 2)
            if (key_history[j] == key) return 1;
    }
    if (h >= 6) {
        int seen = 0;
        for (int j = n - (p % 2); j >= 1 && j >= window; j -= 2)
            if (key_history[j] == key && ++seen == 2) return 1;
    }
    return 0;
}

namespace {

// What move_was_legal would answer once the move is made, read off the board before it: 1 or 0,
// or -1 where the move must be made (in check, castling, en passant). Not in check, no slider
// looks through the king's square, so a king move is judged by its target alone; another piece
// can only uncover its king along the line through both, on which its target does not lie.
inline int legal_before_make(const Move& m, int king, int in_check) {
    if (in_check || m.castled || m.ep) return -1;
    const int from = m.from;
    if (from == 0) return 1;
    const int enemy_white = !white_on_move;
    if (from == king) return !square_attacked(m.target, enemy_white);
    if (cannot_expose_king(from, m.target, king)) return 1;
    const int d = kLineStep[king][from];
    int t = king + d;
    while (board[t] == EMPTY || t == from) t += d;
    return !pins_along(board[t], d, enemy_white);
}

// The same answer, making the move only where it must.
inline int legal_move_at(Move* moves, int i, int king, int in_check) {
    const int known = legal_before_make(moves[i], king, in_check);
    if (known >= 0) return known;
    make_move(moves, i);
    const int legal = move_was_legal(moves, i, in_check);
    unmake_move(moves, i);
    return legal;
}

}  // namespace

int count_legal_moves(Move* moves, int count, int in_check) {
    if (variant == SUICIDE) return count;
    const int king = white_on_move ? white_king_square : black_king_square;
    int legal = 0;
    for (int i = 0; i < count; ++i) legal += legal_move_at(moves, i, king, in_check);
    return legal;
}

int first_legal_move(Move* moves, int count, int in_check) {
    if (variant == SUICIDE) return count > 0 ? 0 : -1;
    const int king = white_on_move ? white_king_square : black_king_square;
    for (int i = 0; i < count; ++i)
        if (legal_move_at(moves, i, king, in_check)) return i;
    return -1;
}

void perft(int depth) {
    if (depth == 0) {
        ++perft_count;
        return;
    }
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    const int count = gen_count;
    const int was_in_check = side_in_check();
    // The last ply only counts, and its moves need not all be made.
    if (depth == 1) {
        perft_count += count_legal_moves(moves, count, was_in_check);
        return;
    }
    for (int i = 0; i < count; ++i) {
        make_move(moves, i);
        if (move_was_legal(moves, i, was_in_check)) perft(depth - 1);
        unmake_move(moves, i);
    }
}

}  // namespace tavik
