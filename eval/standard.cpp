// Standard chess: one evaluation for each of the opening, the middlegame and the endgame.
#include <cstdlib>
#include <type_traits>

#include "eval/eval.h"

namespace tavik {

namespace {

// Pieces of one side met in the walk.
struct SideCount {
    // The opening leaves these at zero, because its T.counts is false, so no term that runs in the
    // opening may rely on them.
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
        // Counts the rook after the first one's place is stored. A third rook gives false, so it
        // is not taken for a pair unless the caller accepts any later rook.
        return ++count == 2;
    }
};

// Every weight is a positive size, and white_king_terms and black_king_terms give it its sign. The
// own_ weights belong to the king's file, the side_ weights to each file beside it.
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
        // The castled cases come first, so a king that has castled is not charged for leaving E1.
        s -= w.moved;
        if (pf.white_count[f] == 0) s -= w.moved_open_file;
    }
    if (f == 4 || f == 5) return s - w.centre_file;
    // The cost grows with the gap to the lowest pawn ahead. In the opening a king on rank 1 pays
    // nothing behind a pawn on rank 2, 7 with it on rank 3, and 14 on rank 4, as much as with no
    // pawn ahead at all.
    s += (r < pf.white_lowest[f] && pf.white_count[f] > 0) ? w.own_factor * (r - pf.white_lowest[f] + 1)
                                                             : -w.own_open;
    // A border file has no pawns, so a king on the a or h file always pays side_open for the
    // missing neighbour.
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
    // The subtraction runs only when a pawn stands below the king, so the index into rank_reversal
    // is at least 1.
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
        // File f is not tested for black pawns because the caller has already found it empty of
        // them; the neighbour's own file and the one beyond it are all that is left to check.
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
            // The result is zero or negative, ready to be added: on rank 3 it is 7 * (3 - 9) =
            // -42, as White gets +42 on rank 6.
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
    // Each side earns by how far its rearmost pawns before the enemy king have advanced. Three
    // white pawns on rank 2 against three black ones on rank 7 give 6 - 6 = 0; one of the white
    // pawns moved to rank 5 gives 3, times factor.
    int s = factor * ((wl[fb - 1] + wl[fb] + wl[fb + 1]) -
                      ((9 - bh[fw - 1]) + (9 - bh[fw]) + (9 - bh[fw + 1])));
    // A file at or beside the king without an attacker's pawn counts for the attacker. The border
    // file beside a king on the a or h file always counts so.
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
            // A lead in minors must exceed the gap in majors: with one major between the sides,
            // four minors against two give 120, three against two give nothing.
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
    // The caller must have made sure that no pawns are left; they are not tested here.
    if (w.queens || b.queens) return false;
    if (w.rooks == 0 && b.rooks == 0) {
        if (w.bishops == 0 && b.bishops == 0) return w.knights < 3 && b.knights < 3;
        // With bishops only, a lead of one is still a draw, a lead of two is not.
        if (w.knights == 0 && b.knights == 0) return std::abs(w.bishops - b.bishops) < 2;
        auto weak = [](const SideCount& c) {
            return (c.knights < 3 && c.bishops == 0) || (c.bishops == 1 && c.knights == 0);
        };
        // Reached only with both knights and bishops on the board. A bishop against two knights is
        // a draw; bishop and knight against a bare king is not, as that side fits neither case of
        // weak.
        return weak(w) && weak(b);
    }
    if (w.rooks == 1 && b.rooks == 1) return w.minors() < 2 && b.minors() < 2;
    // A lone rook is held by one or two minors but not by a bare king, which has none.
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

