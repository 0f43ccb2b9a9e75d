// The strong style's fitted corrections to the standard-chess evaluation: material, piece
// squares, pawn structure and the king's shelter, weighed by the table in
// strong_normal_weights.cpp. The weights come from bench/fit_strong_normal, which fits them to
// positions scored by a reference engine; the features are counted here once, for the
// evaluation and for the fitting tool alike, so that the two can never disagree.
#include "eval/eval.h"

namespace tavik {

namespace {

// A piece's square seen from its own side, folded onto the queen's half of the board.
int folded_square(int sq, bool white) {
    const int f = file_of[sq], r = white ? rank_of[sq] : 9 - rank_of[sq];
    return (r - 1) * 4 + (f <= 4 ? f - 1 : 8 - f);
}

template <bool WHITE, class Out>
void count_pawns(const PawnFiles& pf, const StrongWalk& walk, Out& out) {
    constexpr int P = WHITE ? WP : BP, sign = WHITE ? 1 : -1, ahead = WHITE ? 12 : -12;
    const int* own = WHITE ? pf.white_count : pf.black_count;
    const int* enemy = WHITE ? pf.black_count : pf.white_count;
    for (int k = 0; k < walk.count[P]; ++k) {
        const int sq = walk.squares[P][k];
        const int f = file_of[sq], r = rank_of[sq], mine = WHITE ? r : 9 - r;
        out.add(FIT_PAWN_SQUARE + folded_square(sq, WHITE) - 4, sign);
        if (own[f - 1] == 0 && own[f + 1] == 0) out.add(FIT_ISOLATED, sign);
        const bool backward = WHITE ? pf.white_lowest[f - 1] > r && pf.white_lowest[f + 1] > r
                                    : pf.black_highest[f - 1] < r && pf.black_highest[f + 1] < r;
        if (backward) out.add(FIT_BACKWARD, sign);
        if (board[sq - 1] == P || board[sq + 1] == P) out.add(FIT_PHALANX, sign);
        if (board[sq - ahead - 1] == P || board[sq - ahead + 1] == P) out.add(FIT_SUPPORTED, sign);
        const bool passed = WHITE ? enemy[f] == 0 && r >= pf.black_highest[f - 1] && r >= pf.black_highest[f + 1]
                                  : enemy[f] == 0 && r <= pf.white_lowest[f - 1] && r <= pf.white_lowest[f + 1];
        if (passed) {
            out.add(FIT_PASSED + mine - 2, sign);
            if (board[sq + ahead] != EMPTY) out.add(FIT_PASSED_BLOCKED, sign);
        }
    }
    for (int f = 1; f <= 8; ++f)
        if (own[f] > 1) out.add(FIT_DOUBLED, sign * (own[f] - 1));
}

template <bool WHITE, class Out>
void count_king(int king, const PawnFiles& pf, Out& out) {
    if (!king) return;
    constexpr int P = WHITE ? WP : BP, sign = WHITE ? 1 : -1, ahead = WHITE ? 12 : -12;
    out.add(FIT_KING_SQUARE + folded_square(king, WHITE), sign);
    const int* own = WHITE ? pf.white_count : pf.black_count;
    int near = 0, far = 0, open = 0;
    for (int d = -1; d <= 1; ++d) {
        const int sq = king + d;
        if (board[sq] == FRAME) continue;
        near += board[sq + ahead] == P;
        far += board[sq + 2 * ahead] == P;
        open += own[file_of[sq]] == 0;
    }
    out.add(FIT_SHIELD_NEAR, sign * near);
    out.add(FIT_SHIELD_FAR, sign * far);
    out.add(FIT_KING_OPEN_FILES, sign * open);
}

// Every feature of the position, White's count minus Black's.
template <class Out>
void fitted_features(const PawnFiles& pf, const StrongWalk& walk, Out& out) {
    constexpr int kOfficers[4][2] = {{WN, BN}, {WB, BB}, {WR, BR}, {WQ, BQ}};
    out.add(FIT_MATERIAL, walk.count[WP] - walk.count[BP]);
    for (int kind = 0; kind < 4; ++kind) {
        const int w = kOfficers[kind][0], b = kOfficers[kind][1];
        out.add(FIT_MATERIAL + 1 + kind, walk.count[w] - walk.count[b]);
        const int squares = FIT_OFFICER_SQUARE + 32 * kind;
        for (int k = 0; k < walk.count[w]; ++k) out.add(squares + folded_square(walk.squares[w][k], true), 1);
        for (int k = 0; k < walk.count[b]; ++k) out.add(squares + folded_square(walk.squares[b][k], false), -1);
    }
    out.add(FIT_BISHOP_PAIR, (walk.count[WB] >= 2) - (walk.count[BB] >= 2));
    count_pawns<true>(pf, walk, out);
    count_pawns<false>(pf, walk, out);
    count_king<true>(white_king_square, pf, out);
    count_king<false>(black_king_square, pf, out);
}

struct WeightedSum {
    const int* weights;
    int sum = 0;
    void add(int feature, int count) { sum += weights[feature] * count; }
};

struct FeatureCounts {
    int* counts;
    void add(int feature, int count) { counts[feature] += count; }
};

}  // namespace

int strong_fitted_terms(int phase, const PawnFiles& pf, const StrongWalk& walk) {
    WeightedSum out{strong_normal_weights[phase]};
    fitted_features(pf, walk, out);
    return out.sum;
}

void strong_walk_of_position(PawnFiles& pf, StrongWalk& walk) {
    build_pawn_files(pf);
    for (int i = 1; i < PIECE_LIST_SIZE; ++i)
        if (piece_square[i]) walk.note(piece_square[i], board[piece_square[i]]);
}

void strong_fitted_features(const PawnFiles& pf, const StrongWalk& walk, int* counts) {
    for (int i = 0; i < FIT_TERMS; ++i) counts[i] = 0;
    FeatureCounts out{counts};
    fitted_features(pf, walk, out);
}

}  // namespace tavik
