// Suicide and losers: mobility, the pawn front test, bishop scaling, the losers material rule.
#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

struct ScoreCase {
    const char* name;
    const char* fen;
    int expected;   // White's point of view
};

const ScoreCase kSuicide[] = {
    // material 150; Nb1 -10 + 4*3; Ke1 -5 + 4*4; Pe2 5 + 8, front test (black pawn d4 in
    // reach) -30, backward and isolated -8 -12 -5 -8, no pawn to the a-side -20 = -70;
    // Pd4 mirrored with its own front test +30 = 50; Ke8 -(-5 + 4*5).
    {"front_test_both_sides", "4k3/8/8/8/3p4/8/4P3/1N2K3 w - -", 128},
    // material 15; Ke1 11; Pe2: d3 attacked once (bishop b5) -30, passed +30 = -40;
    // Bb5 -(7 + 4*6); Ke8 -15.
    {"front_test_single_attacker", "4k3/8/8/1b6/8/8/4P3/4K3 w - -", -60},
    // A rook on d8 makes two attackers of d3: no -30. material -135; Pe2 -10; Bb5 -31;
    // Rd8 -(-10 + 4*10); Ke8 -(-5 + 4*4).
    {"front_test_two_attackers", "3rk3/8/8/1b6/8/8/4P3/4K3 w - -", -206},
    // Opposite single-coloured bishops, 4 pieces: 14 * 4 / 32 truncates to 1.
    {"bishop_scaling", "k7/8/8/8/8/8/8/K1B4b w - -", 1},
    // The same with colours exchanged: -14 * 4 / 32 truncates towards zero.
    {"bishop_scaling_negative", "K7/8/8/8/8/8/8/k1b4B w - -", -1},
    // White's bishops on both colours: no scaling (Bd1 adds 18).
    {"bishops_on_both_colours", "k7/8/8/8/8/8/8/K1BB3b w - -", 32},
    // Black without a bishop: no scaling.
    {"one_side_without_bishops", "k7/8/8/8/8/8/8/K1B5 w - -", 18},
    // King tables halved: d2 (5) gives 2, a1 (-20) gives -10; K8 8 and 3.
    {"king_tables_halved", "8/8/8/8/8/8/3K4/k7 w - -", 2 + 32 - (-10 + 12)},
};

const ScoreCase kLosers[] = {
    // Nb1 2*-15 + 4*3; Ke1 4; Pe2 5 + 4 + 0, backward, isolated, open -8 -12 -5 -8, -5 = -29;
    // Pd7 mirrored 29; Ke8 -4; material 320.
    {"knight_and_pawns", "4k3/3p4/8/8/8/8/4P3/1N2K3 w - -", 302},
    // Eleven pawns: the kings' table values count, against their own side (-30 - 30).
    // White pawns 16, black pawns -13, Kd3 5, Ke8 -3, material 80.
    {"many_pieces_king_tables", "4k3/ppppp3/8/8/8/3K4/PPPPPP2/8 w - -", 25},
    // White has nothing but the king: won for White, whatever else stands.
    {"white_bare_king", "4k3/pppp4/8/8/8/8/8/4K3 w - -", 1000000},
    {"black_bare_king", "4k3/8/8/8/8/8/PPPP4/4K3 w - -", -1000000},
};

class SuicideLosersEval : public EvalTest {};

TEST_F(SuicideLosersEval, SuicideScoresMatchTheTermsWorkedOutByHand) {
    for (const auto& c : kSuicide) {
        setup(SUICIDE, c.fen);
        EXPECT_EQ(fresh_eval(), c.expected) << c.name;
        white_on_move = 0;
        EXPECT_EQ(fresh_eval(), -c.expected) << c.name << " with Black to move";
    }
}

TEST_F(SuicideLosersEval, LosersScoresMatchTheTermsWorkedOutByHand) {
    for (const auto& c : kLosers) {
        setup(LOSERS, c.fen);
        EXPECT_EQ(fresh_eval(), c.expected) << c.name;
        white_on_move = 0;
        EXPECT_EQ(fresh_eval(), -c.expected) << c.name << " with Black to move";
    }
}

// The knight-and-pawns position scores -18 besides its material; the material term depends
// on the balance and on the side the engine plays.
struct MaterialCase {
    int material;
    int engine_white;
    int expected;
};
const MaterialCase kMaterialCases[] = {
    {1000, 1, -18 + 800}, {1500, 1, -18 + 300}, {1000, 0, -18 + 1000}, {1500, 0, -18 + 1500},
    {-1000, 0, -18 - 800}, {-1000, 1, -18 - 1000}, {900, 1, -18 + 900},
};

TEST_F(SuicideLosersEval, LosersMaterialRuleDependsOnTheEnginesSide) {
    for (const auto& c : kMaterialCases) {
        setup(LOSERS, "4k3/3p4/8/8/8/8/4P3/1N2K3 w - -");
        material = c.material;
        engine_white = c.engine_white;
        EXPECT_EQ(fresh_eval(), c.expected) << c.material << " engine white " << c.engine_white;
    }
}

// With a passed pawn of its own the engine keeps its material.
TEST_F(SuicideLosersEval, LosersMaterialRuleSparesASideWithAPassedPawn) {
    setup(LOSERS, "4k3/p7/8/8/8/8/4P3/1N2K3 w - -");
    material = 1000;
    engine_white = 0;
    int engine_black = fresh_eval();
    engine_white = 1;
    EXPECT_EQ(fresh_eval(), engine_black);
}

TEST_F(SuicideLosersEval, LosersCacheIgnoresTheEnginesSide) {
    setup(LOSERS, "4k3/3p4/8/8/8/8/4P3/1N2K3 w - -");
    material = 1000;
    engine_white = 1;
    EXPECT_EQ(fresh_eval(), 782);
    engine_white = 0;
    EXPECT_EQ(evaluate(), 782);
}

TEST_F(SuicideLosersEval, LosersGameOverScoreIsCached) {
    setup(LOSERS, "4k3/pppp4/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(fresh_eval(), 1000000);
    long hits = ecache_hits;
    EXPECT_EQ(evaluate(), 1000000);
    EXPECT_EQ(ecache_hits, hits + 1);
}

}  // namespace
