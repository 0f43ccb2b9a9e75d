// The strong search style: mates with their exact scores, tactics, the rules of positions
// without moves, and the classic search left as it was by a strong search in between.
#include <string>

#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

struct StyleGuard {
    StyleGuard() { search_style = STYLE_STRONG; }
    ~StyleGuard() { search_style = STYLE_CLASSIC; }
};

struct StrongCase {
    const char* name;
    int variant;
    int giveaway;
    const char* fen;
    int depth;
    const char* move;
    int score;   // the exact score, or 0 when only a clear gain (above 200) is asked for
    const char* also = nullptr;   // a second move that wins as fast, where there is one
};

// Mates and first moves checked with an independent engine; the quiet mating moves are the
// ones late-move pruning and the null move are most likely to lose.
const StrongCase kCases[] = {
    {"BackRankInOne", NORMAL, 0, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "a1a8", 999998},
    {"SmotheredInOne", NORMAL, 0, "r5rk/6pp/7N/8/8/1Q6/8/6K1 w - - 0 1", 2, "h6f7", 999998},
    {"QueenSacrificeInTwo", NORMAL, 0, "r1bq2r1/b4pk1/p1pp1p2/1p2pP2/1P2P1PB/3P4/1PPQ2P1/R3K2R w - - 0 1", 6,
     "d2h6", 999996},
    {"BlackMatesInTwo", NORMAL, 0, "3r2k1/5ppp/8/8/8/5N2/5PPP/3R2K1 b - - 0 1", 6, "d8d1", 999996},
    {"TripledRooksInThree", NORMAL, 0, "2rr2k1/5ppp/8/8/8/4R3/4RPPP/4R1K1 w - - 0 1", 8, "e3e8", 999994},
    {"QuietQueenMoveInThree", NORMAL, 0, "6k1/6pp/8/8/8/8/1Q3PPP/1R4K1 w - - 0 1", 9, "b2a2", 999994},
    {"KnightFork", NORMAL, 0, "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - 0 1", 7, "d5c7", 0},
    {"RookSkewer", NORMAL, 0, "8/8/8/3k3q/8/8/8/R5K1 w - - 0 1", 7, "a1a5", 0},
    {"BackRankOverload", NORMAL, 0, "2r3k1/5ppp/8/8/1q6/8/1Q3PPP/2R3K1 w - - 0 1", 7, "c1c8", 0},
    // Drops: a knight from the hand smothers the cornered king.
    {"CrazyhouseSmotheredDrop", CRAZYHOUSE, 0, "6rk/6pp/8/8/8/8/8/6K1[N] w - - 0 1", 4, "N@f7", 999998},
    {"BughouseSmotheredDrop", BUGHOUSE, 0, "6rk/6pp/8/8/8/8/8/6K1[N] w - - 0 1", 4, "N@f7", 999998},
    {"SuicideBlocksTheRicherSide", SUICIDE, 0, "4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1", 8, "h5h4", 999998},
    // The bishop given away on h6 starts a forced win (the independent engine's move as well);
    // the pawn's step to f6 wins in as many moves by the independent engine.
    {"SuicideBishopSacrificeWins", SUICIDE, 0, "1r1k2n1/1p3ppr/2p5/p4P2/8/P7/2N1K1P1/R1B5 w - - 1 19", 16,
     "c1h6", 999983, "f5f6"},
    // In giveaway the side without a move wins: the king walks to let its last pawn be taken.
    // The king reaches g5 as fast through e7 as through f7, and the independent engine gives both
    // the same win in four.
    {"GiveawayWinsInFour", SUICIDE, 1, "4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1", 9, "e8f7", 999991, "e8e7"},
    // Wins through pieces offered up, each the only win of its length by the independent engine:
    // reduced as a quiet move is, the offers were missed.
    {"GiveawayRookOfferedAfterThePromotion", SUICIDE, 1, "8/2P3n1/8/8/4k3/8/8/4r3 b - - 0 34", 9, "e1d1", 999991},
    {"GiveawayPawnOfferedFirst", SUICIDE, 1, "1r6/7p/8/6P1/2p5/8/p3N1K1/8 w - - 0 39", 13, "g5g6", 999987},
    // Losers: wins through a chain of forced single captures that run past the nominal depth,
    // seen only because a node with one move costs no depth.
    {"LosersKingWalksIntoTheForcedLine", LOSERS, 0, "1R2kb2/8/r3p3/8/5p2/8/1PPPPK2/2BQ1B2 b - - 0 15", 6,
     "e8d7", 999991},
    {"LosersKnightOfferedFirst", LOSERS, 0, "1n3bnr/r3p1pp/8/8/1p6/4kb2/2P4P/1N3K2 w - - 0 17", 6, "b1d2",
     999993},
    // The king's quiet step that sheds the rook two moves later: pruned against the static value
    // (futility, reverse futility), it was missed.
    {"LosersQuietKingStepBeforeTheOffer", LOSERS, 0, "4k3/2R2p2/3p3r/8/1P6/6P1/4B3/1N2K1N1 b - - 0 18", 6,
     "e8d8", 999993},
    // Every black move takes something, and only the queen's capture of the pawn on f4, the least
    // of the victims, wins (the independent engine finds the same single win). Searched to full
    // depth, the late captures of such nodes kept the win past depth 10.
    {"LosersQueenTakesThePawnAndIsGivenAway", LOSERS, 0, "2b1k1n1/2pN2p1/1p3q2/8/5P2/8/R2B1PPR/4KB2 b - - 0 15",
     9, "f6f4", 0},
};

