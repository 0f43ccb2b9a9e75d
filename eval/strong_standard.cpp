// The strong style's additions to the standard-chess evaluation: the mobility of the pieces
// and the attack on each king, both read from the squares each piece attacks, the bishop
// pair, rooks on open files and passed pawns.
#include "eval/eval.h"

namespace tavik {

namespace {

// Per safe square, by phase (opening, middlegame, endgame), with the count a piece is
// expected to reach subtracted, so that the sum stays near zero in a quiet position.
struct MobilityWeights {
    int knight, bishop, rook, queen;
};
constexpr MobilityWeights kMobility[3] = {{4, 2, 1, 0}, {4, 3, 2, 1}, {3, 3, 4, 2}};
constexpr int kExpected[4] = {4, 6, 6, 12};   // knight, bishop, rook, queen

// What one attacker adds to the attack on a king, per square next to it that it hits.
constexpr int kAttackUnits[4] = {2, 2, 3, 5};
constexpr int ATTACK_PENALTY_CAP = 500;

// The pair of bishops, and a rook on a file without pawns of its own side (more when the
// enemy's are gone too), by phase; the classic terms give a rook on such files little.
constexpr int kBishopPair[3] = {30, 30, 50};
constexpr int kRookHalfOpen[3] = {8, 10, 5};
constexpr int kRookOpen[3] = {10, 12, 5};

// A passed pawn by its rank from its own side (2 to 7), beyond what the classic terms give
// it; in the endgame also by how much nearer its own king stands to the square in front.
constexpr int kPassedMiddlegame[8] = {0, 0, 0, 3, 8, 15, 25, 40};
constexpr int kPassedEndgame[8] = {0, 0, 0, 5, 15, 30, 55, 90};
constexpr int kPassedKings[8] = {0, 0, 0, 0, 1, 2, 3, 5};

struct SideAttack {
    int mobility = 0;    // weighted, White's or Black's own
    int units = 0;       // the attack on the enemy king
    int attackers = 0;
    int bishops = 0;
    bool queen = false;
};

// One square a piece attacks: counted for mobility unless a piece of its own side stands
// there or an enemy pawn guards it, and for the attack when it is next to the enemy king.
template <bool WHITE>
void count_square(uint8_t what, int& safe, int& near_king) {
    using W = StrongWalk;
    near_king += (what & (WHITE ? W::BLACK_KING_ZONE : W::WHITE_KING_ZONE)) != 0;
    safe += (what & (WHITE ? W::WHITE_STANDS | W::BLACK_PAWN_GUARD : W::BLACK_STANDS | W::WHITE_PAWN_GUARD)) == 0;
}

// One piece's attacked squares: the safe ones for mobility, those next to the enemy king for
// the attack. A slider runs over the empty squares of a line and stops on the first other.
template <bool WHITE, bool SLIDES, int N>
void count_piece(int sq, int kind, const int* steps, int weight, const uint8_t* map, SideAttack& a) {
    int safe = 0, near_king = 0;
    for (int k = 0; k < N; ++k) {
        const int d = steps[k];
        int t = sq + d;
        int p = board[t];
        if constexpr (SLIDES) {
            while (p == EMPTY) {
                count_square<WHITE>(map[t], safe, near_king);
                t += d;
                p = board[t];
            }
        }
        if (p != FRAME) count_square<WHITE>(map[t], safe, near_king);
    }
    a.mobility += weight * (safe - kExpected[kind]);
    if (near_king) {
        ++a.attackers;
        a.units += kAttackUnits[kind] * near_king;
    }
}

// A passed pawn of the side, by its rank; in the endgame also by the kings' distances.
template <bool WHITE>
void count_passed(int sq, int phase, const PawnFiles& pf, SideAttack& a) {
    const int f = file_of[sq], r = rank_of[sq];
    const bool passed = WHITE ? pf.black_count[f] == 0 && r >= pf.black_highest[f - 1] && r >= pf.black_highest[f + 1]
                              : pf.white_count[f] == 0 && r <= pf.white_lowest[f - 1] && r <= pf.white_lowest[f + 1];
    if (!passed) return;
    const int own = WHITE ? r : 9 - r;
    if (phase != ENDGAME) {
        a.mobility += kPassedMiddlegame[own];
        return;
    }
    const int stop = WHITE ? sq + 12 : sq - 12;
    const int mine = WHITE ? white_king_square : black_king_square;
    const int theirs = WHITE ? black_king_square : white_king_square;
    a.mobility += kPassedEndgame[own] +
                  kPassedKings[own] * (4 * king_distance(theirs, stop) - 2 * king_distance(mine, stop));
}

// One side's pieces, kind by kind from the walk's lists.
template <bool WHITE>
void count_side(int phase, const PawnFiles& pf, const StrongWalk& walk, SideAttack& a) {
    constexpr int P = WHITE ? WP : BP, N = WHITE ? WN : BN, B = WHITE ? WB : BB, R = WHITE ? WR : BR,
                  Q = WHITE ? WQ : BQ;
    const MobilityWeights& w = kMobility[phase];
    const uint8_t* map = walk.map;
    for (int k = 0; k < walk.count[P]; ++k) count_passed<WHITE>(walk.squares[P][k], phase, pf, a);
    for (int k = 0; k < walk.count[N]; ++k)
        count_piece<WHITE, false, 8>(walk.squares[N][k], 0, KNIGHT_JUMPS, w.knight, map, a);
    a.bishops = walk.count[B];
    for (int k = 0; k < walk.count[B]; ++k)
        count_piece<WHITE, true, 4>(walk.squares[B][k], 1, BISHOP_LINES, w.bishop, map, a);
    for (int k = 0; k < walk.count[R]; ++k) {
        const int sq = walk.squares[R][k];
        count_piece<WHITE, true, 4>(sq, 2, ROOK_LINES, w.rook, map, a);
        const int f = file_of[sq];
        if ((WHITE ? pf.white_count[f] : pf.black_count[f]) == 0) {
            a.mobility += kRookHalfOpen[phase];
            if ((WHITE ? pf.black_count[f] : pf.white_count[f]) == 0) a.mobility += kRookOpen[phase];
        }
    }
    a.queen = walk.count[Q] > 0;
    for (int k = 0; k < walk.count[Q]; ++k)
        count_piece<WHITE, true, 8>(walk.squares[Q][k], 3, KING_STEPS, w.queen, map, a);
}

// A king is in danger only from two pieces or more, one of them the queen; the penalty grows
// with the square of the attack.
int attack_penalty(const SideAttack& a) {
    if (a.attackers < 2 || !a.queen) return 0;
    const int p = a.units * a.units / 4;
    return p < ATTACK_PENALTY_CAP ? p : ATTACK_PENALTY_CAP;
}

}  // namespace

int strong_standard_terms(int phase, const PawnFiles& pf, const StrongWalk& walk) {
    SideAttack white, black;
    count_side<true>(phase, pf, walk, white);
    count_side<false>(phase, pf, walk, black);
    int s = white.mobility - black.mobility;
    if (white.bishops >= 2) s += kBishopPair[phase];
    if (black.bishops >= 2) s -= kBishopPair[phase];
    if (phase != ENDGAME) s += attack_penalty(white) - attack_penalty(black);
    return s;
}

}  // namespace tavik
