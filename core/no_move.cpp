// Who has won when the side to move has no legal move in the games where that is no mate.
#include "core/position.h"

namespace tavik {

int side_piece_count(int white) {
    int count = 0, seen = 0;
    for (int i = 1; i < PIECE_LIST_SIZE && seen < piece_count; ++i) {
        if (!piece_square[i]) continue;
        ++seen;
        if ((board[piece_square[i]] & 1) == white) ++count;
    }
    return count;
}

int no_move_outcome() {
    // Suicide proper counts the pieces; giveaway and losers reward the side that cannot move.
    if (variant != SUICIDE || giveaway_mode) return 1;
    const int mine = side_piece_count(white_on_move);
    const int theirs = side_piece_count(!white_on_move);
    return mine < theirs ? 1 : mine > theirs ? -1 : 0;
}

int no_move_result() {
    const int outcome = no_move_outcome();
    if (outcome == 0) return RESULT_DRAW;
    return (outcome > 0) == (white_on_move != 0) ? RESULT_WHITE_MATES : RESULT_BLACK_MATES;
}

int side_to_move_can_move() {
    const int saved_captures_only = captures_only;
    captures_only = 0;
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    const int count = gen_count;
    const int in_check = side_in_check();
    int found = 0;
    for (int i = 0; i < count && !found; ++i) {
        make_move(moves, i);
        found = move_was_legal(moves, i, in_check);
        unmake_move(moves, i);
    }
    captures_only = saved_captures_only;
    return found;
}

namespace {
bool bare_king(int white) {
    const int king = white ? board[white_king_square] == WK : board[black_king_square] == BK;
    return king && side_piece_count(white) == 1;
}
}  // namespace

int board_result() {
    // In losers a side that has shed every piece but its king has won, whoever is to move.
    if (variant == LOSERS) {
        if (bare_king(1)) return RESULT_WHITE_MATES;
        if (bare_king(0)) return RESULT_BLACK_MATES;
    }
    return side_to_move_can_move() ? RESULT_NONE : no_move_result();
}

}  // namespace tavik
