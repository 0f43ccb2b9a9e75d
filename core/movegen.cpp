// Pseudo-legal move generation for every variant, in the fixed order the search relies on.
#include "core/position.h"

namespace tavik {

namespace {

// What a target square means to the mover: blocked (frame or own piece), empty, or enemy.
enum TargetKind : unsigned char { BLOCKED = 0, OPEN = 1, ENEMY = 2 };
constexpr unsigned char kTargetKind[2][16] = {
    // FRAME WP BP WN BN WK BK WR BR WQ BQ WB BB EMPTY
    {BLOCKED, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY,
     BLOCKED, ENEMY, OPEN, BLOCKED, BLOCKED},
    {BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED, ENEMY, BLOCKED,
     ENEMY, BLOCKED, OPEN, BLOCKED, BLOCKED},
};

// The generator's working copy of its state, kept in locals so that writing Moves through
// the caller's pointer does not force the flags back to memory after every store.
struct Writer {
    Move* out;
    int count;
    int quiet;           // quiet moves are wanted (not captures-only)
    int suicide;
    int capture_found;
    int king_capture_found;
    int last_entry;         // suicide: the piece-list entry of the piece walked last,
    int seen_before_last;   // and how many pieces came before it
};

inline void write_quiet(Writer& w, int from, int to, int promoted = 0) {
    w.out[w.count++] = Move{from, to, EMPTY, promoted, 0, 0};
}

inline void write_capture(Writer& w, int from, int to, int captured, int promoted = 0) {
    w.capture_found = 1;
    // Outside suicide a king that can be taken means the last move was illegal.
    if (!w.suicide && (captured == WK || captured == BK)) {
        w.king_capture_found = 1;
        return;
    }
    w.out[w.count++] = Move{from, to, captured, promoted, 0, 0};
}

// One Move per new piece: queen, rook, bishop, knight, and a king in suicide.
template <int SIDE>
inline void write_promotions(Writer& w, int from, int to, int captured) {
    constexpr int kPieces[5] = {WQ + SIDE, WR + SIDE, WB + SIDE, WN + SIDE, WK + SIDE};
    const int kinds = w.suicide ? 5 : 4;
    if (captured == EMPTY) {
        for (int k = 0; k < kinds; ++k) write_quiet(w, from, to, kPieces[k]);
    } else {
        for (int k = 0; k < kinds; ++k) write_capture(w, from, to, captured, kPieces[k]);
    }
}

template <int SIDE>
inline void step_to(Writer& w, int from, int to) {
    int x = board[to];
    switch (kTargetKind[SIDE][x]) {
        case OPEN: if (w.quiet) write_quiet(w, from, to); break;
        case ENEMY: write_capture(w, from, to, x); break;
        default: break;
    }
}

template <int SIDE>
inline void slide(Writer& w, int from, const int* lines, int line_count) {
    for (int k = 0; k < line_count; ++k) {
        const int d = lines[k];
        int to = from + d;
        int x;
        while ((x = board[to]) == EMPTY) {
            if (w.quiet) write_quiet(w, from, to);
            to += d;
        }
        if (kTargetKind[SIDE][x] == ENEMY) write_capture(w, from, to, x);
    }
}

template <int SIDE>
inline void pawn_moves(Writer& w, int from) {
    constexpr int kUp = SIDE == 0 ? 12 : -12;
    constexpr int kCaptureFirst = SIDE == 0 ? 13 : -13;
    constexpr int kCaptureSecond = SIDE == 0 ? 11 : -11;
    constexpr int kLastRank = SIDE == 0 ? 7 : 2;    // rank a push promotes from
    constexpr int kStartRank = SIDE == 0 ? 2 : 7;
    constexpr int kEnemyPawn = SIDE == 0 ? BP : WP;
    const bool promoting = rank_of[from] == kLastRank;

    if (board[from + kUp] == EMPTY) {
        if (promoting && variant != SUICIDE && variant != LOSERS) {
            // Promotion pushes count as captures: they change the material.
            write_promotions<SIDE>(w, from, from + kUp, EMPTY);
        } else if (w.quiet) {
            if (promoting) {
                write_promotions<SIDE>(w, from, from + kUp, EMPTY);
            } else {
                write_quiet(w, from, from + kUp);
                if (rank_of[from] == kStartRank && board[from + 2 * kUp] == EMPTY)
                    write_quiet(w, from, from + 2 * kUp);
            }
        }
    }
    for (int to : {from + kCaptureFirst, from + kCaptureSecond}) {
        int x = board[to];
        if (kTargetKind[SIDE][x] != ENEMY) continue;
        if (promoting) write_promotions<SIDE>(w, from, to, x);
        else write_capture(w, from, to, x);
    }
    // The square behind ep_target must hold the enemy pawn: a setup can name any square.
    const int ep = ep_target;
    if (ep == from + kCaptureFirst || ep == from + kCaptureSecond) {
        if (board[ep] == EMPTY && board[ep - kUp] == kEnemyPawn) {
            w.capture_found = 1;
            w.out[w.count++] = Move{from, ep, kEnemyPawn, 0, 0, 1};
        }
    }
}

template <int SIDE>
inline void castling_moves(Writer& w, int from) {
    constexpr int kKingHome = SIDE == 0 ? E1 : E8;
    constexpr int kRook = WR + SIDE;
    constexpr int kShift = SIDE == 0 ? 0 : 84;   // rank 1 to rank 8
    constexpr int kKingSide = SIDE == 0 ? 1 : 3;
    if (from != kKingHome || move_count_at[kKingHome] != 0 || !w.quiet) return;
    if (w.suicide && giveaway_mode != GIVEAWAY) return;
    if (move_count_at[H1 + kShift] == 0 && board[H1 + kShift] == kRook &&
        board[F1 + kShift] == EMPTY && board[G1 + kShift] == EMPTY)
        w.out[w.count++] = Move{from, G1 + kShift, EMPTY, 0, kKingSide, 0};
    if (move_count_at[A1 + kShift] == 0 && board[A1 + kShift] == kRook &&
        board[B1 + kShift] == EMPTY && board[C1 + kShift] == EMPTY && board[D1 + kShift] == EMPTY)
        w.out[w.count++] = Move{from, C1 + kShift, EMPTY, 0, kKingSide + 1, 0};
}

template <int SIDE>
inline void drop_moves(Writer& w) {
    // Pawn, knight, bishop, rook, queen: the order drops are written on each square.
    constexpr int kKinds[5] = {WP + SIDE, WN + SIDE, WB + SIDE, WR + SIDE, WQ + SIDE};
    int held[5];
    int kinds = 0;
    for (int code : kKinds)
        if (holdings[SIDE][code] > 0) held[kinds++] = code;
    if (kinds == 0) return;
    const int first_piece = held[0] == WP + SIDE ? 1 : 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        if (board[sq] != EMPTY) continue;
        gen_from = sq;
        // No pawn on the first or last rank.
        int k = (first_piece && (rank_of[sq] == 1 || rank_of[sq] == 8)) ? 1 : 0;
        for (; k < kinds; ++k) w.out[w.count++] = Move{0, sq, EMPTY, held[k], 0, 0};
    }
}

// Walks the piece list from entry `first`, `seen` pieces having come before it. Suicide's walk
// for the full list stops at the piece after the first capture, noting in the writer where the
// capture's piece stands in the list: no piece before it has a capture, so the captures-only
// walk may start there.
template <int SIDE>
Writer generate_for(Writer w, int first = 1, int seen = 0) {
    const int pieces = piece_count;
    for (int i = first; seen < pieces && i < PIECE_LIST_SIZE; ++i) {
        const int from = piece_square[i];
        if (from == 0) continue;
        if (w.suicide) {
            if (w.quiet && w.capture_found) return w;
            w.last_entry = i;
            w.seen_before_last = seen;
        } else if (w.king_capture_found) {
            return w;
        }
        ++seen;
        const int code = board[from];
        if ((code & 1) == SIDE) continue;   // the other side's piece
        gen_from = from;
        switch (code - SIDE) {
            case WP: pawn_moves<SIDE>(w, from); break;
            case WN:
                for (int d : KNIGHT_JUMPS) step_to<SIDE>(w, from, from + d);
                break;
            case WK:
                for (int d : KING_STEPS) step_to<SIDE>(w, from, from + d);
                castling_moves<SIDE>(w, from);
                break;
            case WR: slide<SIDE>(w, from, ROOK_LINES, 4); break;
            case WB: slide<SIDE>(w, from, BISHOP_LINES, 4); break;
            case WQ: slide<SIDE>(w, from, KING_STEPS, 8); break;
            default: break;
        }
    }
    return w;
}

template <int SIDE>
void generate_side(Writer& w) {
    w = generate_for<SIDE>(w);
    if (w.suicide) {
        // A capture must be made when one exists: start again writing captures only.
        if (w.capture_found && !captures_only) {
            w.count = 0;
            w.quiet = 0;
            captures_only = 1;
            w = generate_for<SIDE>(w, w.last_entry, w.seen_before_last);
        }
        return;
    }
    // A full list of 61 pieces leaves no entry for a dropped piece.
    if ((variant == CRAZYHOUSE || variant == BUGHOUSE) && w.quiet && !w.king_capture_found &&
        piece_count < PIECE_LIST_SIZE - 1)
        drop_moves<SIDE>(w);
}

}  // namespace

