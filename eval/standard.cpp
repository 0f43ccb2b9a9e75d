// Standard chess: one evaluation for each of the opening, the middlegame and the endgame.
#include <cstdlib>

#include "eval/eval.h"

namespace tavik {

namespace {

// Pieces of one side met in the walk.
struct SideCount {
    int pawns = 0, knights = 0, bishops = 0, rooks = 0, queens = 0;
    int minors() const { return knights + bishops; }
    int majors() const { return rooks + queens; }
    bool has_officer() const { return knights || bishops || rooks || queens; }
};

// The first rook of a side met in the walk, which later rooks are compared with.
struct RookMemo {
    int count = 0;
    int first_file = 0;
    int first_rank = 0;
    // Returns true when the rook is the side's second one.
    bool note(int file, int rank) {
        if (count == 0) {
            first_file = file;
            first_rank = rank;
        }
        return ++count == 2;
    }
};

struct KingWeights {
    int castled_short, castled_long, moved, moved_open_file;
    int centre_file, own_open, own_factor, side_open, side_factor;
};
constexpr KingWeights kOpeningKing = {20, 12, 15, 10, 7, 14, 7, 8, 4};
constexpr KingWeights kMiddlegameKing = {25, 15, 10, 15, 10, 22, 9, 16, 8};

int white_king_terms(int sq, const PawnFiles& pf, const KingWeights& w) {
    int f = file_of[sq], r = rank_of[sq];
    int s = std_white_king_table[sq];
    if (white_castled == 1) {
        s += w.castled_short;
    } else if (white_castled == 2) {
        s += w.castled_long;
    } else if (move_count_at[E1]) {
        s -= w.moved;
        if (pf.white_count[f] == 0) s -= w.moved_open_file;
    }
    if (f == 4 || f == 5) return s - w.centre_file;
    s += (r < pf.white_lowest[f] && pf.white_count[f] > 0) ? w.own_factor * (r - pf.white_lowest[f] + 1)
                                                             : -w.own_open;
    for (int x : {f + 1, f - 1})
        s += (r < pf.white_lowest[x] && pf.white_count[x] > 0) ? w.side_factor * (r - pf.white_lowest[x] + 1)
                                                                 : -w.side_open;
    return s;
}

// Black's shelter reads rank_reversal by the distance to the highest pawn of a file.
int black_king_terms(int sq, const PawnFiles& pf, const KingWeights& w) {
    int f = file_of[sq], r = rank_of[sq];
    int s = -std_black_king_table[sq];
    if (black_castled == 3) {
        s -= w.castled_short;
    } else if (black_castled == 4) {
        s -= w.castled_long;
    } else if (move_count_at[E8]) {
        s += w.moved;
        if (pf.black_count[f] == 0) s += w.moved_open_file;
    }
    if (f == 4 || f == 5) return s + w.centre_file;
    s += (r > pf.black_highest[f] && pf.black_count[f] > 0) ? w.own_factor * rank_reversal[r - pf.black_highest[f]]
                                                              : w.own_open;
    for (int x : {f + 1, f - 1})
        s += (r > pf.black_highest[x] && pf.black_count[x] > 0) ? w.side_factor * rank_reversal[r - pf.black_highest[x]]
                                                                  : w.side_open;
    return s;
}

// Middlegame and endgame: a passed pawn with a passed pawn beside it gains 7r for each such
// neighbour, and 50 more when it stands on the seventh and the neighbour on the sixth or
// higher. A border file holds no pawn, so the file beyond is read only inside 0..9.
int white_passed_neighbours(const PawnFiles& pf, int f, int r) {
    int s = 0;
    for (int x : {f + 1, f - 1}) {
        int beyond = 2 * x - f;
        if (pf.white_count[x] > 0 && pf.black_count[x] == 0 && pf.white_lowest[x] >= pf.black_highest[beyond]) {
            s += 7 * r;
            if (r == 7 && pf.white_lowest[x] >= 6) s += 50;
        }
    }
    return s;
}

int black_passed_neighbours(const PawnFiles& pf, int f, int r) {
    int s = 0;
    for (int x : {f + 1, f - 1}) {
        int beyond = 2 * x - f;
        if (pf.black_count[x] > 0 && pf.white_count[x] == 0 && pf.black_highest[x] <= pf.white_lowest[beyond]) {
            s += 7 * (r - 9);
            if (r == 2 && pf.black_highest[x] <= 3) s -= 50;
        }
    }
    return s;
}

// Kings on opposite wings: pawn storms against each king.
int opposite_kings(const PawnFiles& pf, int factor, int open_own, int open_side) {
    int fw = file_of[white_king_square], fb = file_of[black_king_square];
    if (std::abs(fw - fb) <= 2) return 0;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    int s = factor * ((wl[fb - 1] + wl[fb] + wl[fb + 1]) -
                      ((9 - bh[fw - 1]) + (9 - bh[fw]) + (9 - bh[fw + 1])));
    if (pf.black_count[fw] == 0) s -= open_own;
    if (pf.black_count[fw + 1] == 0) s -= open_side;
    if (pf.black_count[fw - 1] == 0) s -= open_side;
    if (pf.white_count[fb] == 0) s += open_own;
    if (pf.white_count[fb + 1] == 0) s += open_side;
    if (pf.white_count[fb - 1] == 0) s += open_side;
    return s;
}

int material_imbalance(const SideCount& w, const SideCount& b) {
    int wmin = w.minors(), bmin = b.minors(), wmaj = w.majors(), bmaj = b.majors();
    if (wmin != bmin) {
        if (wmaj == bmaj) return wmin > bmin ? 120 : -120;
        int d = std::abs(wmaj - bmaj);
        if (d == 1 || d == 2) {
            if (wmin > bmin + d) return 120;
            if (bmin > wmin + d) return -120;
        }
        return 0;
    }
    if (wmaj == bmaj) {
        if (w.queens && !b.queens) return 120;
        if (b.queens && !w.queens) return -120;
    }
    return 0;
}

// Pawnless endings that cannot be won.
bool pawnless_draw(const SideCount& w, const SideCount& b) {
    if (w.queens || b.queens) return false;
    if (w.rooks == 0 && b.rooks == 0) {
        if (w.bishops == 0 && b.bishops == 0) return w.knights < 3 && b.knights < 3;
        if (w.knights == 0 && b.knights == 0) return std::abs(w.bishops - b.bishops) < 2;
        auto weak = [](const SideCount& c) {
            return (c.knights < 3 && c.bishops == 0) || (c.bishops == 1 && c.knights == 0);
        };
        return weak(w) && weak(b);
    }
    if (w.rooks == 1 && b.rooks == 1) return w.minors() < 2 && b.minors() < 2;
    if (w.rooks == 1 && b.rooks == 0) return w.minors() == 0 && (b.minors() == 1 || b.minors() == 2);
    if (w.rooks == 0 && b.rooks == 1) return b.minors() == 0 && (w.minors() == 1 || w.minors() == 2);
    return false;
}

int queen_undeveloped_penalty_white(int sq) {
    if (sq == D1) return 0;
    return (!move_count_at[B1] || !move_count_at[C1] || !move_count_at[F1] || !move_count_at[G1]) ? 10 : 0;
}
int queen_undeveloped_penalty_black(int sq) {
    if (sq == D8) return 0;
    return (!move_count_at[B8] || !move_count_at[C8] || !move_count_at[F8] || !move_count_at[G8]) ? 10 : 0;
}

}  // namespace

int eval_opening() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    PawnFiles pf;
    build_pawn_files(pf);
    const int* wc = pf.white_count;
    const int* bc = pf.black_count;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    const int wk = white_king_square, bk = black_king_square;
    RookMemo white_rooks, black_rooks;
    int s = 0;

    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        int f = file_of[sq], r = rank_of[sq];
        switch (board[sq]) {
            case WP: {
                int p = std_white_pawn_table[sq];
                s += 100 + p;
                bool backward = wl[f + 1] > r && wl[f - 1] > r;
                bool isolated = backward && wc[f + 1] == 0 && wc[f - 1] == 0;
                if (backward && r != 2) s -= 3;
                if (isolated) s -= 2;
                if (bc[f] == 0) {
                    if (backward) s -= 3;
                    if (isolated) s -= 5;
                }
                if (wc[f] > 1) s += 2 - 2 * wc[f];
                if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                    s += 2 * p + 5;
                    if (!isolated) s += 10;
                }
                break;
            }
            case BP: {
                int p = std_black_pawn_table[sq];
                s -= 100 + p;
                bool backward = bh[f + 1] < r && bh[f - 1] < r;
                bool isolated = backward && bc[f + 1] == 0 && bc[f - 1] == 0;
                if (backward && r != 7) s += 3;
                if (isolated) s += 2;
                if (wc[f] == 0) {
                    if (backward) s += 3;
                    if (isolated) s += 5;
                }
                if (bc[f] > 1) s += 2 * bc[f] - 2;
                if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                    s -= 2 * p + 5;
                    if (!isolated) s -= 10;
                }
                break;
            }
            case WN: s += 310 + std_knight_table[sq] + tropism_knight[king_distance(sq, bk)]; break;
            case BN: s -= 310 + std_knight_table[sq] + tropism_knight[king_distance(sq, wk)]; break;
            case WB:
                s += 325 + std_bishop_table[sq] + tropism_bishop[king_distance(sq, bk)] + diagonal_mobility(sq);
                break;
            case BB:
                s -= 325 + std_bishop_table[sq] + tropism_bishop[king_distance(sq, wk)] + diagonal_mobility(sq);
                break;
            case WR: {
                s += 500;
                if (white_rooks.count > 0 && f == white_rooks.first_file && wc[f] == 0) s += 10;
                white_rooks.note(f, r);
                if (r == 7) s += 8;
                if (wc[f] == 0) {
                    s += 5;
                    if (bc[f] == 0) s += 3;
                }
                break;
            }
            case BR: {
                s -= 500;
                if (black_rooks.count > 0 && f == black_rooks.first_file && bc[f] == 0) s -= 10;
                black_rooks.note(f, r);
                if (r == 2) s -= 8;
                if (bc[f] == 0) {
                    s -= 5;
                    if (wc[f] == 0) s -= 3;
                }
                break;
            }
            case WQ:
                s += 900 + tropism_queen[king_distance(sq, bk)] - queen_undeveloped_penalty_white(sq);
                break;
            case BQ:
                s -= 900 + tropism_queen[king_distance(sq, wk)] - queen_undeveloped_penalty_black(sq);
                break;
            case WK: s += white_king_terms(sq, pf, kOpeningKing); break;
            case BK: s += black_king_terms(sq, pf, kOpeningKing); break;
            default: break;
        }
    }

    s += blocked_centre(7);
    s += opposite_kings(pf, 1, 6, 4);

    return eval_result(s);
}

