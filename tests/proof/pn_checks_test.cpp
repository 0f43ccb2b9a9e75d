// Mates by checks and drops in crazyhouse and bughouse: the proof that finds one for the side
// to move, the probe of the opponent's mate after a move, and the move loop of the strong style,
// which plays the one and searches again without a move that allows the other.
#include <gtest/gtest.h>

#include <string>

#include "tests/proof/proof_fixture.h"

using namespace tavik;
using namespace proof_test;

namespace {

struct StyleGuard {
    explicit StyleGuard(int style = STYLE_STRONG) { search_style = style; }
    ~StyleGuard() { search_style = STYLE_CLASSIC; }
};

// Game positions. Each mate is the quickest of its position by an independent engine, which
// plays the same first move; the pawn capture's line was checked move by move with it. The
// alpha-beta search needs depth 5 to 8 to see them.
constexpr const char* QUEEN_DROP_IN_FOUR = "r2q1rk1/pp2Pppp/8/8/2PPb3/3BP2P/PPp3P1/R1B1K1NR[NNNPPqb] b - - 0 22";
constexpr const char* PAWN_DROP_IN_FIVE = "r1b2q1r/pp1pkNQ1/4p1p1/4p3/n3P3/1N2rP2/PPPBPPP1/R3KBN1[Pbp] w Q - 1 28";
constexpr const char* QUEEN_DROP_IN_FIVE = "r1b3k1/ppP3p1/8/4pp2/5b2/4pK2/PPQ3Pp/RN1R4[QRBBnnnppppp] w - - 0 41";
constexpr const char* PAWN_TAKES_IN_SIX = "r5rk/ppp2ppp/5B2/6P1/1N4bP/2P1Pn1p/PPP2PN1/R1B2KR1[QQNbp] b - - 2 18";

struct MateCase {
    const char* name;
    int variant;
    const char* fen;
    const char* move;
    int moves;   // of the mating side, the last one mating
};

const MateCase kMates[] = {
    {"QueenDropInFour", CRAZYHOUSE, QUEEN_DROP_IN_FOUR, "q@d1", 4},
    {"PawnDropInFive", CRAZYHOUSE, PAWN_DROP_IN_FIVE, "P@f6", 5},
    {"QueenDropInFive", CRAZYHOUSE, QUEEN_DROP_IN_FIVE, "Q@e8", 5},
    {"PawnTakesThenDropsInSix", CRAZYHOUSE, PAWN_TAKES_IN_SIX, "h3g2", 6},
    // Nothing in these lines is captured into a hand: bughouse mates the same way.
    {"BughouseQueenDropInFour", BUGHOUSE, QUEEN_DROP_IN_FOUR, "q@d1", 4},
};

class MateByChecks : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateByChecks, ProvesTheMateWithItsLength) {
    const MateCase& c = GetParam();
    setup(c.variant, c.fen);
    const uint32_t key = position_key;
    testing::internal::CaptureStdout();
    const bool mated = pn_mate_move(1000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mated);
    EXPECT_EQ(coord(pn_move), c.move);
    EXPECT_EQ(pn_move_score, WIN_SCORE - 2 * c.moves);
    EXPECT_EQ(pn_decided, 1);
    EXPECT_NE(out.find("tellics kibitz Forced win!\n"), std::string::npos) << out;
    // The tree is gone and the ordinary rules are back.
    EXPECT_EQ(pn_checks_only, 0);
    EXPECT_EQ(pn_pool_used, 0u);
    EXPECT_EQ(position_key, key);
    EXPECT_TRUE(position_ok());
}