class Strong : public ::testing::TestWithParam<StrongCase> {};

TEST_P(Strong, FindsTheMoveAndItsScore) {
    const StrongCase& c = GetParam();
    StyleGuard strong;
    setup(c.variant, c.fen);
    giveaway_mode = c.giveaway;
    const std::string best = coord(search(c.depth));
    EXPECT_TRUE(best == c.move || (c.also && best == c.also)) << "played " << best;
    if (c.score) EXPECT_EQ(root_score, c.score);
    else EXPECT_GT(root_score, 200);
    EXPECT_TRUE(position_ok());   // every move and every pass was taken back
    EXPECT_EQ(ply, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, Strong, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After b2xc3 the queen dropped on g2 mates behind the bishop on b7; only f2-f3 stops it. At
// depth 1 that drop lies past the horizon, where only the leaf's quiet checks reach it.
struct LeafCheckCase {
    const char* name;
    int variant;
};
const LeafCheckCase kLeafCheckCases[] = {{"Crazyhouse", CRAZYHOUSE}, {"Bughouse", BUGHOUSE}};

class StrongLeaf : public ::testing::TestWithParam<LeafCheckCase> {};

TEST_P(StrongLeaf, SeesTheDropMateBehindTheCapture) {
    StyleGuard strong;
    setup(GetParam().variant, "7k/1b4pp/8/8/8/2r3P1/1P3P1P/5RK1[q] w - - 0 1");
    EXPECT_EQ(coord(search(1)), "f2f3");
    EXPECT_GT(root_score, -MATE_BOUND);
    EXPECT_TRUE(position_ok());
    EXPECT_EQ(ply, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, StrongLeaf, ::testing::ValuesIn(kLeafCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Strong, SearchesFewerNodesThanTheClassicSearchAtTheSameDepth) {
    const char* fen = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1";
    setup(NORMAL, fen);
    search(6);
    const long classic_nodes = nodes;
    StyleGuard strong;
    setup(NORMAL, fen);
    search(6);
    EXPECT_LT(nodes * 4, classic_nodes);
}

TEST(Strong, LeavesTheClassicSearchAsItWas) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    setup(CRAZYHOUSE, fen);
    const std::string first = coord(search(4));
    const long first_nodes = nodes;
    {
        StyleGuard strong;
        setup(CRAZYHOUSE, fen);
        search(7);
    }
    setup(CRAZYHOUSE, fen);
    EXPECT_EQ(coord(search(4)), first);
    EXPECT_EQ(nodes, first_nodes);
}

}  // namespace
