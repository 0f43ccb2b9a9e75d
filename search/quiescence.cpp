// The capture search that settles the leaves of the main search in standard chess,
// crazyhouse and bughouse.
#include "core/position.h"
#include "eval/eval.h"
#include "search/search.h"

namespace tavik {

namespace {

// Once the search has been stopped, the results below are cut short and must not be kept.
void store_unless_aborted(int score, int alpha, int beta, int move) {
    if (!search_aborted) qhash_store(score, alpha, beta, move);
}

}  // namespace

int quiescence(int alpha, int beta, int qdepth) {
    pv_length[ply] = ply;
    if (ply > seldepth_reached) seldepth_reached = ply;
    if (nodes % 8192 == 0 && check_time_and_input()) return 0;
    if (qdepth <= 0 || ply > search_depth_limit()) {
        // The parent counts this node when the move returns.
        --nodes;
        --qnodes;
        return evaluate();
    }

    // Results are stored against the window the caller asked for, before the table narrows it.
    const int alpha_at_entry = alpha;
    int table_score = 0, best = -1;
    const int bound = qhash_probe(&table_score, &best);
    if (table_bound_settles(bound, table_score, &alpha, &beta)) return table_score;

    // The strong style in crazyhouse and bughouse: a side in check, most often after a capture
    // with check, may not stand on its static value; every legal reply is searched.
    const bool strong_drops = search_style == STYLE_STRONG && (variant == CRAZYHOUSE || variant == BUGHOUSE);
    const bool evading = strong_drops && side_in_check();
    const int stand_pat = evading ? NO_SCORE : evaluate();
    if (stand_pat >= beta) {
        store_unless_aborted(stand_pat, alpha_at_entry, beta, NO_MOVE_INDEX);
        return stand_pat;
    }
    if (stand_pat > alpha) alpha = stand_pat;
    const int delta = evading ? 0 : alpha - stand_pat - 150;
    // With hands, a capture gains the piece twice, off the board and into the hand, while the
    // exchange counts it once: the strong style weighs the exchange so against the margin.
    const int gain_scale = strong_drops ? 2 : 1;

    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    const int saved_captures_only = captures_only;
    if (evading) captures_only = 0;
    generate_moves(moves);
    captures_only = saved_captures_only;
    const int count = gen_count;
    // The side to move can take a king: the move that led here was illegal.
    if (king_capture_found) return KING_TAKEN;
    order_moves(moves, scores, exchange, count, best);

    bool searched = false;
    for (int i; (i = pick_next(scores, count)) >= 0;) {
        // Promotion pushes carry no exchange value; they are always searched.
        if (!evading && !moves[i].promoted && !(exchange[i] * gain_scale >= delta && exchange[i] >= 0)) continue;
        make_move(moves, i);
        if (evading && !move_was_legal(moves, i, 1)) {
            unmake_move(moves, i);
            continue;
        }
        qhash_prefetch();
        ecache_prefetch();
        const int child = quiescence(-beta, -alpha, qdepth - 1);
        unmake_move(moves, i);
        if (child == KING_TAKEN) continue;
        const int v = -child;
        ++nodes;
        ++qnodes;
        searched = true;
        if (v > alpha) {
            best = i;
            if (v >= beta) {
                store_unless_aborted(v, alpha_at_entry, beta, i);
                return v;
            }
            alpha = v;
            copy_pv_up(moves[i]);
        }
    }
    if (!searched) return evading ? ply - WIN_SCORE : stand_pat;
    store_unless_aborted(alpha, alpha_at_entry, beta, best);
    return alpha;
}

}  // namespace tavik