// What sets the three phases apart; the one walk below reads these as constants, so that
// each phase compiles to its own loop with no test of the phase inside it.
struct PhaseTerms {
    // Pawns: penalties for backward and isolated pawns, more on a file the enemy has left.
    bool backward_spares_home;   // the opening does not count a backward pawn on its home rank
    int backward, isolated, open_backward, open_isolated;
    int doubled;                 // per extra pawn on the file
    int passed_factor, passed_base, passed_connected;
    bool passed_neighbours, pawn_tropism;
    int left_file_empty;         // the file on the queen's side has no pawn of the side
    // Pieces.
    bool knight_tropism, rook_tropism, queen_tropism, queen_development;
    int bishop_tropism;          // 0 none, 1 the bishop's table by king distance, 2 the rook's
    int bishop_mobility, bishop_adjust;
    bool rook_pair_after_any;    // the opening compares every later rook with the first
    int rook_seventh, rook_seventh_pair, rook_open_pair;
    bool king_shelter;           // not in the endgame, whose king stands by a table
    bool counts;                 // pieces are counted for the terms after the walk
};
// Indexed by the phase, so the rows must follow the values of OPENING, MIDDLEGAME and ENDGAME. The
// values are matched to fields by position: a field added or moved in PhaseTerms must be added or
// moved in every row.
constexpr PhaseTerms kPhaseTerms[3] = {
    {true, 3, 2, 3, 5, 2, 2, 5, 10, false, false, 0,
     true, false, true, true, 1, 1, 0, true, 8, 0, 10, true, false},
    {false, 5, 3, 4, 8, 2, 2, 20, 10, true, true, 5,
     true, true, true, false, 2, 1, 0, false, 8, 10, 12, true, true},
    {false, 8, 5, 3, 5, 3, 3, 30, 12, true, false, 7,
     false, false, false, false, 0, 2, -15, false, 12, 10, 10, false, true},
};

