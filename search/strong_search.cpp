// Strong style: the full-width node with late-move reductions and pruning, reverse futility,
// null move with verification where zugzwang lurks, and the leaf through forced captures.
#include <cmath>
#include <cstdlib>

#include "core/position.h"
#include "eval/eval.h"
#include "search/search.h"

namespace tavik {

namespace {

// What each variant allows. Margins are in the variant's own centipawns.
struct StrongSettings {
    int futility_depth;      // quiet moves are pruned against the static value up to this depth
    int futility_margin;     // per ply of depth, plus one ply's worth
    int reverse_depth;       // a static value this far above beta settles the node
    int reverse_margin;
    int late_move_depth;     // late quiet moves are pruned up to this depth
    int late_move_base;      // moves searched at depth 1 before the pruning starts
    int null_move;           // 0 never, 1 with verification in the endgame, 2 always verified
    int see_margin;          // captures losing more than this per ply are pruned
};

// Suicide and losers: captures are compulsory, so the static value says little. Losers prunes
// late quiet moves only near the leaves and never against its static value, which misses the
// forced lines; suicide, whose quiet moves are few, prunes more. Giveaway shares suicide's row;
// where it differs, the code says so beside the rule.
StrongSettings settings_for_variant() {
    switch (variant) {
        case NORMAL: return {7, 90, 8, 85, 8, 3, 1, 90};
        case CRAZYHOUSE:
        case BUGHOUSE: return {3, 150, 5, 150, 5, 8, 1, 100};
        case SUICIDE: return {0, 0, 0, 0, 6, 4, 0, 0};
        case LOSERS:
        default: return {0, 0, 0, 0, 3, 8, 2, 0};
    }
}

// Forced captures the leaf follows before it takes the static value.
constexpr int FORCED_LEAF_PLIES = 4;
// Giveaway's capture chains run longer before a side may stand.
constexpr int GIVEAWAY_LEAF_PLIES = 6;
// Checking drops the crazyhouse leaf tries in a line, each followed by all its replies.
constexpr int LEAF_CHECKS = 1;

struct Reductions {
    int table[64][64];
    explicit Reductions(double divisor) {
        for (int d = 0; d < 64; ++d)
            for (int m = 0; m < 64; ++m)
                table[d][m] = d && m ? static_cast<int>(0.75 + std::log(d) * std::log(m) / divisor) : 0;
    }
};
const Reductions kReductions(2.25);
// Drops make crazyhouse lists long and their late moves rarely matter: they are reduced more.
const Reductions kDropReductions(1.5);

int reduction(int depth, int move_number) {
    const Reductions& r = variant == CRAZYHOUSE || variant == BUGHOUSE ? kDropReductions : kReductions;
    return r.table[depth < 63 ? depth : 63][move_number < 63 ? move_number : 63];
}

// Pieces other than pawns and the king for the side to move: without them a pass can be the
// best move, and the null move would lie.
bool has_officers() {
    const int own = white_on_move;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        const int p = board[sq];
        if (!is_piece(p) || p == WP || p == BP || p == WK || p == BK) continue;
        if ((is_white_piece(p) ? 1 : 0) == own) return true;
    }
    return false;
}

int node_static_value() {
    if (variant == LOSERS) return eval_losers();
    return evaluate();
}

// The drops that may give check to `king` from a square next to it, or a knight's: the checks
// that no piece can block. Only a cheap filter; the move itself decides after it is made. They
// come in the generator's order (by square, then pawn, knight, bishop, rook, queen), without
// every other move written and skipped.
constexpr int CONTACT_OFFSETS[16] = {-25, -23, -14, -13, -12, -11, -10, -1, 1, 10, 11, 12, 13, 14, 23, 25};

int contact_drops(Move* moves, int king) {
    // The generator writes no drop when the piece list is full.
    if (piece_count >= PIECE_LIST_SIZE - 1) return 0;
    const int side = white_on_move ? 0 : 1;
    const int* h = holdings[side];
    int count = 0;
    for (int d : CONTACT_OFFSETS) {
        const int sq = king + d;
        if (board[sq] != EMPTY) continue;
        bool next_to = false;
        for (int step : KING_STEPS) next_to |= d == step;
        if (!next_to) {
            if (h[WN + side] > 0) moves[count++] = Move{0, sq, EMPTY, WN + side, 0, 0};
            continue;
        }
        const bool pawn_rank = rank_of[sq] != 1 && rank_of[sq] != 8;
        for (int code : {WP + side, WN + side, WB + side, WR + side, WQ + side})
            if (h[code] > 0 && (pawn_rank || code != WP + side)) moves[count++] = Move{0, sq, EMPTY, code, 0, 0};
    }
    return count;
}

int drop_leaf_value(int alpha, int beta, int checks_left);

// The value v of move m at a leaf: kept when it is the best, its line taken up when it raises
// alpha; true when it reaches beta and the node is done.
bool raises_to_beta(int v, int beta, int* best, int* alpha, const Move& m) {
    if (v <= *best) return false;
    *best = v;
    if (v <= *alpha) return false;
    if (v >= beta) return true;
    *alpha = v;
    copy_pv_up(m);
    return false;
}

// All replies to a check the leaf gave; none is a mate.
int check_evasion_value(int alpha, int beta, int checks_left) {
    pv_length[ply] = ply;
    if (ply >= search_depth_limit()) return evaluate();
    // The check came from a drop next to the king or a knight's: only a king move or the
    // capture of the dropped piece can answer it.
    Move moves[MOVE_LIST_SIZE];
    const int count = generate_contact_check_replies(moves, path_moves[ply].target);
    int best = NO_SCORE;
    for (int i = 0; i < count; ++i) {
        if (make_legal_move(moves, i, 1) < 0) continue;
        ++nodes;
        ++qnodes;
        const int v = -drop_leaf_value(-beta, -alpha, checks_left);
        unmake_move(moves, i);
        if (search_aborted) return 0;
        if (raises_to_beta(v, beta, &best, &alpha, moves[i])) return v;
    }
    return best == NO_SCORE ? ply - WIN_SCORE : best;
}

// Crazyhouse and bughouse: a drop mates from nowhere, which the capture search cannot see, so
// the leaf also tries the drops that check from next to the king or a knight's square, and
// every reply to them. All quiet checks cost more depth than they found.
int drop_leaf_value(int alpha, int beta, int checks_left) {
    if (nodes % 8192 == 0 && check_time_and_input()) return 0;
    pv_length[ply] = ply;
    const int stand = static_leaf_value(alpha, beta);
    if (stand >= beta || checks_left <= 0 || ply + 2 >= search_depth_limit()) return stand;
    if (stand > alpha) alpha = stand;
    pv_length[ply] = ply;
    Move moves[48];
    const int king = white_on_move ? black_king_square : white_king_square;
    const int count = contact_drops(moves, king);
    int best = stand;
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        const int gives_check = make_legal_move(moves, i, 0);
        if (gives_check <= 0) {
            if (gives_check == 0) unmake_move(moves, i);
            continue;
        }
        ++nodes;
        ++qnodes;
        const int v = -check_evasion_value(-beta, -alpha, checks_left - 1);
        unmake_move(moves, i);
        if (search_aborted) return 0;
        if (raises_to_beta(v, beta, &best, &alpha, m)) return v;
    }
    return best;
}

}  // namespace

