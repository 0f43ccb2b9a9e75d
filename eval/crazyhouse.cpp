// Crazyhouse and bughouse: material on the board and in hand on one scale, king safety first.
#include "eval/eval.h"

namespace tavik {

namespace {

constexpr int E3 = square_at(4, 2), F3 = square_at(5, 2), E4 = square_at(4, 3);
constexpr int E5 = square_at(4, 4), E6 = square_at(4, 5), F6 = square_at(5, 5);
constexpr int H3 = square_at(7, 2), H6 = square_at(7, 5);

// How far piece-square values shrink for a side holding `hand` (positive) in hand: with
// little to drop, placement matters less than material.
int reduction_shift(int hand) {
    if (variant == CRAZYHOUSE && hand <= 200) return 2;
    return hand < 700 ? 1 : 0;
}

int hand_row(int hand) {
    int row = hand / 100;
    if (row < 0) return 0;
    return row > KING_ATTACK_ROWS - 1 ? KING_ATTACK_ROWS - 1 : row;
}

// Squares next to a king, on the board, that the other side's pieces (not its king) attack.
int attacked_king_squares(int king, int by_white) {
    int n = 0;
    for (int step : KING_STEPS) {
        int sq = king + step;
        if (board[sq] != FRAME && square_attacked_by_pieces(sq, by_white)) ++n;
    }
    return n;
}

int king_patterns(int wk, int bk, int shift_w, int shift_b) {
    int s = 0;
    const int* mc = move_count_at;
    if (wk != E1 && wk != D1) {
        if (board[wk + 11] != WP) s -= 24;
        if (board[wk + 12] != WP) s -= 35;
        if (board[wk + 13] != WP) s -= 24;
        if (white_castled) {
            if (board[bk - 25] == BP) s += 11;
            if (board[bk - 24] == BP) s += 15;
            if (board[bk - 23] == BP) s += 11;
        }
    }
    if (bk != E8 && bk != D8) {
        if (board[bk - 13] != BP) s += 24;
        if (board[bk - 12] != BP) s += 35;
        if (board[bk - 11] != BP) s += 24;
        if (black_castled) {
            if (board[bk - 25] == BP) s -= 11;
            if (board[bk - 24] == BP) s -= 15;
            if (board[bk - 23] == BP) s -= 11;
        }
    }
    if (mc[E2]) {
        s += 30;
        if (mc[D2]) s += 25;
        if (mc[G1]) s += 20;
        if (mc[B1]) s += 15;
        if (mc[C1]) s += 10;
    }
    if (mc[E7]) {
        s -= 30;
        if (mc[D7]) s -= 25;
        if (mc[G8]) s -= 20;
        if (mc[B8]) s -= 15;
        if (mc[C8]) s -= 10;
    }
    if (board[G2] != WP && (board[F3] == BP || board[E4] == BP)) s -= 30;
    if (board[G7] != BP && (board[F6] == WP || board[E5] == WP)) s += 30;
    if (board[wk + 12] == BP || board[wk + 12] == BB) {
        s -= 35;
        if (square_attacked(wk + 12, 0)) s -= 150 >> shift_b;
    }
    if (board[bk - 12] == WP || board[bk - 12] == WB) {
        s += 35;
        if (square_attacked(bk - 12, 1)) s += 150 >> shift_w;
    }
    if (board[F2] == WP || board[E3] == WP || board[E3] == BP) {
        if (square_attacked(E3, 0)) {
            if (board[F2] == WP) s += 10;
            if (board[E3] == WP) s += 20;
            if (board[E3] == BP) s -= 15;
        }
    }
    if (board[F7] == BP || board[E6] == BP || board[E6] == WP) {
        if (square_attacked(E6, 1)) {
            if (board[F7] == BP) s -= 10;
            if (board[E6] == BP) s -= 20;
            if (board[E6] == WP) s += 15;
        }
    }
    if (square_attacked(bk, 1)) s += 50 >> shift_w;
    else if (square_attacked(wk, 0)) s -= 50 >> shift_b;
    if (board[G2] == BN) {
        s -= 20;
        if (square_attacked(G2, 0)) s -= 40;
        if (board[G1] == WR) s += 10;
        if (board[F1] == WB) s += 10;
    }
    if (board[G7] == WN) {
        s += 20;
        if (square_attacked(G7, 1)) s += 40;
        if (board[G8] == BR) s -= 10;
        if (board[F8] == BB) s -= 10;
    }
    if (board[H3] == BB && board[G2] != WP) {
        s -= 20;
        if (board[G2] == BN) {
            s -= 40;
            if (wk == F1 || wk == G1 || wk == H1) s -= 80;
        }
    }
    if (board[H6] == WB && board[G7] != BP) {
        s += 20;
        if (board[G7] == WN) {
            s += 40;
            if (bk == F8 || bk == G8 || bk == H8) s += 80;
        }
    }
    return s;
}

constexpr int WHITE_ATTACKS = 1, BLACK_ATTACKS = 2;

// Which sides' pieces (not kings) attack sq, in one walk of its lines: the drop danger asks
// both for every square next to a king.
int piece_attacks_on(int sq) {
    int by = 0;
    // A white pawn attacks from below (-11, -13), a black one from above.
    for (int d : BISHOP_LINES) {
        int t = sq + d;
        int x = board[t];
        if (x == WP && d < 0) by |= WHITE_ATTACKS;
        else if (x == BP && d > 0) by |= BLACK_ATTACKS;
        while (x == EMPTY) x = board[t += d];
        if (x == WB || x == WQ) by |= WHITE_ATTACKS;
        else if (x == BB || x == BQ) by |= BLACK_ATTACKS;
    }
    for (int d : KNIGHT_JUMPS) {
        const int x = board[sq + d];
        if (x == WN) by |= WHITE_ATTACKS;
        else if (x == BN) by |= BLACK_ATTACKS;
    }
    for (int d : ROOK_LINES) {
        int t = sq + d;
        int x = board[t];
        while (x == EMPTY) x = board[t += d];
        if (x == WR || x == WQ) by |= WHITE_ATTACKS;
        else if (x == BR || x == BQ) by |= BLACK_ATTACKS;
    }
    return by;
}

// Danger to the king on `king` of the side `white` from the other side's hand: squares next to
// it that the attacker's pieces reach, or that no defending piece covers, are where drops land.
int drop_danger(int king, int white) {
    const int side = white ? 1 : 0;   // the attacker's hand
    const int* h = holdings[side];
    const int a = side;   // codes of the attacker's pieces are the white code plus its side
    const int weight = h[WP + a] + 3 * h[WN + a] + 2 * h[WB + a] + 3 * h[WR + a] + 5 * h[WQ + a];
    if (weight == 0) return 0;
    int units = 0;
    for (int step : KING_STEPS) {
        const int sq = king + step;
        if (board[sq] == FRAME) continue;
        const int by = piece_attacks_on(sq);
        const bool covered = by & (white ? WHITE_ATTACKS : BLACK_ATTACKS);
        const bool reached = by & (white ? BLACK_ATTACKS : WHITE_ATTACKS);
        if (reached) units += covered ? 1 : 3;
        else if (!covered && board[sq] == EMPTY) units += 1;
    }
    // A knight dropped with check cannot be blocked.
    if (h[WN + a])
        for (int jump : KNIGHT_JUMPS) {
            const int sq = king + jump;
            if (board[sq] == EMPTY && !square_attacked_by_pieces(sq, white)) units += 2;
        }
    const int d = units * (weight + 1) * 8;
    return d < 1000 ? d : 1000;
}

}  // namespace

int eval_crazyhouse() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    int shift_w = 0, shift_b = 0;
    if (eval_hand_scaling && eval_strong_terms) {
        // Both sides by their own hands: scaling one side by who is to move swung the value by
        // a pawn or more from one ply to the next.
        shift_w = reduction_shift(hand_value[0]);
        shift_b = reduction_shift(-hand_value[1]);
    } else if (eval_hand_scaling) {
        if (white_on_move == engine_white) shift_b = reduction_shift(-hand_value[1]);
        else shift_w = reduction_shift(hand_value[0]);
    }

