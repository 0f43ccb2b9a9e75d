// The full-width search: the root of one iteration and the recursive negamax below it.
#include <climits>
#include <cstdlib>
#include <utility>

#include "core/position.h"
#include "eval/eval.h"
#include "search/search.h"

namespace tavik {

namespace {

// The captured piece is not compared: from, target and promoted decide whether two moves count as
// the same killer.
bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

// History grows by depth squared at every cut-off; a long analysis must not carry it past
// the int range.
void add_history(const Move& m, int depth) {
    // The test subtracts before it adds, because the sum itself could overflow. At depth 5 a
    // cut-off adds 25.
    int& h = history[m.from][m.target];
    int add = depth * depth;
    h = h > INT_MAX - add ? INT_MAX : h + add;
}

// Keeps three killers per ply, ordered by their hit counts. A hit moves a killer up one slot only
// when its count passes the one above: with counts 4 and 4, a hit on the second makes 5 and swaps
// them, while a tie leaves the order alone. An unknown move replaces the third, whatever its
// count, and starts at 1.
void update_killers(int at, const Move& m) {
    if (same_move(m, killer1[at])) {
        ++killer1_count[at];
    } else if (same_move(m, killer2[at])) {
        if (++killer2_count[at] > killer1_count[at]) {
            std::swap(killer1[at], killer2[at]);
            std::swap(killer1_count[at], killer2_count[at]);
        }
    } else if (same_move(m, killer3[at])) {
        if (++killer3_count[at] > killer2_count[at]) {
            std::swap(killer2[at], killer3[at]);
            std::swap(killer2_count[at], killer3_count[at]);
        }
    } else {
        killer3[at] = m;
        killer3_count[at] = 1;
    }
}

// The steps are placed so that the reduced depth never drops as depth grows: 6 and 7 both give 3,
// 11 and 12 both give 7, and in the drop variants 3 and 4 both give 1. Small depths give zero or
// less, which alpha_beta turns into a static leaf value.
int null_move_depth(int depth) {
    if (variant == CRAZYHOUSE || variant == BUGHOUSE) return depth <= 3 ? depth - 2 : depth - 3;
    if (depth <= 6) return depth - 3;
    if (depth <= 11) return depth - 4;
    return depth - 5;
}

// Reads the board and not the move, so the move must already be made when this is called.
bool pawn_reaches_far_ranks(int target) {
    int p = board[target];
    return (p == WP && rank_of[target] >= 6) || (p == BP && rank_of[target] <= 3);
}

// Row 1 of the principal variation becomes the root move followed by the line below it;
// the root move may still be on the board, so ply is not used.
void copy_pv_to_root(const Move& m) {
    // pv_length holds the index one past the last move of a row. With pv_length[2] at 5, entries 2
    // to 4 are copied; at 2 the line below is empty and the root move stands alone.
    pv[1][1] = m;
    for (int j = 2; j < pv_length[2]; ++j) pv[1][j] = pv[2][j];
    pv_length[1] = pv_length[2];
}

// A best index of -1 means that no move raised alpha. It is stored as NO_MOVE_INDEX, which
// alpha_beta turns back into -1 after a probe.
int store_window_index(int index) { return index < 0 ? NO_MOVE_INDEX : index; }

// The root is shared by both styles; below it each searches its own way.
int search_below_root(int alpha, int beta, int depth) {
    if (search_style == STYLE_STRONG) return strong_alpha_beta(alpha, beta, depth, beta - alpha == 1);
    return alpha_beta(alpha, beta, depth, 0);
}

}  // namespace

// Captures are compulsory in losers, so one legal capture removes every quiet move from the list.
// The list may still hold illegal captures, and callers must test each move. Without quiet_list
// and without a legal capture, the result can be a plain yes or no, and the list then lacks the
// quiet moves.
int generate_losers_moves(Move* moves, int in_check, int* captures, bool quiet_list) {
    if (quiet_list) {
        // One walk over the board: the captures, in the full list's order, are the list the
        // captures-only generator would write.
        generate_moves(moves);
        const int count = gen_count;
        Move taking[MOVE_LIST_SIZE];
        int taken = 0;
        for (int i = 0; i < count; ++i)
            if (moves[i].captured != EMPTY) taking[taken++] = moves[i];
        if (taken > 0 && first_legal_move(taking, taken, in_check) >= 0) {
            for (int i = 0; i < taken; ++i) moves[i] = taking[i];
            // Keeps the generator's global count in step with the shortened list.
            gen_count = taken;
            *captures = 1;
            return taken;
        }
        *captures = 0;
        return count;
    }
    // A global switch read by the generator: left on, it would strip the quiet moves from later
    // lists.
    captures_only = 1;
    generate_moves(moves);
    captures_only = 0;
    const int count = gen_count;
    if (first_legal_move(moves, count, in_check) >= 0) {
        *captures = 1;
        return count;
    }
    *captures = 0;
    // Only whether the full list would hold a move is asked: the captures just listed are in
    // it, and so is every quiet move, unless a king capture cuts it short.
    if (king_capture_found) {
        generate_moves(moves);
        return gen_count;
    }
    // A capture in the list already proves the full list is not empty, even though none of the
    // captures is legal; only an empty list needs the look for a quiet move.
    return count > 0 ? 1 : side_has_quiet_move();
}

// Negamax: the score is from the view of the side to move, and a child's score is negated. The
// steps before the move loop may settle the node or change its depth, so their order matters.
// After an abort the result is a meaningless 0, and callers must test search_aborted before using
// it.
int alpha_beta(int alpha, int beta, int depth, int is_null) {
    if (nodes % 8192 == 0 && check_time_and_input()) return 0;

    // Empties this ply's line before the early returns below, so that a parent never copies moves
    // left by a sibling.
    pv_length[ply] = ply;
    if (ply > seldepth_reached) seldepth_reached = ply;
    // Comes before the table probe, because a repetition depends on the path to the node and a
    // stored score does not show it.
    if (is_draw_by_repetition()) return 0;

    // Suicide tables, probed after a capture (the only way into them) and just below the root.
    int table_value;
    if (probe_suicide_tables(&table_value)) return table_value;

    const int limit = search_depth_limit();
    const int node_in_check = in_check_at[ply];
    bool extended = false;
    if (ply <= limit) {
        // Checks extend only down to twice the iteration depth, except that depth 0 is raised
        // anyway so that a side in check is not given a static value. At iteration depth 10, a
        // check at ply 25 with depth 0 still gets a one-ply search.
        if (node_in_check && (ply <= 2 * iteration_depth || depth == 0)) {
            ++depth;
            ++check_extensions;
            // path_moves[ply] is the move that led to this node, so ply 3 is the first with two
            // moves of this search to compare.
            extended = true;
        } else if (recapture_extension && ply > 2 && ply < 2 * iteration_depth && depth <= 2 &&
                   path_moves[ply].captured != EMPTY &&
                   piece_kind[path_moves[ply].captured] == piece_kind[path_moves[ply - 1].captured]) {
            ++depth;
            ++recapture_extensions;
            extended = true;
        }
    }

    if (!(depth > 0 && ply < limit)) return static_leaf_value(alpha, beta);

    // The move loop raises alpha, and the table code below gets its address. The stores after the
    // loop need the original value to tell a score that failed low from one that raised alpha.
    const int alpha_at_entry = alpha;
    int table_score = 0, best = -1, threat = 0, try_null = 1;
    // A miss writes no move and no threat: best and threat keep their starting values.
    const int bound = tt_probe(beta, depth, &table_score, &best, &threat, &try_null);
    if (table_bound_settles(bound, table_score, &alpha, &beta)) return table_score;
    // The move of a search that failed low was no better than the others.
    if (bound == TT_UPPER || best == NO_MOVE_INDEX) best = -1;

    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    int count = 0;
    int losers_captures = 0;
    // The losers list is made before the null-move test, because passing is no option when a
    // capture is compulsory. A nonzero `over` is the node's final score.
    if (variant == LOSERS) {
        int over;
        count = losers_node_moves(moves, node_in_check, &losers_captures, &over);
        if (over) return over;
    }

    if (threat) {
        // A node the table marks as threatened is searched one ply deeper, without a null move.
        ++depth;
        extended = true;
        ++threat_extensions;
    } else if (!is_null && !(game_phase == ENDGAME && depth > 6) && !node_in_check && try_null &&
               !follow_pv && variant != SUICIDE && !(variant == LOSERS && losers_captures)) {
        // Passing is tried only where it is a fair lower bound: not twice running, not in check,
        // not deep in an endgame where having to move can be the whole trouble, and not in
        // suicide.
        const NullMoveUndo undo = make_null_move();
        // The window is one point wide, since only whether passing still reaches beta matters.
        const int v = -alpha_beta(-beta, -beta + 1, null_move_depth(depth), 1);
        unmake_null_move(undo);
        // Tested after the pass is taken back, so the position is restored on an abort too.
        if (search_aborted) return 0;
        ++null_tries;
        if (v >= beta) {
            ++null_cuts;
            tt_store(v, alpha, beta, NO_MOVE_INDEX, 0, depth);
            return v;
        }
        if (v < MATE_THREAT) {
            // Passing loses to a mate: whatever is played here must meet the threat.
            threat = 1;
            // The threat mark also goes into the table with this node's later stores, so the next
            // visit can extend at once without repeating the null search.
            ++depth;
            extended = true;
            ++threat_extensions;
        }
    }

    bool futile = false;
    int futility_base = 0;
    if (game_phase != ENDGAME && variant != SUICIDE && razoring && !extended) {
        const int m = white_on_move ? material : -material;
        const int margin = variant == NORMAL ? 150 : 200;
        // This case always falls through to the next test. With alpha 100 and m -800, depth 3
        // becomes 2, then -300 is also below alpha, so the node is futile with a base of -300.
        if (depth == 3 && m + 900 <= alpha) depth = 2;
        if (depth == 2 && m + 500 <= alpha) {
            futile = true;
            futility_base = m + 500;
        }
        if (depth == 1 && m + margin <= alpha) {
            futile = true;
            futility_base = m + margin;
        }
    }

    // Depth is passed by address: the loop and the stores below use whatever value it has after
    // this call. For losers, count already covers the list made above; elsewhere it is still 0.
    count = generate_node_moves(moves, count, &depth);
    if (count == 0 && (variant == SUICIDE || variant == LOSERS)) {
        const int score = no_move_score();
        tt_store(score, alpha_at_entry, beta, 0, threat, depth);
        return score;
    }

    // Moves are named by their position in the generated list, in the table as well, so a stored
    // index fits only while the generator keeps its order.
    order_moves(moves, scores, exchange, count, best);

    // In the drop variants a captured piece also goes to the captor's hand, so it counts twice in
    // the futility test.
    const int k = variant == CRAZYHOUSE || variant == BUGHOUSE ? 2 : 1;
    // In a futile node the base stands in for the skipped moves, so a node where all are skipped
    // still returns a usable score.
    int best_score = futile ? futility_base : NO_SCORE;
    int best_index = -1;
    int legal_moves = 0;
    bool first = true;
    for (int i; (i = pick_next(scores, count)) >= 0;) {
        const Move& m = moves[i];
        const int gives_check = make_legal_move(moves, i, node_in_check);
        // An illegal move is already off the board here, so unmake_move must not be called for it.
        if (gives_check < 0) continue;

        int adj = 0;
        if (!gives_check && (variant == NORMAL || variant == SUICIDE || variant == LOSERS) && depth < 3 &&
            pawn_reaches_far_ranks(m.target))
            adj = 1;

        bool skip = false;
        if (m.from == 0) {
            if (depth > 1 && !gives_check && !node_in_check && !follow_pv && drop_reduction) {
                // A reduced drop keeps its reduction in the re-search as well: at depth 4 both
                // searches go to depth 2.
                --adj;
                ++razor_drops;
            } else if (depth == 1 && !node_in_check && drop_futility) {
                // The side now to move is the opponent of the dropper.
                if (count_attackers(m.target, white_on_move) > count_attackers(m.target, !white_on_move))
                    skip = true;
            }
        }
        // With alpha 100 and a base of -300, a capture worth 300 reaches only 0 and is skipped; in
        // crazyhouse it counts 600, reaches 300 and is searched.
        if (!skip && futile && !gives_check && !m.promoted &&
            futility_base + k * std::abs(material_value[m.captured]) <= alpha)
            skip = true;
        if (skip) {
            ++razor_material;
            // Skipped moves still count as legal; otherwise a pruned node could be scored as mate
            // or stalemate, or marked as having a single reply.
            ++legal_moves;
            unmake_move(moves, i);
            continue;
        }

        ++nodes;
        const int child_depth = depth + adj - 1;
        int v;
        // `first` stays set while moves are skipped, so the first move really searched gets the
        // full window.
        if (first) {
            v = -alpha_beta(-beta, -alpha, child_depth, 0);
        } else {
            // Later moves only have to show that they do not beat alpha. With alpha 20 and beta
            // 80, a result of 35 is searched again with the window 35 to 80. In a one-point window
            // no value lies strictly between, so there is no second search.
            v = -alpha_beta(-alpha - 1, -alpha, child_depth, 0);
            if (v > best_score && !search_aborted && v != -KING_TAKEN && alpha < v && v < beta)
                v = -alpha_beta(-beta, -v, child_depth, 0);
        }
        if (v > best_score) best_score = v;
        ++legal_moves;
        unmake_move(moves, i);
        // Leaves after the move is unmade but before the false score can reach alpha, the line or
        // the table.
        if (search_aborted) return 0;

        if (v > alpha) {
            if (v >= beta) {
                add_history(m, depth);
                if (m.captured == EMPTY) update_killers(ply, m);
                if (first) ++first_move_cutoffs;
                ++cutoffs;
                tt_store(v, alpha_at_entry, beta, i, threat, depth);
                return v;
            }
            alpha = v;
            best_index = i;
            copy_pv_up(m);
        }
        first = false;
    }

    // This visit is not extended any more; the mark is stored, and a later visit that reads it
    // goes one ply deeper.
    if (legal_moves <= 1 && variant != SUICIDE && single_reply_extension) threat = 1;
    if (legal_moves == 0) {
        const int score = no_legal_move_score(side_in_check());
        tt_store(score, alpha_at_entry, beta, 0, threat, depth);
        return score;
    }
    // Tested only once a legal move is known, so mate goes before the move-count draw. The 0 is
    // not stored, as it depends on the clock and not on the position alone.
    if (halfmove_clock > 100) return 0;
    const int index = store_window_index(best_index);
    if (best_score <= alpha_at_entry) {
        // A futile node's score is only its margin: it says nothing worth keeping.
        if (!futile) tt_store(best_score, alpha_at_entry, beta, index, threat, depth);
    } else if (futile) {
        // Some moves may have been left out, so the score is not stored against the node's real
        // window.
        tt_store(best_score, NO_SCORE, NO_SCORE, index, threat, depth);
    } else {
        tt_store(best_score, alpha_at_entry, beta, index, threat, depth);
    }
    return best_score;
}

// Returns the best move and leaves its score in root_score and its list index in root_best_index.
// An empty move comes back when the game is drawn at the root or when nothing was finished.
Move root_search(int alpha, int beta, int depth) {
    Move best{};
    root_score = NO_SCORE;
    ply = 1;
    follow_pv = 1;
    search_aborted = 0;
    no_root_move_done = 0;
    bool first = true;
    bool no_legal_yet = true;

    if (is_draw_by_repetition()) {
        root_score = 0;
        game_result = RESULT_REPETITION;
        pv_length[1] = 0;
        return Move{};
    }

    pv_length[1] = 1;
    key_history[game_ply + 1] = position_key;
    const int root_in_check = side_in_check();
    in_check_at[1] = root_in_check;
    if (root_in_check) {
        ++depth;
        ++check_extensions;
    }

    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    int count;
    if (variant == LOSERS) {
        captures_only = 1;
        generate_moves(moves);
        captures_only = 0;
        count = gen_count;
        int legal_captures = 0;
        for (int i = 0; i < count; ++i) {
            make_move(moves, i);
            legal_captures += move_was_legal(moves, i, root_in_check);
            unmake_move(moves, i);
        }
        if (legal_captures > 0) {
            // Only this branch sets legal_root_moves; in the other cases the value from before the
            // call is used for the total below.
            legal_root_moves = legal_captures;
        } else {
            generate_moves(moves);
            count = gen_count;
        }
    } else {
        generate_moves(moves);
        count = gen_count;
    }
    root_move_total = legal_root_moves;
    order_moves(moves, scores, exchange, count, -1);

    const bool exclusions = (variant == SUICIDE || variant == LOSERS || proof_checks_mates()) && !ignore_exclusions;
    int started = 0;
    for (int i; (i = pick_next(scores, count)) >= 0;) {
        // The proof search marks losing moves by list index, so both must generate the root list
        // in the same order. It sets ignore_exclusions when every move loses, which leaves this
        // loop something to search.
        if (exclusions && i < MAX_PLY && root_excluded[i]) continue;
        if (root_only_count && !root_move_allowed(moves[i])) continue;
        const Move& m = moves[i];
        make_move(moves, i);
        key_history[game_ply + ply] = position_key;
        path_moves[ply] = m;
        const long nodes_before = nodes;
        if (!move_was_legal(moves, i, root_in_check)) {
            unmake_move(moves, i);
            continue;
        }
        // The move is taken back for its text, since the notation is worked out from the position
        // before the move, and then made again.
        unmake_move(moves, i);
        move_to_san(current_root_move_text, m);
        root_moves_left = root_move_total - ++started;
        make_move(moves, i);
        ++nodes;
        // Must be set before the search below, which reads in_check_at for its own ply and does
        // not compute it.
        in_check_at[2] = move_gives_check(moves, i);

        int v;
        const bool may_print = post || xboard_mode == 0;
        if (first || iteration_depth < 2) {
            v = -search_below_root(-beta, -alpha, depth - 1);
            if (!search_aborted && iteration_depth >= 2) {
                if (v >= beta) {
                    if (may_print) {
                        copy_pv_to_root(m);
                        print_fail_high_confirmed(v, m);
                    }
                } else if (v <= alpha) {
                    root_failed_low = 1;
                    if (may_print) print_fail_low(v, m);
                } else if (may_print) {
                    copy_pv_to_root(m);
                    print_pv_line(v);
                }
            }
        } else {
            v = -search_below_root(-alpha - 1, -alpha, depth - 1);
            if (alpha < v && v < beta && !search_aborted) {
                print_fail_high(v, m);
                // While the wider search runs, the globals already name this move. If it falls
                // back to alpha or is aborted, the held move and index return.
                const Move held_best = best;
                const int held_index = root_best_index;
                if (v > root_score) {
                    root_score = v;
                    root_best_index = i;
                }
                v = -search_below_root(-beta, -v, depth - 1);
                if (v > alpha && !search_aborted) {
                    best = m;
                    root_best_index = i;
                    root_failed_low = 0;
                    root_score = v;
                    copy_pv_to_root(m);
                } else {
                    best = held_best;
                    root_best_index = held_index;
                }
            }
            if (v >= beta && !search_aborted) print_fail_high_confirmed(v, m);
        }
        // A score that does not beat alpha still names a best move, so an iteration that fails low
        // has one to return.
        if (v > root_score && !search_aborted) {
            best = m;
            root_score = v;
        }
        // Tells the caller that the first move was cut off and the returned move is empty.
        if (search_aborted && root_score == NO_SCORE && first) no_root_move_done = 1;
        no_legal_yet = false;

        unmake_move(moves, i);
        if (search_aborted) return best;

        if (v > alpha) {
            // Unlike the nodes below, the root lets captures into the killers too.
            update_killers(1, m);
            add_history(m, depth);
            alpha = v;
            root_score = v;
            best = m;
            root_best_index = i;
            copy_pv_to_root(m);
            if (v >= beta) return best;
            if (post && iteration_depth >= 2) print_pv_line(v);
        }
        first = false;
        const long spent = nodes - nodes_before;
        // The node counter is wider than this table, so large counts are clamped. A move that
        // reaches beta returns earlier and keeps its old entry.
        root_nodes[i] = spent > INT_MAX ? INT_MAX : static_cast<int>(spent);
    }

    if (no_legal_yet) {
        // While pondering, the position rests on a guessed move, so no game result may be declared
        // from it.
        if (!pondering) {
            if (variant == SUICIDE || variant == LOSERS)
                game_result = no_move_result();
            else if (root_in_check)
                game_result = white_on_move ? RESULT_BLACK_MATES : RESULT_WHITE_MATES;
            else
                game_result = RESULT_DRAW;
        }
        return best;
    }
    // As below the root, mate and stalemate are settled first; the draw applies only when a legal
    // move exists.
    if (halfmove_clock > 100 && !pondering) {
        root_score = 0;
        pv_length[1] = 0;
        game_result = RESULT_FIFTY_MOVES;
        return Move{};
    }
    return best;
}

}  // namespace tavik