int strong_leaf_value(int alpha, int beta, int forced_plies) {
    if (variant == CRAZYHOUSE || variant == BUGHOUSE) return drop_leaf_value(alpha, beta, LEAF_CHECKS);
    if (variant != SUICIDE && variant != LOSERS) return static_leaf_value(alpha, beta);
    if (nodes % 8192 == 0 && check_time_and_input()) return 0;
    pv_length[ply] = ply;
    // Suicide evaluates only where the side may stand: under a forced capture the value is unused.
    const bool stand_first = variant == LOSERS || giveaway_mode;
    const int stand = stand_first ? static_leaf_value(alpha, beta) : 0;
    const auto standing = [&] { return stand_first ? stand : static_leaf_value(alpha, beta); };
    if (variant == LOSERS && losers_game_over(stand)) return stand;
    if (ply >= search_depth_limit() || forced_plies <= 0) return standing();
    // Only a forced capture goes on: the side cannot stand on its static value.
    Move moves[MOVE_LIST_SIZE];
    int count = 0;
    int forced = 0;
    const int in_check = side_in_check();
    if (variant == LOSERS) {
        // Without a capture the side stands: its quiet moves need not be listed.
        count = generate_losers_moves(moves, in_check, &forced, false);
    } else {
        // Without a capture the side stands: only whether it can move at all matters.
        generate_suicide_captures(moves);
        count = gen_count;
        forced = capture_found;
    }
    if (count == 0) return no_move_score();
    if (!forced) return standing();
    int best = NO_SCORE;
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        if (make_legal_move(moves, i, in_check) < 0) continue;
        ++legal;
        ++nodes;
        ++qnodes;
        const int v = -strong_leaf_value(-beta, -alpha, forced_plies - 1);
        unmake_move(moves, i);
        if (search_aborted) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                if (v >= beta) return v;
                alpha = v;
                copy_pv_up(moves[i]);
            }
        }
    }
    return legal ? best : no_move_score();
}