    const int wk = white_king_square, bk = black_king_square;
    int s = 0;
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        switch (board[sq]) {
            case WP: s += 100 + (zh_white_pawn_table[sq] >> shift_w) + zh_square_tropism[SQ_PAWN][sq][bk]; break;
            case BP: s -= 100 + (zh_black_pawn_table[sq] >> shift_b) + zh_square_tropism[SQ_PAWN][sq][wk]; break;
            case WN: s += 210 + (zh_white_knight_table[sq] >> shift_w) + zh_square_tropism[SQ_KNIGHT][sq][bk]; break;
            case BN: s -= 210 + (zh_black_knight_table[sq] >> shift_b) + zh_square_tropism[SQ_KNIGHT][sq][wk]; break;
            case WB: s += 230 + (zh_bishop_table[sq] >> shift_w) + zh_square_tropism[SQ_BISHOP][sq][bk]; break;
            case BB: s -= 230 + (zh_bishop_table[sq] >> shift_b) + zh_square_tropism[SQ_BISHOP][sq][wk]; break;
            case WR: s += 250 + (zh_white_rook_table[sq] >> shift_w) + zh_square_tropism[SQ_ROOK][sq][bk]; break;
            case BR: s -= 250 + (zh_black_rook_table[sq] >> shift_b) + zh_square_tropism[SQ_ROOK][sq][wk]; break;
            case WQ: s += 450 + (zh_white_queen_table[sq] >> shift_w) + zh_square_tropism[SQ_QUEEN][sq][bk]; break;
            case BQ: s -= 450 + (zh_black_queen_table[sq] >> shift_b) + zh_square_tropism[SQ_QUEEN][sq][wk]; break;
            default: break;
        }
    }

    // A king's table shrinks with the hand of the side that would attack it.
    s += (zh_white_king_table[wk] >> shift_b) - (zh_black_king_table[bk] >> shift_w);

    if (!white_castled && move_count_at[E1]) s -= 30;
    if (!black_castled && move_count_at[E8]) s += 30;

    s += blocked_centre(15);

    if (eval_king_patterns == 1) s += king_patterns(wk, bk, shift_w, shift_b);

    if (eval_strong_terms) s += drop_danger(bk, 0) - drop_danger(wk, 1);
    if (eval_drop_safety == 1) {
        int n_white = attacked_king_squares(wk, 0);
        int n_black = attacked_king_squares(bk, 1);
        s += king_attack_table[hand_row(hand_value[0])][n_black] -
             king_attack_table[hand_row(-hand_value[1])][n_white];
    }

    s += hand_value[0] + hand_value[1];

    return eval_result(s);
}

}  // namespace tavik