namespace {

template <int SIDE>
int contact_check_replies(Move* out, int checker) {
    constexpr int kLastRank = SIDE == 0 ? 7 : 2;
    constexpr int kPromotions[4] = {WQ + SIDE, WR + SIDE, WB + SIDE, WN + SIDE};
    const int taken = board[checker];
    int count = 0;
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        const int from = piece_square[i];
        if (from == 0) continue;
        ++seen;
        const int code = board[from];
        if ((code & 1) == SIDE) continue;   // the other side's piece
        bool takes = false;
        switch (code - SIDE) {
            case WK:
                // Castling is left out: a king in check may not castle.
                for (int d : KING_STEPS) {
                    const int x = board[from + d];
                    if (kTargetKind[SIDE][x] != BLOCKED) out[count++] = Move{from, from + d, x, 0, 0, 0};
                }
                continue;
            case WP:
                takes = checker == from + (SIDE == 0 ? 13 : -13) || checker == from + (SIDE == 0 ? 11 : -11);
                if (takes && rank_of[from] == kLastRank) {
                    for (int promoted : kPromotions) out[count++] = Move{from, checker, taken, promoted, 0, 0};
                    continue;
                }
                break;
            case WN:
                for (int d : KNIGHT_JUMPS) takes |= from + d == checker;
                break;
            case WR:
            case WB:
            case WQ: {
                const int* lines = code - SIDE == WR ? ROOK_LINES : code - SIDE == WB ? BISHOP_LINES : KING_STEPS;
                const int line_count = code - SIDE == WQ ? 8 : 4;
                for (int k = 0; k < line_count && !takes; ++k) {
                    int to = from + lines[k];
                    while (board[to] == EMPTY) to += lines[k];
                    takes = to == checker;
                }
                break;
            }
            default: break;
        }
        if (takes) out[count++] = Move{from, checker, taken, 0, 0, 0};
    }
    return count;
}

}  // namespace