int strong_alpha_beta(int alpha, int beta, int depth, int cut_node) {
    if (nodes % 8192 == 0 && check_time_and_input()) return 0;
    pv_length[ply] = ply;
    // The table move stands in for the previous principal variation.
    follow_pv = 0;
    if (is_draw_by_repetition()) return 0;
    int table_value;
    if (probe_suicide_tables(&table_value)) return table_value;

    const Move& last = path_moves[ply];
    const bool after_null = is_null_move(last);
    cont_key_at[ply] = after_null ? -1 : cont_key(board[last.target], last.target);

    const int limit = search_depth_limit();
    const int in_check = in_check_at[ply];
    if (in_check && ply <= limit && (ply <= 2 * iteration_depth || depth <= 0)) {
        ++depth;
        ++check_extensions;
    }
    if (depth <= 0 || ply >= limit) {
        const int forced_plies = variant == SUICIDE && giveaway_mode ? GIVEAWAY_LEAF_PLIES : FORCED_LEAF_PLIES;
        return strong_leaf_value(alpha, beta, forced_plies);
    }

    const bool pv_node = beta - alpha > 1;
    const int excluded = excluded_index[ply];
    const int alpha_at_entry = alpha;
    int table_score = 0, table_move = -1, threat = 0, try_null = 1;
    int bound = TT_MISS;
    if (excluded < 0) {
        bound = tt_probe(beta, depth, &table_score, &table_move, &threat, &try_null);
        if ((!pv_node || bound == TT_EXACT) && table_bound_settles(bound, table_score, &alpha, &beta))
            return table_score;
        if (table_move == NO_MOVE_INDEX) table_move = -1;
    }

    const StrongSettings S = settings_for_variant();
    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    int count = 0;
    int losers_captures = 0;
    if (variant == LOSERS) {
        int over;
        count = losers_node_moves(moves, in_check, &losers_captures, &over);
        if (over) return over;
    }

    // Suicide prunes nothing on the static value and its captures swing it every ply: the
    // evaluation, a fifth of the search's time, is not worth what it says of improving there.
    const bool skip_static = variant == SUICIDE && giveaway_mode == 0;
    const int static_value = in_check || skip_static ? NO_SCORE : node_static_value();
    static_eval_at[ply] = static_value;
    const bool improving = skip_static || (!in_check && ply > 2 && static_eval_at[ply - 2] != NO_SCORE &&
                                           static_value > static_eval_at[ply - 2]);
    const bool forced_captures = variant == SUICIDE || (variant == LOSERS && losers_captures);

    bool mate_threat = false;
    if (!pv_node && !in_check && excluded < 0 && !forced_captures) {
        // The static value is far above beta: no move of the opponent's is expected to bring it down.
        if (depth <= S.reverse_depth && static_value - S.reverse_margin * (depth - improving) >= beta &&
            std::abs(beta) < MATE_BOUND)
            return static_value;

        if (S.null_move && !after_null && !strong_verifying && depth >= 2 && try_null && static_value >= beta &&
            std::abs(beta) < MATE_BOUND && (variant != NORMAL || has_officers())) {
            const int stand_above = (static_value - beta) / 200;
            int r = 3 + depth / 3 + (stand_above < 3 ? stand_above : 3);
            if (variant == CRAZYHOUSE || variant == BUGHOUSE) r = 3 + depth / 4;
            const int null_depth = depth - r > 0 ? depth - r : 0;
            const NullMoveUndo undo = make_null_move();
            int v = -strong_alpha_beta(-beta, -beta + 1, null_depth, !cut_node);
            unmake_null_move(undo);
            if (search_aborted) return 0;
            ++null_tries;
            // Passing loses to a mate: whatever is played here must meet the threat.
            if (v < MATE_THREAT) {
                mate_threat = true;
                ++depth;
                ++threat_extensions;
            }
            if (v >= beta) {
                if (v > MATE_BOUND) v = beta;
                // Where a pass may be the best move, the same depth without a pass must agree.
                const bool verify = S.null_move == 2 || depth >= 12 || game_phase == ENDGAME;
                if (!verify) {
                    ++null_cuts;
                    return v;
                }
                ++strong_verifying;
                const int w = strong_alpha_beta(beta - 1, beta, null_depth, 0);
                --strong_verifying;
                if (search_aborted) return 0;
                if (w >= beta) {
                    ++null_cuts;
                    return v;
                }
            }
        }
    }

    // Without a table move a first search here costs more than one ply less would.
    if (table_move < 0 && depth >= 4 && (pv_node || cut_node)) --depth;

    count = generate_node_moves(moves, count, &depth);
    // Losers: a node with one move, a single forced capture mostly, is looked through at no
    // cost, so that the forced lines that decide the game are seen to their end.
    if (variant == LOSERS && count == 1) ++depth;
    if (count == 0 && (variant == SUICIDE || variant == LOSERS)) {
        const int score = no_move_score();
        if (excluded < 0) tt_store(score, alpha_at_entry, beta, 0, 0, depth);
        return score;
    }
    if (table_move >= count) table_move = -1;

    const HistoryRows rows;
    strong_order_moves(moves, scores, exchange, count, table_move, rows);

    // The table's entry for the singular test: a lower bound from a search not much shallower.
    // Giveaway goes without the test: its forced lines are extended already, and the deep
    // iterations grew fastest through it.
    int entry_depth = 0, entry_score = 0;
    const bool singular_node = table_move >= 0 && depth >= 8 && excluded < 0 && ply < 2 * iteration_depth &&
                               !(variant == SUICIDE && giveaway_mode);
    const int entry_bound = singular_node ? tt_entry(&entry_depth, &entry_score) : TT_MISS;
    const bool singular_test = (entry_bound == TT_LOWER || entry_bound == TT_EXACT) &&
                               entry_depth >= depth - 3 && std::abs(entry_score) < MATE_BOUND;

    Move tried[64];
    int tried_pieces[64];
    int tried_count = 0;
    int best_score = NO_SCORE;
    int best_index = -1;
    int legal_moves = 0;
    const int late_limit = (S.late_move_base + depth * depth) / (improving ? 1 : 2);
    MovePicks picks(scores, count);
    for (int i; (i = picks.next()) >= 0;) {
        if (i == excluded) continue;
        const Move& m = moves[i];
        const int piece = moving_piece(m);
        const bool quiet = quiet_move(m);
        const int history_value = quiet ? rows.score(m, piece) : 0;
        const int gives_check = make_legal_move(moves, i, in_check);
        if (gives_check < 0) continue;
        ++legal_moves;
        // Where captures are compulsory, a piece put en prise forces the reply as a check does.
        const bool forcing = gives_check || ((variant == SUICIDE || variant == LOSERS) &&
                                                 square_attacked(m.target, white_on_move));

        // Shallow pruning, once a move has kept the side out of a mate.
        if (!in_check && !mate_threat && best_score > -MATE_BOUND && legal_moves > 1) {
            bool skip = false;
            if (quiet && !forcing) {
                if (depth <= S.late_move_depth && legal_moves > late_limit) skip = true;
                else if (depth <= S.futility_depth &&
                         static_value + S.futility_margin * (depth + 1) <= alpha)
                    skip = true;
                else if (depth <= 3 && history_value < -4000 * depth)
                    skip = true;
            } else if (S.see_margin && m.captured != EMPTY && depth <= 6 &&
                       exchange[i] < -S.see_margin * depth) {
                skip = true;
            }
            if (skip) {
                ++razor_material;
                unmake_move(moves, i);
                continue;
            }
        }

        // A table move much better than every other move is searched one ply deeper.
        int extension = 0;
        if (i == table_move && singular_test) {
            unmake_move(moves, i);
            const int singular_beta = entry_score - 2 * depth;
            excluded_index[ply] = i;
            const int w = strong_alpha_beta(singular_beta - 1, singular_beta, (depth - 1) / 2, cut_node);
            excluded_index[ply] = -1;
            if (search_aborted) return 0;
            if (w < singular_beta) {
                extension = 1;
                ++threat_extensions;
            }
            make_legal_move(moves, i, in_check);
        }

        ++nodes;
        const int new_depth = depth - 1 + extension;
        int v;
        if (legal_moves == 1) {
            v = -strong_alpha_beta(-beta, -alpha, new_depth, pv_node ? 0 : !cut_node);
        } else {
            int r = 0;
            // Where every move is a compulsory capture, one that wins material stands out no more
            // than a quiet move does elsewhere: the late ones are reduced alike.
            const bool reducible = quiet || exchange[i] < 0 || (variant == LOSERS && losers_captures);
            if (depth >= 3 && reducible && legal_moves > 1 + pv_node) {
                r = reduction(depth, legal_moves);
                if (!pv_node) ++r;
                if (cut_node) ++r;
                // Suicide reduces late moves a ply more: its good captures are not reduced, and the
                // deeper search played no worse. Giveaway, where a side without a move wins, takes the
                // extra ply only where the move forces nothing: its wins by running out of moves go
                // through pieces offered up, which keep their depth.
                if (variant == SUICIDE && (giveaway_mode == 0 || !forcing)) ++r;
                if (improving) --r;
                if (forcing || in_check || mate_threat) --r;
                if (scores[i] == NO_SCORE && quiet) r -= history_value / 6000;
                if (r > new_depth - 1) r = new_depth - 1;
                if (r < 0) r = 0;
            }
            v = -strong_alpha_beta(-alpha - 1, -alpha, new_depth - r, 1);
            if (v > alpha && r > 0 && !search_aborted) v = -strong_alpha_beta(-alpha - 1, -alpha, new_depth, !cut_node);
            if (pv_node && v > alpha && v < beta && !search_aborted) v = -strong_alpha_beta(-beta, -alpha, new_depth, 0);
        }
        unmake_move(moves, i);
        if (search_aborted) return 0;

        if (v > best_score) {
            best_score = v;
            if (v > alpha) {
                best_index = i;
                if (v >= beta) {
                    if (quiet) strong_reward(m, piece, depth, tried, tried_pieces, tried_count);
                    if (legal_moves == 1) ++first_move_cutoffs;
                    ++cutoffs;
                    if (excluded < 0) tt_store(v, alpha_at_entry, beta, i, 0, depth);
                    return v;
                }
                alpha = v;
                copy_pv_up(m);
            }
        }
        if (quiet && tried_count < 64) {
            tried[tried_count] = m;
            tried_pieces[tried_count++] = piece;
        }
    }

    if (legal_moves == 0) {
        if (excluded >= 0) return alpha_at_entry;
        const int score = no_legal_move_score(in_check);
        tt_store(score, alpha_at_entry, beta, 0, 0, depth);
        return score;
    }
    if (halfmove_clock > 100) return 0;
    if (best_score == NO_SCORE) best_score = alpha_at_entry;
    if (excluded < 0)
        tt_store(best_score, alpha_at_entry, beta, best_index < 0 ? NO_MOVE_INDEX : best_index, 0, depth);
    return best_score;
}

}  // namespace tavik