// STRONG adds the strong style's terms; the classic evaluation compiles without them.
template <int PHASE, bool STRONG>
int eval_phase() {
    constexpr PhaseTerms T = kPhaseTerms[PHASE];
    // The endgame also names the middlegame weights here, but never uses them, since its
    // king_shelter is false.
    constexpr const KingWeights& king_weights = PHASE == OPENING ? kOpeningKing : kMiddlegameKing;
    int cached, found = 0;
    ecache_probe(&cached, &found);
    if (found) return for_side_to_move(cached);

    PawnFiles pf;
    // The file tables must be complete before the walk, because a pawn, rook or king reads files
    // whose pawns may come later in the list.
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
    std::conditional_t<STRONG, StrongWalk, NoWalk> walk;

    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        walk.note(sq, board[sq]);
        int f = file_of[sq], r = rank_of[sq];
        switch (board[sq]) {
            case WP: {
                if constexpr (T.counts) ++white.pawns;
                int p = std_white_pawn_table[sq];
                s += 100 + p;
                bool backward = wl[f + 1] > r && wl[f - 1] > r;
                // Isolated is a narrower case of backward, so the charges add up: in the
                // middlegame an isolated pawn on a file without black pawns loses 5 + 3 + 4 + 8 =
                // 20.
                bool isolated = backward && wc[f + 1] == 0 && wc[f - 1] == 0;
                // The home rank is spared only this charge; open_backward below still applies
                // there.
                if (backward && (!T.backward_spares_home || r != 2)) s -= T.backward;
                if (isolated) s -= T.isolated;
                if constexpr (T.pawn_tropism) s += tropism_pawn[king_distance(sq, bk)];
                if (bc[f] == 0) {
                    if (backward) s -= T.open_backward;
                    if (isolated) s -= T.open_isolated;
                }
                // Each pawn on the file is charged, so with a weight of 2 two doubled pawns cost 4
                // together and three cost 12.
                if (wc[f] > 1) s += T.doubled - T.doubled * wc[f];
                // A black pawn on a neighbouring file at the same rank or lower can no longer stop
                // this one, hence the equality.
                if (bc[f] == 0 && r >= bh[f - 1] && r >= bh[f + 1]) {
                    // p is already in the score once, so a factor of 2 makes a passed pawn's table
                    // value count three times.
                    s += T.passed_factor * p + T.passed_base;
                    if constexpr (PHASE == ENDGAME) {
                        // The square rule: can the black king still catch the pawn?
                        int d = king_distance(bk, square_at(f - 1, 7));
                        // A pawn on rank 5 needs 3 moves. With the black king 4 steps from the
                        // promotion square it gets through if White moves first, as 4 > 3, but not
                        // if Black does, as 4 - 1 > 3 is false.
                        if (white_on_move ? d > 8 - r : d - 1 > 8 - r) white_unstoppable += 800;
                        if (f == 1 || f == 8) s += 2 * p + 12;
                    }
                    if (!isolated) {
                        s += T.passed_connected;
                        if constexpr (T.passed_neighbours) s += white_passed_neighbours(pf, f, r);
                    }
                }
                if constexpr (T.left_file_empty != 0)
                    if (wc[f - 1] == 0) s -= T.left_file_empty;
                break;
            }
            case BP: {
                if constexpr (T.counts) ++black.pawns;
                int p = std_black_pawn_table[sq];
                s -= 100 + p;
                bool backward = bh[f + 1] < r && bh[f - 1] < r;
                bool isolated = backward && bc[f + 1] == 0 && bc[f - 1] == 0;
                if (backward && (!T.backward_spares_home || r != 7)) s += T.backward;
                if (isolated) s += T.isolated;
                if constexpr (T.pawn_tropism) s -= tropism_pawn[king_distance(sq, wk)];
                if (wc[f] == 0) {
                    if (backward) s += T.open_backward;
                    if (isolated) s += T.open_isolated;
                }
                if (bc[f] > 1) s += T.doubled * bc[f] - T.doubled;
                if (wc[f] == 0 && r <= wl[f - 1] && r <= wl[f + 1]) {
                    s -= T.passed_factor * p + T.passed_base;
                    if constexpr (PHASE == ENDGAME) {
                        int d = king_distance(wk, square_at(f - 1, 0));
                        // The tempo is turned round here: with White to move the white king gains
                        // the step, so its distance is cut by one.
                        if (white_on_move ? d - 1 > r - 1 : d > r - 1) black_unstoppable += 800;
                        if (f == 1 || f == 8) s -= 2 * p + 12;
                    }
                    if (!isolated) {
                        s -= T.passed_connected;
                        if constexpr (T.passed_neighbours) s += black_passed_neighbours(pf, f, r);
                    }
                }
                if constexpr (T.left_file_empty != 0)
                    if (bc[f - 1] == 0) s += T.left_file_empty;
                break;
            }
            case WN:
                if constexpr (T.counts) ++white.knights;
                s += 310 + std_knight_table[sq];
                if constexpr (T.knight_tropism) s += tropism_knight[king_distance(sq, bk)];
                break;
            case BN:
                if constexpr (T.counts) ++black.knights;
                s -= 310 + std_knight_table[sq];
                if constexpr (T.knight_tropism) s -= tropism_knight[king_distance(sq, wk)];
                break;
            case WB:
                if constexpr (T.counts) ++white.bishops;
                // In the endgame mobility counts double with 15 taken off, so a mobility of 3
                // gives -9 and one of 10 gives +5.
                s += 325 + std_bishop_table[sq] + T.bishop_mobility * diagonal_mobility(sq) + T.bishop_adjust;
                if constexpr (T.bishop_tropism == 1) s += tropism_bishop[king_distance(sq, bk)];
                if constexpr (T.bishop_tropism == 2) s += tropism_rook[king_distance(sq, bk)];
                break;
            case BB:
                if constexpr (T.counts) ++black.bishops;
                s -= 325 + std_bishop_table[sq] + T.bishop_mobility * diagonal_mobility(sq) + T.bishop_adjust;
                if constexpr (T.bishop_tropism == 1) s -= tropism_bishop[king_distance(sq, wk)];
                if constexpr (T.bishop_tropism == 2) s -= tropism_rook[king_distance(sq, wk)];
                break;
            case WR: {
                if constexpr (T.counts) ++white.rooks;
                s += 500;
                if constexpr (T.rook_tropism) s += tropism_rook[king_distance(sq, bk)];
                // Must be read before note(), which raises the count.
                bool later = white_rooks.count > 0;
                bool second = white_rooks.note(f, r);
                // When paired is true the memo holds another rook's place, so the comparisons
                // below never match a rook with itself.
                bool paired = T.rook_pair_after_any ? later : second;
                if (r == 7) {
                    s += T.rook_seventh;
                    if constexpr (T.rook_seventh_pair != 0)
                        if (paired && white_rooks.first_rank == r) s += T.rook_seventh_pair;
                }
                if (wc[f] == 0) {
                    s += 5;
                    if (paired && white_rooks.first_file == f) s += T.rook_open_pair;
                    if (bc[f] == 0) s += 3;
                }
                break;
            }
            case BR: {
                if constexpr (T.counts) ++black.rooks;
                s -= 500;
                if constexpr (T.rook_tropism) s -= tropism_rook[king_distance(sq, wk)];
                bool later = black_rooks.count > 0;
                bool second = black_rooks.note(f, r);
                bool paired = T.rook_pair_after_any ? later : second;
                if (r == 2) {
                    s -= T.rook_seventh;
                    if constexpr (T.rook_seventh_pair != 0)
                        if (paired && black_rooks.first_rank == r) s -= T.rook_seventh_pair;
                }
                if (bc[f] == 0) {
                    s -= 5;
                    if (paired && black_rooks.first_file == f) s -= T.rook_open_pair;
                    if (wc[f] == 0) s -= 3;
                }
                break;
            }
            case WQ:
                if constexpr (T.counts) ++white.queens;
                s += 900;
                if constexpr (T.queen_tropism) s += tropism_queen[king_distance(sq, bk)];
                if constexpr (T.queen_development) s -= queen_undeveloped_penalty_white(sq);
                break;
            case BQ:
                if constexpr (T.counts) ++black.queens;
                s -= 900;
                if constexpr (T.queen_tropism) s -= tropism_queen[king_distance(sq, wk)];
                if constexpr (T.queen_development) s += queen_undeveloped_penalty_black(sq);
                break;
            case WK:
                if constexpr (T.king_shelter) s += white_king_terms(sq, pf, king_weights);
                break;
            case BK:
                if constexpr (T.king_shelter) s += black_king_terms(sq, pf, king_weights);
                break;
            default: break;
        }
    }

    if constexpr (PHASE == OPENING) {
        s += blocked_centre(7);
        s += opposite_kings(pf, 1, 6, 4);
    } else if constexpr (PHASE == MIDDLEGAME) {
        s += blocked_centre(5);
        s += opposite_kings(pf, 3, 8, 6);
        s += material_imbalance(white, black);
    } else {
        // A pawn the king cannot catch counts only when no piece can stop it.
        if (!white.has_officer()) s -= black_unstoppable;
        // The 800s are gathered in the walk and settled here because the officer counts are
        // complete only after it.
        if (!black.has_officer()) s += white_unstoppable;
        if (white.pawns + black.pawns == 0) {
            // Only the sum so far is wiped: the king tables, and in the strong style its own
            // terms, still come on top, so a drawn ending need not score exactly zero.
            if (pawnless_draw(white, black)) s = 0;
        } else {
            s += material_imbalance(white, black);
        }
        // Both kings read one table by their actual squares, so the sides are treated alike only
        // if it is symmetric between the first and eighth ranks.
        s += std_king_endgame_table[wk] - std_king_endgame_table[bk];
    }
    if constexpr (STRONG) s += strong_standard_terms(PHASE, pf, walk);
    // The fitted weights are for standard chess, so another variant evaluated here gets the strong
    // terms without them.
    if constexpr (STRONG)
        if (variant == NORMAL) s += strong_fitted_terms(PHASE, pf, walk);

    return eval_result(s);
}

}  // namespace

int eval_opening() { return eval_phase<OPENING, false>(); }
int eval_middlegame() { return eval_phase<MIDDLEGAME, false>(); }
int eval_endgame() { return eval_phase<ENDGAME, false>(); }

// Turns the phase known at run time into the template argument, with one compiled loop for each;
// any value but the first two is judged as the endgame.
int eval_standard_strong(int phase) {
    switch (phase) {
        case OPENING: return eval_phase<OPENING, true>();
        case MIDDLEGAME: return eval_phase<MIDDLEGAME, true>();
        default: return eval_phase<ENDGAME, true>();
    }
}

}  // namespace tavik
