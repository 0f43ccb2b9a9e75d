// Move ordering and the static exchange evaluation of captures.
#include <cstdlib>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

namespace {

// Scores a node's moves by index and works out what each capture wins or loses; nothing is sorted
// here. order_moves hands captures to see_exchange, which has gather_attackers fill the shared
// see_list and see_count, then plays the exchange out with select_least_attacker choosing each
// recapturer. Those lists are rebuilt on every call, and the board lacks the capturer until
// see_exchange puts it back.
constexpr int ORTHOGONAL[4] = {12, -12, 1, -1};
// The signs must alternate: gather_attackers tells a pawn's direction by whether the index is odd.
constexpr int DIAGONAL[4] = {11, -11, 13, -13};
constexpr int KNIGHT[8] = {10, -10, 14, -14, 23, -23, 25, -25};

int piece_value(int code) { return std::abs(material_value[code]); }

bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

// Odd codes go to side 0, the number order_moves gives White.
void append_attacker(int code, int square) {
    int side = (code & 1) ? 0 : 1;
    see_list[side][see_count[side]++] = {code, square};
}

bool is_king(int code) { return code == WK || code == BK; }
bool is_rook_or_queen(int code) { return code == WR || code == BR || code == WQ || code == BQ; }
bool is_bishop_or_queen(int code) { return code == WB || code == BB || code == WQ || code == BQ; }

// History shifted right by the iteration depth; a shift of the word's width or more is
// undefined, and from 31 on every history value is 0 anyway.
int history_term(const Move& m) {
    int shift = iteration_depth < 31 ? iteration_depth : 31;
    if (shift < 0) shift = 0;
    // Each deeper iteration halves the weight of history: 5000 adds 625 at depth 3 and 312 at
    // depth 4.
    return history[m.from][m.target] >> shift;
}

int killer_bonus(const Move& m) {
    if (same_move(m, killer1[ply])) return 10000;
    if (same_move(m, killer2[ply])) return 5000;
    if (same_move(m, killer3[ply])) return 2500;
    return 0;
}

}  // namespace

// A slider scan stops only at a square that is not EMPTY, so the board needs a border that is not
// EMPTY. A slider behind another attacker is not listed.
void gather_attackers(int target) {
    // A king next to the target ends the orthogonal scan: the rooks and queens on the other
    // lines are not looked at.
    for (int d : ORTHOGONAL) {
        int sq = target + d;
        if (is_king(board[sq])) {
            append_attacker(board[sq], sq);
            break;
        }
        while (board[sq] == EMPTY) sq += d;
        if (is_rook_or_queen(board[sq])) append_attacker(board[sq], sq);
    }
    for (int k = 0; k < 4; ++k) {
        int d = DIAGONAL[k];
        int sq = target + d;
        int code = board[sq];
        // A white pawn attacks from below (-11, -13), a black pawn from above (+11, +13).
        if ((code == WP && (k & 1)) || (code == BP && !(k & 1)) || is_king(code)) {
            append_attacker(code, sq);
            break;
        }
        // A pawn facing the other way does not attack the target, but it still blocks this
        // diagonal.
        if (code == WP || code == BP) continue;
        while (board[sq] == EMPTY) sq += d;
        if (is_bishop_or_queen(board[sq])) append_attacker(board[sq], sq);
    }
    for (int d : KNIGHT) {
        int code = board[target + d];
        if (code == WN || code == BN) append_attacker(code, target + d);
    }
}

// One step of a selection sort: entries before position are already spent and stay put, so
// see_exchange can read position - 1 as the piece now standing on the target.
void select_least_attacker(int side, int position) {
    int least = position;
    for (int i = position + 1; i < see_count[side]; ++i)
        if (piece_value(see_list[side][i].code) < piece_value(see_list[side][least].code)) least = i;
    SeeAttacker held = see_list[side][position];
    see_list[side][position] = see_list[side][least];
    see_list[side][least] = held;
}

// v is the running balance for side; lo rises with totals after the other side's recaptures, hi
// falls with totals after side's own. With a pawn at 100 and a rook at 500, a rook taking a pawn
// guarded by a pawn starts at v = hi = 100; the recapture makes v -400, which sets lo and, with no
// attacker left, hi, so -400 is returned.
int see_exchange(int side, int target, int from) {
    const int other = 1 - side;
    see_count[0] = see_count[1] = 0;
    const int capturer = board[from];
    see_list[side][0] = {capturer, from};
    see_count[side] = 1;
    // With the capturer lifted, the sliders behind it are seen.
    board[from] = EMPTY;
    gather_attackers(target);

    int v = piece_value(board[target]);
    if (see_count[other] == 0) {
        board[from] = capturer;
        return v;
    }
    int position[2];
    // The first capture is already played, so side's next attacker is entry 1.
    position[side] = 1;
    position[other] = 0;
    int lo = NO_SCORE, hi = v;
    int s = other;
    while (position[s] < see_count[s]) {
        select_least_attacker(s, position[s]);
        if (s == side) {
            v += piece_value(see_list[other][position[other] - 1].code);
            if (position[other] >= see_count[other] && v > lo) lo = v;
            if (v < hi) hi = v;
        } else {
            v -= piece_value(see_list[side][position[side] - 1].code);
            if (v > lo) lo = v;
            if (position[side] >= see_count[side] && v < hi) hi = v;
        }
        ++position[s];
        s = 1 - s;
    }
    board[from] = capturer;
    return lo < hi ? lo : hi;
}

void order_moves(Move* moves, int* scores, int* exchange, int count, int best) {
    const int mover = white_on_move ? 0 : 1;
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        if (m.captured != EMPTY) {
            int x = see_exchange(mover, m.target, m.from);
            // Written for captures only; a quiet move's entry keeps its old content.
            exchange[i] = x;
            // Captures that lose at most a little come before every quiet move.
            scores[i] = x >= -50 ? x + 50000 : x;
        } else {
            scores[i] = 0;
        }
    }

    if (follow_pv) {
        // Set again only if the pv move for this ply is in the list, so following ends once the
        // line is left.
        follow_pv = 0;
        const bool root_by_nodes = ply == 1 && iteration_depth >= 2;
        // Past about 100 million nodes the larger divisor keeps node counts small beside the pv
        // move's 1000000.
        const long divisor = nodes / 100 > 1000000 ? 1000 : 100;
        for (int i = 0; i < count; ++i) {
            const Move& m = moves[i];
            if (same_move(m, pv[1][ply])) {
                scores[i] = 1000000;
                follow_pv = 1;
            } else if (i == best) {
                scores[i] = 1000000;
            } else if (root_by_nodes) {
                scores[i] = static_cast<int>(root_nodes[i] / divisor);
            } else {
                scores[i] += history_term(m) + killer_bonus(m);
            }
        }
    } else {
        for (int i = 0; i < count; ++i) {
            // A best outside the list matches no index and changes nothing.
            if (i == best) scores[i] = 1000000;
            scores[i] += history_term(moves[i]) + killer_bonus(moves[i]);
        }
    }
}

}  // namespace tavik
