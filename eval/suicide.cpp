// Suicide (and giveaway): losing material is the aim, so mobility and forced captures weigh most.
#include <cstring>

#include "eval/eval.h"

namespace tavik {

namespace {

// Bishops of one side: how many, the square colour of the last one, and whether they stand on
// both colours.
struct BishopColours {
    int count = 0;
    int last_colour = 0;
    bool both = false;
    void note(int sq) {
        int colour = (file_of[sq] + rank_of[sq]) & 1;
        if (count > 0 && colour != last_colour) both = true;
        last_colour = colour;
        ++count;
    }
};

// A pawn that can be made to capture into a square the opponent hardly defends is a liability.
// Only pawns that have a rank ahead of them have front squares inside the board array.
int white_pawn_front(int s, int r, const AttackMap& attacks) {
    if (r >= 8) return 0;
    if (board[s + 22] == BP || board[s + 24] == BP || board[s + 26] == BP) return 0;
    bool t = (r < 6 && (board[s + 23] == BP || board[s + 25] == BP)) || (r == 4 && board[s + 35] == BP) ||
             board[s + 37] == BP;
    int q = 0;
    if (t || attacks.attacked(s + 11, 0)) q = s + 11;
    else if (attacks.attacked(s + 13, 0)) q = s + 13;
    return (q && count_attackers_up_to(q, 0, 2) <= 1) ? -30 : 0;
}

int black_pawn_front(int s, int r, const AttackMap& attacks) {
    if (r <= 1) return 0;
    if (board[s - 22] == WP || board[s - 24] == WP || board[s - 26] == WP) return 0;
    bool t = (r > 3 && (board[s - 25] == WP || board[s - 23] == WP)) || (r == 5 && board[s - 35] == WP) ||
             board[s - 37] == WP;
    int q = 0;
    if (t || attacks.attacked(s - 11, 1)) q = s - 11;
    else if (attacks.attacked(s - 13, 1)) q = s - 13;
    return (q && count_attackers_up_to(q, 1, 2) <= 1) ? 30 : 0;
}

}  // namespace

int eval_suicide() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    // One walk scores the pieces, files the pawns and marks the squares each side attacks; the
    // pawns, whose terms need every file's pawns and every attack, are scored after it.
    PawnFiles pf;
    clear_pawn_files(pf);
    const int* wc = pf.white_count;
    const int* bc = pf.black_count;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    BishopColours white_bishops, black_bishops;
    AttackMap attacks;
    std::memset(attacks.sides, 0, sizeof attacks.sides);
    constexpr uint8_t W = attack_bit(1), B = attack_bit(0);
    int pawn_at[PIECE_LIST_SIZE];
    int pawns = 0;
    int s = material;

    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        switch (board[sq]) {
            case WP:
            case BP:
                file_pawn(pf, sq, board[sq]);
                mark_pawn(attacks, sq, board[sq] == WP);
                pawn_at[pawns++] = sq;
                break;
            case WN: s += suicide_table[sq] + 4 * mark_steps(attacks, W, sq, KNIGHT_JUMPS); break;
            case BN: s -= suicide_table[sq] + 4 * mark_steps(attacks, B, sq, KNIGHT_JUMPS); break;
            case WB:
                white_bishops.note(sq);
                s += suicide_table[sq] + 4 * mark_lines(attacks, W, sq, BISHOP_LINES, 4);
                break;
            case BB:
                black_bishops.note(sq);
                s -= suicide_table[sq] + 4 * mark_lines(attacks, B, sq, BISHOP_LINES, 4);
                break;
            case WR: s += suicide_table[sq] + 4 * mark_lines(attacks, W, sq, ROOK_LINES, 4); break;
            case BR: s -= suicide_table[sq] + 4 * mark_lines(attacks, B, sq, ROOK_LINES, 4); break;
            // A queen's lines are a rook's and a bishop's.
            case WQ: s += suicide_table[sq] + 4 * mark_lines(attacks, W, sq, KING_STEPS, 8); break;
            case BQ: s -= suicide_table[sq] + 4 * mark_lines(attacks, B, sq, KING_STEPS, 8); break;
            case WK: s += (suicide_table[sq] >> 1) + 4 * mark_steps(attacks, W, sq, KING_STEPS); break;
            case BK: s -= (suicide_table[sq] >> 1) + 4 * mark_steps(attacks, B, sq, KING_STEPS); break;
            default: break;
        }
    }

    for (int k = 0; k < pawns; ++k) {
        const int sq = pawn_at[k];
        const int f = file_of[sq], r = rank_of[sq];
        if (board[sq] == WP) {
            s += suicide_table[sq];
            if (board[sq + 12] == EMPTY) s += 8;
            s += white_pawn_front(sq, r, attacks);
            bool isolated;
            s += white_pawn_weakness(wc, wl, bc, f, r, &isolated);
            if (wc[f] > 1) s += 15 - 15 * wc[f];
            if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                s += 3 * r + 24;
                if (f == 1 || f == 8) s += 2 * r;
                if (!isolated) s += 6;
            }
            if (wc[f - 1] == 0) s -= 20;
        } else {
            s -= suicide_table[sq];
            if (board[sq - 12] == EMPTY) s -= 8;
            s += black_pawn_front(sq, r, attacks);
            bool isolated;
            s += black_pawn_weakness(bc, bh, wc, f, r, &isolated);
            if (bc[f] > 1) s += 15 * bc[f] - 15;
            if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                s += 3 * r - 51;
                if (f == 1 || f == 8) s += 2 * r - 18;
                if (!isolated) s -= 6;
            }
            if (bc[f - 1] == 0) s += 20;
        }
    }

    // Bishops that can never meet make the ending drawish: scale towards zero.
    if (white_bishops.count && black_bishops.count && !white_bishops.both && !black_bishops.both &&
        white_bishops.last_colour != black_bishops.last_colour && piece_count < 32)
        s = s * piece_count / 32;

    return eval_result(s);
}

}  // namespace tavik
