// Tactical positions of standard chess solved at a fixed small depth. The winning moves were
// checked with an independent engine, which rates every other move far lower.
#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

struct TacticCase {
    const char* name;
    const char* fen;
    int depth;
    const char* move;
};

const TacticCase kTactics[] = {
    {"KnightForksKingAndRook", "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - 0 1", 4, "d5c7"},
    {"BlackKnightForksKingAndRook", "4k3/pp6/8/8/3n4/8/PP6/R3K3 b - - 0 1", 4, "d4c2"},
    {"QueenForksKingAndRook", "r5k1/6pp/8/8/8/8/5PPP/3Q2K1 w - - 0 1", 4, "d1d5"},
    {"RookSkewersKingAndQueen", "8/8/8/3k3q/8/8/8/R5K1 w - - 0 1", 4, "a1a5"},
    {"RookPinsQueenToKing", "4k3/pp6/4q3/8/8/8/PP4PP/3R1K2 w - - 0 1", 4, "d1e1"},
    {"PawnAttacksPinnedKnight", "4k3/pp3ppp/2n5/1B6/3P4/8/PP3PPP/4K3 w - - 0 1", 4, "d4d5"},
    {"BishopCheckUncoversRookOnQueen", "3q2k1/5pp1/8/8/8/3B4/5PPP/3R2K1 w - - 0 1", 4, "d3h7"},
    {"BackRankOverloadsTheQueen", "2r3k1/5ppp/8/8/1q6/8/1Q3PPP/2R3K1 w - - 0 1", 4, "c1c8"},
};

class Tactics : public ::testing::TestWithParam<TacticCase> {};

TEST_P(Tactics, AreSolvedAtAFixedDepth) {
    const TacticCase& c = GetParam();
    setup(NORMAL, c.fen);
    Move best = search(c.depth);
    EXPECT_EQ(coord(best), c.move);
    EXPECT_GT(root_score, 200);   // the side to move wins material
    EXPECT_TRUE(position_ok());   // every move was taken back
    EXPECT_EQ(ply, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, Tactics, ::testing::ValuesIn(kTactics),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
