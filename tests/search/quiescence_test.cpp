// The capture search at the leaves: stand pat, skipped captures, an exposed king.
#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

int quiesce(int alpha, int beta) {
    ply = 2;
    nodes = 1;
    captures_only = 1;
    int v = quiescence(alpha, beta, 10);
    captures_only = 0;
    ply = 0;
    return v;
}

bool in_quiescence_table() {
    int score = 0, move = 0;
    return qhash_probe(&score, &move) != TT_MISS;
}

TEST(Quiescence, WithoutCapturesReturnsTheEvaluationAndStoresNothing) {
    setup(NORMAL, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const int e = evaluate();
    EXPECT_EQ(quiesce(NO_SCORE, WIN_SCORE), e);
    EXPECT_FALSE(in_quiescence_table());
}

TEST(Quiescence, LosingCapturesAreNotSearched) {
    // Only the queen can take, and the pawn on c6 defends: nothing worth trying.
    setup(NORMAL, "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
    const int e = evaluate();
    EXPECT_EQ(quiesce(NO_SCORE, WIN_SCORE), e);
    EXPECT_EQ(qnodes, 0);
    EXPECT_FALSE(in_quiescence_table());
}

TEST(Quiescence, WinningCaptureIsSearchedAndStored) {
    setup(NORMAL, "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    const int e = evaluate();
    const int v = quiesce(NO_SCORE, WIN_SCORE);
    EXPECT_GT(v, e + 50);   // the free pawn
    EXPECT_EQ(qnodes, 1);
    int score = 0, move = 0;
    EXPECT_EQ(qhash_probe(&score, &move), TT_EXACT);
    EXPECT_EQ(score, v);
}

TEST(Quiescence, StandingPatAboveBetaIsALowerBound) {
    setup(NORMAL, "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    const int e = evaluate();
    EXPECT_EQ(quiesce(e - 100, e - 10), e);
    int score = 0, move = 0;
    EXPECT_EQ(qhash_probe(&score, &move), TT_LOWER);
    EXPECT_EQ(move, NO_MOVE_INDEX);
}

TEST(Quiescence, ExposedKingMeansTheLastMoveWasIllegal) {
    // White to move can take the black king: the move that led here was illegal.
    setup(NORMAL, "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(quiesce(NO_SCORE, WIN_SCORE), KING_TAKEN);
}

TEST(Quiescence, ResultIsStoredAgainstTheWindowItWasAskedFor) {
    // A lower bound in the table raises alpha; the knight trade searched after it does not
    // reach that bound. The result must be stored against the caller's window, not the raised
    // one: against the caller's alpha it is exact.
    setup(NORMAL, "4k3/8/2p5/3n4/8/4N3/8/4K3 w - - 0 1");
    const int s = evaluate();
    const int bound = s + 50;
    qhash_store(bound, NO_SCORE, bound, NO_MOVE_INDEX);
    EXPECT_EQ(quiesce(s - 100, s + 300), bound);
    EXPECT_EQ(qnodes, 2);   // the trade was searched
    int score = 0, move = 0;
    EXPECT_EQ(qhash_probe(&score, &move), TT_EXACT);
    EXPECT_EQ(score, bound);
}

// A variant and a style, and whether the strong drop variants' rule under test applies there.
struct StyleCase {
    const char* name;
    int variant;
    int style;
    bool applies;
};
const StyleCase kDropStyleCases[] = {
    {"CrazyhouseStrong", CRAZYHOUSE, STYLE_STRONG, true},
    {"BughouseStrong", BUGHOUSE, STYLE_STRONG, true},
    {"CrazyhouseClassic", CRAZYHOUSE, STYLE_CLASSIC, false},
};

// Checked at the leaf after a capture with check: the strong style in crazyhouse and bughouse
// searches every reply and finds the mate; elsewhere the side in check stands pat.
const StyleCase kCheckedLeafCases[] = {
    {"CrazyhouseStrong", CRAZYHOUSE, STYLE_STRONG, true},
    {"BughouseStrong", BUGHOUSE, STYLE_STRONG, true},
    {"CrazyhouseClassic", CRAZYHOUSE, STYLE_CLASSIC, false},
    {"NormalStrong", NORMAL, STYLE_STRONG, false},
};

TEST(Quiescence, CheckedSideStandsPatOnlyOutsideTheStrongDropVariants) {
    for (const auto& c : kCheckedLeafCases) {
        // The queen on g7, guarded by the pawn on f6, mates the king on h8.
        setup(c.variant, "7k/6Q1/5P2/8/8/8/8/K7 b - - 0 1");
        search_style = c.style;
        const int e = evaluate();
        const int v = quiesce(NO_SCORE, WIN_SCORE);
        search_style = STYLE_CLASSIC;
        if (c.applies) EXPECT_EQ(v, 2 - WIN_SCORE) << c.name;
        else EXPECT_EQ(v, e) << c.name;
    }
}

TEST(Quiescence, CheckedSideInTheStrongDropVariantsTakesItsBestReply) {
    // Only the king can take the unguarded queen; a quiet step would leave it on the board.
    setup(CRAZYHOUSE, "7k/6Q1/8/8/8/8/8/K7 b - - 0 1");
    search_style = STYLE_STRONG;
    const int e = evaluate();
    const int v = quiesce(NO_SCORE, WIN_SCORE);
    search_style = STYLE_CLASSIC;
    EXPECT_GT(v, e + 400);
    EXPECT_GT(qnodes, 0);
}

// Taking the queen gains it twice where captures fill the hand: the strong style in the drop
// variants searches the capture though the exchange alone, counted once, falls short of alpha.
TEST(Quiescence, CaptureIntoTheHandCountsTwiceAgainstTheMarginUnderTheStrongStyle) {
    for (const auto& c : kDropStyleCases) {
        setup(c.variant, "7k/8/8/8/8/8/q7/R6K w - - 0 1");
        search_style = c.style;
        const int e = evaluate();
        // The queen counts 450 in the exchange; the margin asks for 550 more than standing.
        const int v = quiesce(e + 700, WIN_SCORE);
        search_style = STYLE_CLASSIC;
        if (c.applies) EXPECT_GT(v, e + 700) << c.name;
        else EXPECT_EQ(v, e) << c.name;
    }
}

}  // namespace
