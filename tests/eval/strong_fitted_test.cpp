// The strong style's fitted corrections in normal chess: the features count what they name,
// they mirror between the colours, and the weighted sum is what the evaluation adds.
#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

class StrongFittedEval : public EvalTest {
protected:
    void TearDown() override { select_eval_style(0); }

    static std::array<int, FIT_TERMS> features() {
        PawnFiles pf;
        StrongWalk walk;
        strong_walk_of_position(pf, walk);
        std::array<int, FIT_TERMS> counts{};
        strong_fitted_features(pf, walk, counts.data());
        return counts;
    }
};

const char* const kPlacements[] = {
    "6k1/5ppp/8/8/8/8/3Q1PPP/4RNK1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R",
    "r4rk1/ppp2ppp/2n5/3q4/3P2Q1/2N2N2/PP3PPP/R4RK1",
    "8/5k2/1P6/8/4p3/8/2K5/8",
    "2kr3r/ppp2p2/2n1b1p1/4P3/1P3B2/P1N5/2P2PPP/R4RK1",
};

TEST_F(StrongFittedEval, FeaturesChangeSignWithTheColours) {
    for (const char* placement : kPlacements) {
        setup(NORMAL, (std::string(placement) + " w - -").c_str());
        const auto white = features();
        setup(NORMAL, (colours_exchanged(placement) + " w - -").c_str());
        const auto black = features();
        for (int i = 0; i < FIT_TERMS; ++i) EXPECT_EQ(black[i], -white[i]) << placement << " feature " << i;
    }
}

struct Count {
    const char* fen;
    int feature;
    int expected;
};

// Each case counts one feature of a small position, White's minus Black's.
const Count kCounts[] = {
    {"4k3/8/8/8/8/8/8/RN2K3 w - -", FIT_MATERIAL + 3, 1},                  // a rook more
    {"4k3/8/8/8/8/8/8/RN2K3 w - -", FIT_MATERIAL + 1, 1},
    {"4k3/8/8/8/8/8/8/RN2K3 w - -", FIT_MATERIAL + 4, 0},
    {"4k3/8/8/8/8/8/8/1N2K3 w - -", FIT_OFFICER_SQUARE + 1, 1},            // b1 for White
    {"4k1n1/8/8/8/8/8/8/4K3 w - -", FIT_OFFICER_SQUARE + 1, -1},           // g8 folds onto b1
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", FIT_PAWN_SQUARE + 3, 1},               // e2 folds onto d2
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", FIT_KING_SQUARE + 3, 0},               // e1 and e8 cancel
    {"6k1/8/8/8/8/8/8/4K3 w - -", FIT_KING_SQUARE + 1, -1},                // g8 folds onto b1
    {"1K6/8/8/8/8/8/8/4k3 w - -", FIT_KING_SQUARE + 29, 1},                // b8 for White
    {"4k3/8/1P6/8/8/8/8/4K3 w - -", FIT_PASSED + 4, 1},                    // a passer on the sixth
    {"4k3/8/8/8/8/1p6/8/4K3 w - -", FIT_PASSED + 4, -1},                   // on Black's sixth
    {"4k3/8/1p6/8/8/1P6/8/4K3 w - -", FIT_PASSED + 1, 0},                  // facing pawns pass not
    {"4k3/1n6/1P6/8/8/8/8/4K3 w - -", FIT_PASSED_BLOCKED, 1},
    {"4k3/8/8/8/8/8/P1P5/4K3 w - -", FIT_ISOLATED, 2},
    {"4k3/8/8/8/8/8/PP6/4K3 w - -", FIT_ISOLATED, 0},
    {"4k3/8/8/8/8/1P6/P7/4K3 w - -", FIT_BACKWARD, 1},                     // a2 behind b3
    {"4k3/8/8/8/8/P7/P7/4K3 w - -", FIT_DOUBLED, 1},
    {"4k3/8/8/8/8/8/PP6/4K3 w - -", FIT_PHALANX, 2},
    {"4k3/8/8/8/8/1P6/P7/4K3 w - -", FIT_SUPPORTED, 1},
    {"4k3/8/8/8/8/8/8/2B1KB2 w - -", FIT_BISHOP_PAIR, 1},
    {"4k3/8/8/8/8/8/8/2B1KN2 w - -", FIT_BISHOP_PAIR, 0},
    {"4k3/pppppppp/8/8/8/8/5PPP/6K1 w - -", FIT_SHIELD_NEAR, 3 - 3},
    {"6k1/5p1p/6p1/8/8/8/5PPP/6K1 w - -", FIT_SHIELD_NEAR, 3 - 2},
    {"6k1/5p1p/6p1/8/8/8/5PPP/6K1 w - -", FIT_SHIELD_FAR, 0 - 1},
    {"6k1/5p1p/8/8/8/8/5PPP/6K1 w - -", FIT_KING_OPEN_FILES, 0 - 1},
};

TEST_F(StrongFittedEval, FeaturesCountWhatTheyName) {
    for (const Count& c : kCounts) {
        setup(NORMAL, c.fen);
        EXPECT_EQ(features()[c.feature], c.expected) << c.fen << " feature " << c.feature;
    }
}

// The corrections are the weights times the counts, in the phase the search judges in.
TEST_F(StrongFittedEval, TermsAreTheWeightedCounts) {
    for (const char* placement : kPlacements)
        for (int phase : {OPENING, MIDDLEGAME, ENDGAME}) {
            setup(NORMAL, (std::string(placement) + " w - -").c_str(), phase);
            const auto counts = features();
            int sum = 0;
            for (int i = 0; i < FIT_TERMS; ++i) sum += strong_normal_weights[phase][i] * counts[i];
            EXPECT_EQ(fitted_terms(phase), sum) << placement << " phase " << phase;
        }
}

// Normal chess under the strong style adds the corrections; the classic style does not.
TEST_F(StrongFittedEval, OnlyTheStrongStyleAddsTheCorrections) {
    for (const char* placement : kPlacements)
        for (int phase : {OPENING, MIDDLEGAME, ENDGAME}) {
            setup(NORMAL, (std::string(placement) + " w - -").c_str(), phase);
            const int classic = white_view();
            PawnFiles pf;
            StrongWalk walk;
            strong_walk_of_position(pf, walk);
            const int strong_terms = strong_standard_terms(phase, pf, walk);
            select_eval_style(1);
            EXPECT_EQ(white_view(), classic + strong_terms + fitted_terms(phase)) << placement << " phase " << phase;
            select_eval_style(0);
            EXPECT_EQ(white_view(), classic);
        }
}

}  // namespace