int eval_middlegame() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    PawnFiles pf;
    build_pawn_files(pf);
    const int* wc = pf.white_count;
    const int* bc = pf.black_count;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    const int wk = white_king_square, bk = black_king_square;
    RookMemo white_rooks, black_rooks;
    SideCount white, black;
    int s = 0;

    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        int f = file_of[sq], r = rank_of[sq];
        switch (board[sq]) {
            case WP: {
                int p = std_white_pawn_table[sq];
                s += 100 + p;
                bool backward = wl[f + 1] > r && wl[f - 1] > r;
                bool isolated = backward && wc[f + 1] == 0 && wc[f - 1] == 0;
                if (backward) s -= 5;
                if (isolated) s -= 3;
                s += tropism_pawn[king_distance(sq, bk)];
                if (bc[f] == 0) {
                    if (backward) s -= 4;
                    if (isolated) s -= 8;
                }
                if (wc[f] > 1) s += 2 - 2 * wc[f];
                if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                    s += 2 * p + 20;
                    if (!isolated) s += 10 + white_passed_neighbours(pf, f, r);
                }
                if (wc[f - 1] == 0) s -= 5;
                break;
            }
            case BP: {
                int p = std_black_pawn_table[sq];
                s -= 100 + p;
                bool backward = bh[f + 1] < r && bh[f - 1] < r;
                bool isolated = backward && bc[f + 1] == 0 && bc[f - 1] == 0;
                if (backward) s += 5;
                if (isolated) s += 3;
                s -= tropism_pawn[king_distance(sq, wk)];
                if (wc[f] == 0) {
                    if (backward) s += 4;
                    if (isolated) s += 8;
                }
                if (bc[f] > 1) s += 2 * bc[f] - 2;
                if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                    s -= 2 * p + 20;
                    if (!isolated) s += black_passed_neighbours(pf, f, r) - 10;
                }
                if (bc[f - 1] == 0) s += 5;
                break;
            }
            case WN:
                ++white.knights;
                s += 310 + std_knight_table[sq] + tropism_knight[king_distance(sq, bk)];
                break;
            case BN:
                ++black.knights;
                s -= 310 + std_knight_table[sq] + tropism_knight[king_distance(sq, wk)];
                break;
            case WB:
                ++white.bishops;
                s += 325 + std_bishop_table[sq] + tropism_rook[king_distance(sq, bk)] + diagonal_mobility(sq);
                break;
            case BB:
                ++black.bishops;
                s -= 325 + std_bishop_table[sq] + tropism_rook[king_distance(sq, wk)] + diagonal_mobility(sq);
                break;
            case WR: {
                ++white.rooks;
                s += 500 + tropism_rook[king_distance(sq, bk)];
                bool second = white_rooks.note(f, r);
                if (r == 7) {
                    s += 8;
                    if (second && white_rooks.first_rank == r) s += 10;
                }
                if (wc[f] == 0) {
                    s += 5;
                    if (second && white_rooks.first_file == f) s += 12;
                    if (bc[f] == 0) s += 3;
                }
                break;
            }
            case BR: {
                ++black.rooks;
                s -= 500 + tropism_rook[king_distance(sq, wk)];
                bool second = black_rooks.note(f, r);
                if (r == 2) {
                    s -= 8;
                    if (second && black_rooks.first_rank == r) s -= 10;
                }
                if (bc[f] == 0) {
                    s -= 5;
                    if (second && black_rooks.first_file == f) s -= 12;
                    if (wc[f] == 0) s -= 3;
                }
                break;
            }
            case WQ:
                ++white.queens;
                s += 900 + tropism_queen[king_distance(sq, bk)];
                break;
            case BQ:
                ++black.queens;
                s -= 900 + tropism_queen[king_distance(sq, wk)];
                break;
            case WK: s += white_king_terms(sq, pf, kMiddlegameKing); break;
            case BK: s += black_king_terms(sq, pf, kMiddlegameKing); break;
            default: break;
        }
    }

    s += blocked_centre(5);
    s += opposite_kings(pf, 3, 8, 6);
    s += material_imbalance(white, black);

    return eval_result(s);
}

