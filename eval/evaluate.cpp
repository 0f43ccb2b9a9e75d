// The one evaluation entry, and the game phase that standard chess evaluates in.
#include "eval/eval.h"

namespace tavik {

int evaluate() {
    switch (variant) {
        case NORMAL: return eval_standard();
        case SUICIDE: return eval_suicide();
        case LOSERS: return eval_losers();
        default: return eval_crazyhouse();
    }
}

int eval_standard() {
    if (eval_strong_terms) return eval_standard_strong(game_phase);
    switch (game_phase) {
        case OPENING: return eval_opening();
        case MIDDLEGAME: return eval_middlegame();
        default: return eval_endgame();
    }
}

// Fixed once per search, so that every node of one search is judged in the root's phase.
void update_game_phase() {
    if (piece_count < 1) {
        game_phase = ENDGAME;
        return;
    }
    int officers = 0;   // pieces other than pawns, kings included
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        if (board[sq] != WP && board[sq] != BP) ++officers;
    }
    bool both_castled = white_castled && black_castled;
    bool a_king_at_home = board[E1] == WK || board[E8] == BK;
    if (officers >= 12 && !both_castled && a_king_at_home) game_phase = OPENING;
    else if (officers > 6) game_phase = MIDDLEGAME;
    else game_phase = ENDGAME;
}

}  // namespace tavik
