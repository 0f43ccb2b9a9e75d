// Losers: the side that runs out of pieces besides its king, or is mated, wins.
#include <cstdlib>

#include "eval/eval.h"

namespace tavik {

// Adds up a losers position from White's point of view, so a score above zero favours White. A
// cached score is turned to the side to move and returned at once. Otherwise one walk over the
// piece list scores officers and kings and files the pawns, a second loop scores those pawns
// against the finished file tables, and the material and piece-count terms follow. Both loops feed
// the same counters, so the tests for a side without pieces or pawns hold only after both have
// run.
int eval_losers() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    // One walk scores the pieces and files the pawns; the pawns, whose terms need every
    // file's pawns, are scored after it from the squares it noted.
    PawnFiles pf;
    clear_pawn_files(pf);
    // These pointers look into pf and are taken while it is still empty, so they show each pawn
    // that file_pawn adds later.
    const int* wc = pf.white_count;
    const int* bc = pf.black_count;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    int pawn_at[PIECE_LIST_SIZE];
    int pawns = 0;
    int white_pieces = 0, black_pieces = 0;   // besides the king, pawns included
    int white_pawns = 0, black_pawns = 0;
    int white_passed = 0, black_passed = 0;
    int s = 0;

    // A zero entry is a hole and does not raise seen, so the walk goes on past it until the last
    // live piece or the end of the list.
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        switch (board[sq]) {
            case WP:
            case BP:
                file_pawn(pf, sq, board[sq]);
                pawn_at[pawns++] = sq;
                break;
            case WN: ++white_pieces; s += 2 * losers_table[sq] + 4 * step_count(sq, KNIGHT_JUMPS, 8); break;
            case BN: ++black_pieces; s -= 2 * losers_table[sq] + 4 * step_count(sq, KNIGHT_JUMPS, 8); break;
            case WB: ++white_pieces; s += losers_table[sq] + 4 * diagonal_mobility(sq); break;
            case BB: ++black_pieces; s -= losers_table[sq] + 4 * diagonal_mobility(sq); break;
            case WR: ++white_pieces; s += losers_table[sq] + 4 * orthogonal_mobility(sq); break;
            case BR: ++black_pieces; s -= losers_table[sq] + 4 * orthogonal_mobility(sq); break;
            case WQ:
                ++white_pieces;
                s += losers_table[sq] + 2 * orthogonal_mobility(sq) + 2 * diagonal_mobility(sq);
                break;
            case BQ:
                ++black_pieces;
                s -= losers_table[sq] + 2 * orthogonal_mobility(sq) + 2 * diagonal_mobility(sq);
                break;
            case WK: s += step_count(sq, KING_STEPS, 8); break;
            case BK: s -= step_count(sq, KING_STEPS, 8); break;
            default: break;
        }
    }

    for (int k = 0; k < pawns; ++k) {
        const int sq = pawn_at[k];
        const int f = file_of[sq], r = rank_of[sq];
        if (board[sq] == WP) {
            ++white_pieces;
            ++white_pawns;
            // The rank term gives 8 a step from home: 8 * 2 - 16 = 0 on the second rank, 40 on the
            // seventh. Black's 8 * r - 56 gives 0 and -40 on the mirrored ranks.
            s += losers_table[sq] + 4 * (board[sq + 12] == EMPTY) + 8 * r - 16;
            bool isolated;
            s += white_pawn_weakness(wc, wl, bc, f, r, &isolated);
            if (wc[f] > 1) s += 8 - 8 * wc[f];
            if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                s += 10 * r + 5;
                if (r == 7) s += 50;
                if (f == 1 || f == 8) s += 2 * r;
                if (!isolated) s += 24;
                ++white_passed;
            }
            if (wc[f - 1] == 0) s -= 5;
        } else {
            ++black_pieces;
            ++black_pawns;
            s += -losers_table[sq] + 8 * r - 56 - 4 * (board[sq - 12] == EMPTY);
            bool isolated;
            s += black_pawn_weakness(bc, bh, wc, f, r, &isolated);
            if (bc[f] > 1) s += 8 * bc[f] - 8;
            if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                // Mirrors White's 10 * r + 5: a black passed pawn on rank 4 scores 40 - 95 = -55,
                // a white one on rank 5 scores +55.
                s += 10 * r - 95;
                if (r == 2) s -= 50;
                if (f == 1 || f == 8) s += 2 * r - 18;
                if (!isolated) s -= 24;
                ++black_passed;
            }
            if (bc[f - 1] == 0) s += 5;
        }
    }

    // With many pieces left a central king only walks into trouble.
    if (white_pieces + black_pieces > 10)
        s += 2 * losers_table[black_king_square] - 2 * losers_table[white_king_square];

    // Far ahead in material, the engine's side wants to shed it unless a pawn can promote.
    if (std::abs(material) > 900 && material > 0 && engine_white == 1 && white_passed == 0)
        s += 1800 - material;
    else if (std::abs(material) > 900 && material < 0 && engine_white == 0 && black_passed == 0)
        s += -1800 - material;
    else
        s += material;

    if (white_pawns == 0) s += 200;
    else if (black_pawns == 0) s -= 200;

    // These assignments replace the whole sum, so they must stay behind every term that adds to s.
    if (white_pieces == 0) s = 1000000;
    else if (black_pieces == 0) s = -1000000;

    return eval_result(s);
}

}  // namespace tavik
