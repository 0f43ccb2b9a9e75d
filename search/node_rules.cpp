// What every full-width search node shares, whichever style searches: the suicide tables
// below a capture, game-over scores, the value of a leaf, and the null move.
#include "core/position.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "search/search.h"

namespace tavik {

int probe_suicide_tables(int* score) {
    if (!(variant == SUICIDE && piece_count <= 3 && egtb_available &&
          (path_moves[ply].captured != EMPTY || ply == 2)))
        return 0;
    ++egtb_probes;
    const int d = egtb_probe(white_on_move);
    if (d == EGTB_UNKNOWN) return 0;
    ++egtb_hits;
    *score = d < 0 ? d - EGTB_SCORE_OFFSET : d > 0 ? d + EGTB_SCORE_OFFSET : 0;
    return 1;
}

int losers_game_over(int e) {
    if (e >= WIN_SCORE) return WIN_SCORE - ply;
    if (e <= -WIN_SCORE) return ply - WIN_SCORE;
    return 0;
}

int static_leaf_value(int alpha, int beta) {
    if (variant == SUICIDE) return eval_suicide();
    if (variant == LOSERS) {
        const int e = eval_losers();
        const int over = losers_game_over(e);
        return over ? over : e;
    }
    captures_only = 1;
    const int v = quiescence(alpha, beta, search_depth_limit());
    captures_only = 0;
    return v;
}

int no_move_score() {
    const int outcome = no_move_outcome();
    return outcome > 0 ? WIN_SCORE - ply : outcome < 0 ? ply - WIN_SCORE : 0;
}

int losers_node_moves(Move* moves, int in_check, int* captures, int* over) {
    *over = losers_game_over(eval_losers());
    if (*over) return 0;
    return generate_losers_moves(moves, in_check, captures);
}

int generate_node_moves(Move* moves, int count, int* depth) {
    if (variant == LOSERS) return count;
    generate_moves(moves);
    if (variant == SUICIDE && gen_count == 1) ++*depth;
    return gen_count;
}

int no_legal_move_score(int in_check) {
    if (variant == SUICIDE || variant == LOSERS) return no_move_score();
    return in_check ? ply - WIN_SCORE : 0;
}

int make_legal_move(Move* moves, int index, int in_check) {
    make_move(moves, index);
    tt_prefetch();
    ecache_prefetch();
    key_history[game_ply + ply] = position_key;
    path_moves[ply] = moves[index];
    if (!move_was_legal(moves, index, in_check)) {
        unmake_move(moves, index);
        return -1;
    }
    in_check_at[ply] = move_gives_check(moves, index);
    return in_check_at[ply];
}

NullMoveUndo make_null_move() {
    const NullMoveUndo undo{ep_target, halfmove_clock};
    ++ply;
    ep_target = 0;
    white_on_move ^= 1;
    ++halfmove_clock;
    position_key ^= KEY_BASE;
    // The side that passed was not in check, so the side now to move is not either. The
    // line's key and a move that took nothing go in too, so that the repetition test and
    // the recapture extension below never read what a real move left at this ply.
    in_check_at[ply] = 0;
    key_history[game_ply + ply] = position_key;
    path_moves[ply] = Move{0, 0, EMPTY, 0, 0, 0};
    return undo;
}

void unmake_null_move(const NullMoveUndo& undo) {
    position_key ^= KEY_BASE;
    halfmove_clock = undo.halfmove_clock;
    white_on_move ^= 1;
    ep_target = undo.ep_target;
    --ply;
}

}  // namespace tavik