int eval_endgame() {
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    PawnFiles pf;
    build_pawn_files(pf);
    const int* wc = pf.white_count;
    const int* bc = pf.black_count;
    const int* wl = pf.white_lowest;
    const int* bh = pf.black_highest;
    const int wk = white_king_square, bk = black_king_square;
    RookMemo white_rooks, black_rooks;
    SideCount white, black;
    int white_unstoppable = 0, black_unstoppable = 0;
    int s = 0;

    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        int f = file_of[sq], r = rank_of[sq];
        switch (board[sq]) {
            case WP: {
                ++white.pawns;
                int p = std_white_pawn_table[sq];
                s += 100 + p;
                bool backward = wl[f + 1] > r && wl[f - 1] > r;
                bool isolated = backward && wc[f + 1] == 0 && wc[f - 1] == 0;
                if (backward) s -= 8;
                if (isolated) s -= 5;
                if (bc[f] == 0) {
                    if (backward) s -= 3;
                    if (isolated) s -= 5;
                }
                if (wc[f] > 1) s += 3 - 3 * wc[f];
                if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                    s += 3 * p + 30;
                    // The square rule: can the black king still catch the pawn?
                    int d = king_distance(bk, square_at(f - 1, 7));
                    if (white_on_move ? d > 8 - r : d - 1 > 8 - r) white_unstoppable += 800;
                    if (f == 1 || f == 8) s += 2 * p + 12;
                    if (!isolated) s += 12 + white_passed_neighbours(pf, f, r);
                }
                if (wc[f - 1] == 0) s -= 7;
                break;
            }
            case BP: {
                ++black.pawns;
                int p = std_black_pawn_table[sq];
                s -= 100 + p;
                bool backward = bh[f + 1] < r && bh[f - 1] < r;
                bool isolated = backward && bc[f + 1] == 0 && bc[f - 1] == 0;
                if (backward) s += 8;
                if (isolated) s += 5;
                if (wc[f] == 0) {
                    if (backward) s += 3;
                    if (isolated) s += 5;
                }
                if (bc[f] > 1) s += 3 * bc[f] - 3;
                if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                    s -= 3 * p + 30;
                    int d = king_distance(wk, square_at(f - 1, 0));
                    if (white_on_move ? d - 1 > r - 1 : d > r - 1) black_unstoppable += 800;
                    if (f == 1 || f == 8) s -= 2 * p + 12;
                    if (!isolated) s += black_passed_neighbours(pf, f, r) - 12;
                }
                if (bc[f - 1] == 0) s += 7;
                break;
            }
            case WN: ++white.knights; s += 310 + std_knight_table[sq]; break;
            case BN: ++black.knights; s -= 310 + std_knight_table[sq]; break;
            case WB: ++white.bishops; s += 325 + std_bishop_table[sq] + 2 * diagonal_mobility(sq) - 15; break;
            case BB: ++black.bishops; s -= 325 + std_bishop_table[sq] + 2 * diagonal_mobility(sq) - 15; break;
            case WR: {
                ++white.rooks;
                s += 500;
                bool second = white_rooks.note(f, r);
                if (r == 7) {
                    s += 12;
                    if (second && white_rooks.first_rank == r) s += 10;
                }
                if (wc[f] == 0) {
                    s += 5;
                    if (second && white_rooks.first_file == f) s += 10;
                    if (bc[f] == 0) s += 3;
                }
                break;
            }
            case BR: {
                ++black.rooks;
                s -= 500;
                bool second = black_rooks.note(f, r);
                if (r == 2) {
                    s -= 12;
                    if (second && black_rooks.first_rank == r) s -= 10;
                }
                if (bc[f] == 0) {
                    s -= 5;
                    if (second && black_rooks.first_file == f) s -= 10;
                    if (wc[f] == 0) s -= 3;
                }
                break;
            }
            case WQ: ++white.queens; s += 900; break;
            case BQ: ++black.queens; s -= 900; break;
            default: break;
        }
    }

    // A pawn the king cannot catch counts only when no piece can stop it.
    if (!white.has_officer()) s -= black_unstoppable;
    if (!black.has_officer()) s += white_unstoppable;
    if (white.pawns + black.pawns == 0) {
        if (pawnless_draw(white, black)) s = 0;
    } else {
        s += material_imbalance(white, black);
    }
    s += std_king_endgame_table[wk] - std_king_endgame_table[bk];

    return eval_result(s);
}

}  // namespace tavik