int generate_contact_check_replies(Move* moves, int checker) {
    return white_on_move ? contact_check_replies<0>(moves, checker) : contact_check_replies<1>(moves, checker);
}

// Checkers are found by walking out from the king; a single contact check takes the direct
// route above.
int generate_check_replies(Move* moves) {
    const int king = white_on_move ? white_king_square : black_king_square;
    const int enemy = white_on_move ? 0 : 1;   // the colour bit of the other side's codes
    int checker = 0, checkers = 0, line = 0;
    for (int step : KING_STEPS) {
        int t = king + step;
        while (board[t] == EMPTY) t += step;
        const int p = board[t];
        if (!is_piece(p) || (p & 1) != enemy) continue;
        const int kind = (p & 1) ? p : p - 1;
        const bool diagonal = step == 11 || step == -11 || step == 13 || step == -13;
        if (kind == WQ || kind == (diagonal ? WB : WR)) {
            checker = t;
            line = step;
            ++checkers;
        }
    }
    const int knight = enemy ? WN : BN;
    for (int jump : KNIGHT_JUMPS)
        if (board[king + jump] == knight) {
            checker = king + jump;
            line = 0;
            ++checkers;
        }
    const int pawn = enemy ? WP : BP;
    for (int d : {11, 13}) {
        const int from = enemy ? king - d : king + d;
        if (board[from] == pawn) {
            checker = from;
            line = 0;
            ++checkers;
        }
    }
    if (checkers == 0) return -1;
    const bool contact = line == 0 || board[king + line] != EMPTY;
    if (checkers == 1 && contact && ep_target == 0) return generate_contact_check_replies(moves, checker);
    generate_moves(moves);
    int kept = 0;
    for (int i = 0; i < gen_count; ++i) {
        const Move& m = moves[i];
        bool answers = m.from == king;
        if (checkers == 1) {
            answers = answers || m.ep || (m.target == checker && m.from != 0);
            for (int t = king + line; line != 0 && !answers && t != checker; t += line) answers = m.target == t;
        }
        if (answers) moves[kept++] = m;
    }
    return kept;
}

