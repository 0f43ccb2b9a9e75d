// Playing a Move on the one position and taking it back exactly, everything kept incrementally.
#include "core/position.h"
#include "eval/eval.h"

namespace tavik {

namespace {

// The key of the n-th piece of a kind in hand. Hands given many pieces can gather more from
// both hands and the board than the table has rows; those counts share its last row.
inline uint32_t hand_key(int code, int count) {
    return piece_keys[code][count < BOARD_SIZE ? count : BOARD_SIZE - 1];
}

// A capture puts the piece into the capturer's hand; only crazyhouse keeps a count of it,
// since bughouse hands are filled by the partner's board.
inline void add_to_hand(int code, int side) {
    if (variant == CRAZYHOUSE) holding_key ^= hand_key(code, ++holdings[side][code]);
    hand_value[side] += hand_piece_value[code];
    material += material_value[code];
}

// A hand set anew since the capture (holding, a change of variant) may no longer have the
// piece to give back: the count stays at zero.
inline void take_from_hand(int code, int side) {
    if (variant == CRAZYHOUSE && holdings[side][code] > 0) holding_key ^= hand_key(code, holdings[side][code]--);
    hand_value[side] -= hand_piece_value[code];
    material -= material_value[code];
}

// Drops use the hand in every variant that has them.
inline void drop_from_hand(int code, int side) {
    holding_key ^= hand_key(code, holdings[side][code]--);
    hand_value[side] -= hand_piece_value[code];
    material -= material_value[code];
}

inline void return_to_hand(int code, int side) {
    holding_key ^= hand_key(code, ++holdings[side][code]);
    hand_value[side] += hand_piece_value[code];
    material += material_value[code];
}

inline bool has_hands() { return variant == CRAZYHOUSE || variant == BUGHOUSE; }

// The piece a capture brings into the hand: a promoted piece goes back as a pawn.
inline int hand_piece_for(int captured, int was_promoted, int side) {
    return was_promoted ? WP + side : colour_swapped(captured);
}

// Castling: the rook's squares for castled 1..4 (index 0 unused).
constexpr int kRookFrom[5] = {0, H1, A1, H8, A8};
constexpr int kRookTo[5] = {0, F1, D1, F8, D8};

inline void move_rook(int from, int to) {
    const int rook = board[from];
    const int entry = square_piece[from];
    board[to] = rook;
    board[from] = EMPTY;
    square_piece[to] = entry;
    square_piece[from] = 0;
    piece_square[entry] = to;
    position_key ^= piece_keys[rook][from] ^ piece_keys[rook][to];
}

}  // namespace

void make_move(Move* moves, int index) {
    // Read the Move once: the board stores below could otherwise alias its fields.
    const Move m = moves[index];
    const int side = white_on_move ? 0 : 1;
    const int from = m.from, to = m.target;
    UndoRecord& undo = undo_stack[ply];
    undo.saved_ep = ep_target;
    undo.saved_clock = halfmove_clock;
    ep_target = 0;

    const int p = board[from];
    const int on_target = board[to];
    // Drops count as quiet moves for the fifty-move rule.
    if (p == WP || p == BP || on_target != EMPTY) halfmove_clock = 0;
    else ++halfmove_clock;

    if (from == 0) {
        const int d = m.promoted;
        ++piece_count;
        int i = 1;
        while (i < PIECE_LIST_SIZE - 1 && piece_square[i] != 0) ++i;
        undo.captured_promoted = promoted_flag[i];
        piece_square[i] = to;
        promoted_flag[i] = 0;
        square_piece[to] = i;
        drop_from_hand(d, side);
        material += material_value[d];
        board[to] = d;
        position_key ^= piece_keys[d][to];
        white_on_move ^= 1;
        ++ply;
        return;
    }

    const int c = square_piece[to];
    undo.captured_index = c;
    undo.captured_promoted = promoted_flag[c];
    piece_square[c] = 0;
    const int k = square_piece[from];
    square_piece[to] = k;
    square_piece[from] = 0;
    piece_square[k] = to;

    if (!m.ep && on_target != EMPTY) {
        if (has_hands()) add_to_hand(hand_piece_for(on_target, promoted_flag[c], side), side);
        material -= material_value[on_target];
        position_key ^= piece_keys[on_target][to];
        --piece_count;
    }

    if (p == WP || p == BP) {
        if (m.promoted) {
            const int q = m.promoted;
            board[to] = q;
            board[from] = EMPTY;
            promoted_flag[k] = 1;
            position_key ^= piece_keys[p][from] ^ piece_keys[q][to];
            material += material_value[q] - material_value[p];
        } else if (m.ep) {
            const int x = m.captured;
            const int e = side == 0 ? to - 12 : to + 12;
            position_key ^= piece_keys[p][from] ^ piece_keys[p][to] ^ piece_keys[x][e];
            material -= material_value[x];
            if (has_hands()) add_to_hand(WP + side, side);
            --piece_count;
            board[to] = p;
            board[from] = EMPTY;
            board[e] = EMPTY;
            ++move_count_at[e];
            const int captured_entry = square_piece[e];
            undo.captured_index = captured_entry;
            piece_square[captured_entry] = 0;
            square_piece[e] = 0;
        } else {
            if (to - from == 24 || from - to == 24) ep_target = (from + to) / 2;
            board[to] = p;
            board[from] = EMPTY;
            position_key ^= piece_keys[p][from] ^ piece_keys[p][to];
        }
    } else {
        board[to] = p;
        board[from] = EMPTY;
        position_key ^= piece_keys[p][from] ^ piece_keys[p][to];
        if (p == WK) white_king_square = to;
        else if (p == BK) black_king_square = to;
        if (m.castled) {
            const int rook_from = kRookFrom[m.castled], rook_to = kRookTo[m.castled];
            move_rook(rook_from, rook_to);
            ++move_count_at[rook_from];
            ++move_count_at[rook_to];
            if (m.castled <= 2) white_castled = m.castled;
            else black_castled = m.castled;
        }
    }
    ++move_count_at[from];
    ++move_count_at[to];
    white_on_move ^= 1;
    ++ply;
}

void unmake_move(Move* moves, int index) {
    const Move m = moves[index];
    --ply;
    const UndoRecord& undo = undo_stack[ply];
    ep_target = undo.saved_ep;
    halfmove_clock = undo.saved_clock;
    white_on_move ^= 1;
    const int side = white_on_move ? 0 : 1;
    const int from = m.from, to = m.target;

    if (from == 0) {
        const int d = m.promoted;
        const int i = square_piece[to];
        square_piece[to] = 0;
        promoted_flag[i] = undo.captured_promoted;
        piece_square[i] = 0;
        --piece_count;
        return_to_hand(d, side);
        material -= material_value[d];
        board[to] = m.captured;
        position_key ^= piece_keys[d][to];
        return;
    }

    const int c = undo.captured_index;
    const int k = square_piece[to];
    square_piece[from] = k;
    square_piece[to] = c;
    piece_square[c] = to;
    promoted_flag[c] = undo.captured_promoted;
    piece_square[k] = from;
    piece_square[0] = 0;   // entry 0 stands for "no piece" and never holds a square

    if (!m.ep && m.captured != EMPTY) {
        if (has_hands()) take_from_hand(hand_piece_for(m.captured, undo.captured_promoted, side), side);
        material += material_value[m.captured];
        position_key ^= piece_keys[m.captured][to];
        ++piece_count;
    }

    const int piece = board[to];
    if (m.promoted) {
        const int pawn = WP + side;
        board[to] = m.captured;
        board[from] = pawn;
        promoted_flag[k] = 0;
        position_key ^= piece_keys[pawn][from] ^ piece_keys[m.promoted][to];
        material += material_value[pawn] - material_value[m.promoted];
    } else if (m.ep) {
        const int x = m.captured;
        const int e = side == 0 ? to - 12 : to + 12;
        board[to] = EMPTY;
        board[from] = piece;
        board[e] = x;
        material += material_value[x];
        if (has_hands()) take_from_hand(WP + side, side);
        ++piece_count;
        square_piece[e] = c;
        piece_square[c] = e;
        square_piece[to] = 0;
        --move_count_at[e];
        position_key ^= piece_keys[piece][from] ^ piece_keys[piece][to] ^ piece_keys[x][e];
    } else {
        board[from] = piece;
        board[to] = m.captured;
        position_key ^= piece_keys[piece][from] ^ piece_keys[piece][to];
        if (piece == WK) white_king_square = from;
        else if (piece == BK) black_king_square = from;
        if (m.castled) {
            const int rook_from = kRookFrom[m.castled], rook_to = kRookTo[m.castled];
            move_rook(rook_to, rook_from);
            --move_count_at[rook_from];
            --move_count_at[rook_to];
            if (m.castled <= 2) white_castled = 0;
            else black_castled = 0;
        }
    }
    --move_count_at[from];
    --move_count_at[to];
}

}  // namespace tavik