INSTANTIATE_TEST_SUITE_P(Positions, MateByChecks, ::testing::ValuesIn(kMates),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoMateCase {
    const char* name;
    const char* fen;
};

const NoMateCase kNoMates[] = {
    {"NoCheckAtAll", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1"},
    // Knight drops check the king but it always has a square.
    {"LoneKnightChecks", "6k1/5ppp/8/8/8/8/5PPP/6K1[N] w - - 0 1"},
};

class NoMateByChecks : public ::testing::TestWithParam<NoMateCase> {};

// A disproof is only the want of a mate by checks, no loss: nothing of it reaches the hash table.
TEST_P(NoMateByChecks, IsDisprovedAndLeavesTheTableAlone) {
    setup(CRAZYHOUSE, GetParam().fen);
    testing::internal::CaptureStdout();
    const bool mated = pn_mate_move(1000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(mated);
    EXPECT_EQ(pn_move.target, 0);
    EXPECT_EQ(pn_move_score, 0);
    EXPECT_EQ(pn_decided, 0);
    EXPECT_EQ(pn_tt_stores, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(pn_checks_only, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, NoMateByChecks, ::testing::ValuesIn(kNoMates),
                         [](const auto& info) { return std::string(info.param.name); });

struct EvasionCase {
    const char* name;
    const char* fen;   // White to move, in check
};

const EvasionCase kEvasions[] = {
    {"RookFromAfarWithDropsBetween", "4r1k1/8/8/8/8/8/8/4K3[NBRQP] w - - 0 1"},
    {"BishopFromAfar", "6k1/8/8/8/1b6/8/8/4K3[NP] w - - 0 1"},
    {"DoubleCheck", "4r1k1/8/8/8/8/3n4/8/4K3[NBRQP] w - - 0 1"},
    {"KnightCheck", "6k1/8/8/8/8/3n4/8/4K3[Q] w - - 0 1"},
    {"QueenNextToTheKing", "6k1/8/8/8/8/8/3q4/4K3[N] w - - 0 1"},
    {"PawnTakenEnPassant", "6k1/8/8/3pP3/4K3/8/8/8[Q] w - d6 0 1"},
    {"CheckerTakenWithPromotion", "6kr/6P1/8/8/8/8/8/7K[B] w - - 0 1"},
};

class CheckEvasions : public ::testing::TestWithParam<EvasionCase> {};

// Under checks only a side in check generates the answers to the check alone: the defender's
// leaf numbers and children are those of every legal move.
TEST_P(CheckEvasions, AreEveryLegalMove) {
    setup(CRAZYHOUSE, GetParam().fen);
    ASSERT_TRUE(side_in_check());
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    const int legal = count_legal_moves(list, gen_count, 1);
    ASSERT_GT(legal, 0);
    pn_checks_only = 1;
    root_side_black = white_on_move ? 1 : 0;   // the side to move defends
    ASSERT_TRUE(pn_allocate());
    pn_evaluate_node(pn_root);
    pn_set_numbers(pn_root);
    EXPECT_EQ(pn_root->proof, legal);
    EXPECT_EQ(pn_root->disproof, 1);
    pn_expand(pn_root);
    EXPECT_EQ(pn_root->child_count, legal);
    pn_release();
    pn_checks_only = 0;
    root_side_black = 0;
    EXPECT_TRUE(position_ok());
}

INSTANTIATE_TEST_SUITE_P(Positions, CheckEvasions, ::testing::ValuesIn(kEvasions),
                         [](const auto& info) { return std::string(info.param.name); });

// The knight dropped on e3 looks safe, but White mates in three (N@f7+, Qa4+, Qb5, by the
// independent engine); the check of c5's knight from a5 holds.
constexpr const char* KNIGHT_DROP_ALLOWS = "r1b1R3/ppp1n3/3k2p1/b1Npp3/1PP4q/P2P4/1P3PPP/R2QK2R[Nbbnpp] b KQ - 0 23";

struct AfterCase {
    const char* name;
    int variant;
    const char* fen;
    const char* move;
    bool allows;
};

const AfterCase kAfter[] = {
    {"KnightDropAllowsMate", CRAZYHOUSE, KNIGHT_DROP_ALLOWS, "n@e3", true},
    {"BishopCheckHolds", CRAZYHOUSE, KNIGHT_DROP_ALLOWS, "a5b4", false},
    {"BughouseKnightDropAllowsMate", BUGHOUSE, KNIGHT_DROP_ALLOWS, "n@e3", true},
    // Rxf8 wins the queen, and in crazyhouse the queen in Black's hand is no help: Qxf8+ mates
    // in six. In bughouse the queen goes to the partner, and White has nothing to mate with.
    {"QueenCaptureAllowsMate", CRAZYHOUSE, "1r1krQ2/pBn1p1rp/4p3/2P5/1pn4B/4BQ2/PPP3PP/5RK1[Bqnnpppp] b - - 0 45",
     "e8f8", true},
};

class MateAfter : public ::testing::TestWithParam<AfterCase> {};

TEST_P(MateAfter, FindsTheOpponentsMateAfterTheMove) {
    const AfterCase& c = GetParam();
    setup(c.variant, c.fen);
    const uint32_t key = position_key;
    const Move m = search_test::find_move(c.move);
    ASSERT_NE(m.target, 0) << c.move;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pn_mate_after(m, 1000), c.allows);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(position_key, key);
    EXPECT_TRUE(position_ok());
    EXPECT_EQ(ply, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, MateAfter, ::testing::ValuesIn(kAfter),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole move at a fixed depth too shallow for the alpha-beta search to see the mate.
class MoveLoop : public ::testing::Test {
protected:
    void TearDown() override {
        max_depth = 40;
        fixed_time = 0;
        opening_plies = 0;
        search_style = STYLE_CLASSIC;
        variant = NORMAL;
        set_material_table(NORMAL);
    }
    Move play(int style, int v, const char* fen, int depth) {
        setup(v, fen);
        search_style = style;
        max_depth = depth;
        fixed_time = 100000;
        opening_plies = 50;   // no book
        ply = 0;
        testing::internal::CaptureStdout();
        const Move m = find_best_move();
        output = testing::internal::GetCapturedStdout();
        return m;
    }
    std::string output;
};

struct LoopCase {
    const char* name;
    int style;
    int variant;
    const char* fen;
    int depth;
    const char* move;   // the move played
    int decided;        // by the proof stage
};

const LoopCase kLoop[] = {
    {"StrongCrazyhousePlaysTheProof", STYLE_STRONG, CRAZYHOUSE, QUEEN_DROP_IN_FOUR, 3, "q@d1", 1},
    {"StrongBughousePlaysTheProof", STYLE_STRONG, BUGHOUSE, QUEEN_DROP_IN_FOUR, 3, "q@d1", 1},
    {"StrongCrazyhousePlaysTheLongerProof", STYLE_STRONG, CRAZYHOUSE, PAWN_TAKES_IN_SIX, 4, "h3g2", 1},
    // The classic style and normal chess keep to the alpha-beta search, which finds no mate
    // here at this depth.
    {"ClassicCrazyhouseSearches", STYLE_CLASSIC, CRAZYHOUSE, PAWN_TAKES_IN_SIX, 4, nullptr, 0},
    {"StrongNormalSearches", STYLE_STRONG, NORMAL, "2rr2k1/5ppp/8/8/8/4R3/4RPPP/4R1K1 w - - 0 1", 1, nullptr, 0},
};

class MoveLoopCases : public MoveLoop, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MoveLoopCases, PlaysTheProvedMateOnlyUnderTheStrongStyleWithDrops) {
    const LoopCase& c = GetParam();
    const Move m = play(c.style, c.variant, c.fen, c.depth);
    EXPECT_EQ(pn_decided, c.decided) << output;
    if (c.move) {
        EXPECT_EQ(coord(m), c.move) << output;
    } else {
        EXPECT_NE(m.target, 0);
        EXPECT_LT(root_score, MATE_BOUND);
    }
    EXPECT_TRUE(position_ok());
}

INSTANTIATE_TEST_SUITE_P(Positions, MoveLoopCases, ::testing::ValuesIn(kLoop),
                         [](const auto& info) { return std::string(info.param.name); });

struct AvoidCase {
    const char* name;
    int variant;
    int depth;   // at which the alpha-beta search alone chooses the knight drop
};

const AvoidCase kAvoid[] = {{"Crazyhouse", CRAZYHOUSE, 3}, {"Bughouse", BUGHOUSE, 1}};

class AvoidsTheMate : public MoveLoop, public ::testing::WithParamInterface<AvoidCase> {};

// The move loop finds the mate the knight drop allows and searches again without it.
TEST_P(AvoidsTheMate, SearchesAgainWithoutTheMoveThatAllowsIt) {
    const AvoidCase& c = GetParam();
    setup(c.variant, KNIGHT_DROP_ALLOWS);
    {
        StyleGuard strong;
        EXPECT_EQ(coord(search_test::search(c.depth)), "n@e3");
    }
    const Move m = play(STYLE_STRONG, c.variant, KNIGHT_DROP_ALLOWS, c.depth);
    EXPECT_NE(m.target, 0);
    EXPECT_NE(coord(m), "n@e3") << output;
    EXPECT_EQ(pn_decided, 0);
    ply = 1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pn_mate_after(m, 1000)) << coord(m);
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(Variants, AvoidsTheMate, ::testing::ValuesIn(kAvoid),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