namespace {

// Whether a piece of the side to move has a move to an empty square (drops aside). A slider
// has one exactly when a square next to it along its lines is empty; castling needs the king's
// neighbour empty, so a king that could castle has a step too.
template <int SIDE>
bool has_quiet_move() {
    constexpr int kUp = SIDE == 0 ? 12 : -12;
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        const int from = piece_square[i];
        if (from == 0) continue;
        ++seen;
        const int code = board[from];
        if ((code & 1) == SIDE) continue;
        const int* steps = KING_STEPS;
        int step_count = 8;
        switch (code - SIDE) {
            case WP:
                if (board[from + kUp] == EMPTY) return true;
                continue;
            case WN: steps = KNIGHT_JUMPS; break;
            case WR: steps = ROOK_LINES, step_count = 4; break;
            case WB: steps = BISHOP_LINES, step_count = 4; break;
            default: break;   // king and queen: the eight neighbours
        }
        for (int k = 0; k < step_count; ++k)
            if (board[from + steps[k]] == EMPTY) return true;
    }
    return false;
}

}  // namespace

void generate_suicide_captures(Move* moves) {
    move_list_out = moves;
    Writer w{moves, 0, 0, 1, 0, 0, 1, 0};
    w = white_on_move ? generate_for<0>(w) : generate_for<1>(w);
    captures_only = w.capture_found;
    capture_found = w.capture_found;
    king_capture_found = 0;
    if (w.capture_found) gen_count = w.count;
    else gen_count = side_has_quiet_move();
}

int side_has_quiet_move() { return (white_on_move ? has_quiet_move<0>() : has_quiet_move<1>()) ? 1 : 0; }

void generate_moves(Move* moves) {
    move_list_out = moves;
    Writer w{moves, 0, 0, variant == SUICIDE, 0, 0, 1, 0};
    if (w.suicide) captures_only = 0;
    w.quiet = !captures_only;
    if (white_on_move) generate_side<0>(w);
    else generate_side<1>(w);
    gen_count = w.count;
    king_capture_found = w.king_capture_found;
    capture_found = w.capture_found;
}

}  // namespace tavik
