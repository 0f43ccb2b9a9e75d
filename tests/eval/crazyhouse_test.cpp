// Crazyhouse and bughouse: hand scaling, king patterns and drop safety, pinned by hand.
#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

class CrazyhouseEval : public EvalTest {};

TEST_F(CrazyhouseEval, InitialPositionWithoutHandScalingScoresZero) {
    eval_hand_scaling = 0;
    for (int v : {CRAZYHOUSE, BUGHOUSE}) {
        setup(v, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        EXPECT_EQ(fresh_eval(), 0) << v;
    }
}

// Castled king behind f2 g2 h2 with a knight on f3 and a knight in hand, against the black
// king at home on g8 behind its pawns. Engine Black, White to move: White's tables shift by 1.
// Nf3 219, f2 126, g2 123, h2 116, f7 -151, g7 -146, h7 -131; kings 7 - (7 >> 1);
// Black has lost castling +30; patterns 0; hand 210.
TEST_F(CrazyhouseEval, QuietCastledPositionScoresItsTerms) {
    setup(CRAZYHOUSE, "6k1/5ppp/8/8/8/5N2/5PPP/6K1 w - -");
    white_castled = 1;
    hand_value[0] = 210;
    EXPECT_EQ(fresh_eval(), 400);
}

// A black knight on g2 backed by a bishop on h3 in front of the castled white king.
// Walk: Bf1 229, f2 113, Ng2 -275, h2 108, Bh3 -250, f7 -151, g7 -146, h7 -131 = -503;
// kings 7 - (7 >> 2) = 6; Black lost castling +30. Patterns: g2 not a pawn -35; e2 and g1
// moved +30 +20; e3 attacked with f2 a pawn +10; knight on g2 -20, attacked -40, Bf1 +10;
// bishop h3 -20, knight g2 -40, king on g1 -80.
TEST_F(CrazyhouseEval, KingPatternsAroundAnInvadedKing) {
    setup(CRAZYHOUSE, "6k1/5ppp/8/8/8/7b/5PnP/5BK1 w - -");
    white_castled = 1;
    move_count_at[E2] = 1;
    move_count_at[G1] = 1;
    EXPECT_EQ(fresh_eval(), -632);
    eval_king_patterns = 0;
    EXPECT_EQ(fresh_eval(), -632 + 165);

    // Without the bishop (-250 in the walk) only the white king attacks g2: neither the -40
    // nor the bishop pattern (-140) applies.
    eval_king_patterns = 1;
    setup(CRAZYHOUSE, "6k1/5ppp/8/8/8/8/5PnP/5BK1 w - -");
    white_castled = 1;
    move_count_at[E2] = 1;
    move_count_at[G1] = 1;
    EXPECT_EQ(fresh_eval(), -632 + 250 + 40 + 140);
}

// Engine White and White to move: Black's pieces and the white king use tables shifted by
// the black hand. Only the black queen on d4 (-60) and the white king on e1 (10) change:
// -(-60 >> s) + (10 >> s) is 70, 35, 17 for shifts 0, 1, 2.
struct ShiftCase {
    int variant;
    int black_hand;
    int shift_gain;   // score with scaling minus score without
};
const ShiftCase kShiftCases[] = {
    {CRAZYHOUSE, 0, 17 - 70},   {CRAZYHOUSE, 200, 17 - 70}, {CRAZYHOUSE, 201, 35 - 70},
    {CRAZYHOUSE, 699, 35 - 70}, {CRAZYHOUSE, 700, 0},       {CRAZYHOUSE, 1500, 0},
    {BUGHOUSE, 0, 35 - 70},     {BUGHOUSE, 699, 35 - 70},   {BUGHOUSE, 700, 0},
};

TEST_F(CrazyhouseEval, HandScalingShiftsTheTablesOfTheSideNotToMove) {
    engine_white = 1;
    for (const auto& c : kShiftCases) {
        setup(c.variant, "7k/8/8/8/3q4/8/8/4K3 w - -");
        hand_value[1] = -c.black_hand;
        eval_hand_scaling = 0;
        int plain = fresh_eval();
        eval_hand_scaling = 1;
        EXPECT_EQ(fresh_eval() - plain, c.shift_gain) << c.variant << " hand " << c.black_hand;
    }
}

// The engine's opponent to move: White's pieces and the black king shift by White's empty
// hand (2). Queen d5: -60 becomes -15; king h8 (Black's table, -100) becomes -25.
TEST_F(CrazyhouseEval, OpponentToMoveShiftsTheEnginesOpponentsTables) {
    engine_white = 1;
    setup(CRAZYHOUSE, "7k/8/8/3Q4/8/8/8/4K3 b - -");
    hand_value[0] = 0;
    eval_hand_scaling = 0;
    int plain = white_view();
    eval_hand_scaling = 1;
    EXPECT_EQ(white_view() - plain, 45 - 75);
}

// White king a1 against rooks b8 (attacking b1 and b2); black king h8 against rooks g1 and h1
// (attacking g8, g7 and h7): nW = 2, nB = 3.
struct SafetyCase {
    int white_hand, black_hand;
    int term;
};
const SafetyCase kSafetyCases[] = {
    {0, 0, 15 - 10},        // row 0 for both
    {1500, 99, 175 - 10},   // White's hand clamped to row 14, Black's 99 is row 0
    {99, 1500, 15 - 125},
    {350, 720, 40 - 75},
};

TEST_F(CrazyhouseEval, DropSafetyWeighsAttackedKingSquaresAgainstTheHand) {
    for (const auto& c : kSafetyCases) {
        setup(CRAZYHOUSE, "1r5k/8/8/8/8/8/8/K5RR w - -");
        hand_value[0] = c.white_hand;
        hand_value[1] = -c.black_hand;
        eval_drop_safety = 0;
        int without = fresh_eval();
        eval_drop_safety = 1;
        EXPECT_EQ(fresh_eval() - without, c.term) << c.white_hand << " " << c.black_hand;
    }
}

// A knight on a3 attacks b1 and, past the edge, a frame square next to the a1 king: only b1
// counts, so the term is row 0, column 0 minus row 0, column 1.
TEST_F(CrazyhouseEval, FrameSquaresNextToTheKingNeverCount) {
    setup(CRAZYHOUSE, "7k/8/8/8/8/n7/8/K7 w - -");
    eval_drop_safety = 0;
    int without = fresh_eval();
    eval_drop_safety = 1;
    EXPECT_EQ(fresh_eval() - without, -5 - 5);
}

// The strong style's drop danger around the white king on a1 (a2, b1, b2 and the knight
// squares b3, c2): a square the attacker's pieces reach counts 3 (1 when a defender covers it),
// an empty square nobody covers 1, and with a knight in hand each open knight square 2; the
// units times the hand's weight plus one (pawn 1, bishop 2, knight and rook 3, queen 5) times
// 8, at most 1000. The black king on h8 faces an empty hand.
struct DangerCase {
    const char* name;
    const char* fen;
    int term;   // White's view: the strong score minus the classic one
};
const DangerCase kDangerCases[] = {
    {"EmptyHand", "7k/8/8/8/8/8/8/K7 w - -", 0},
    {"KnightInHand", "7k/8/8/8/8/8/8/K7[n] w - -", -(3 + 4) * (3 + 1) * 8},
    {"PawnInHand", "7k/8/8/8/8/8/8/K7[p] w - -", -3 * (1 + 1) * 8},
    // Ra3 covers a2 and b3; the rook on b8 reaches b1 and b2.
    {"RookReachesCoverHelps", "1r5k/8/8/8/8/R7/8/K7[n] w - -", -(3 + 3 + 2) * (3 + 1) * 8},
    // The pawn on b3 reaches a2 only: a black pawn takes downwards.
    {"PawnReachesDownwards", "7k/8/8/8/8/1p6/8/K7[p] w - -", -(3 + 1 + 1) * (1 + 1) * 8},
    // The queen on h2 reaches a2 and b2 along the rank; the bishop on d4 covers b2.
    {"QueenReachesBishopCovers", "7k/8/8/8/3B4/8/7q/K7[b] w - -", -(3 + 1 + 1) * (2 + 1) * 8},
    {"CappedAtAThousand", "7k/8/8/8/8/8/8/K7[qqrrn] w - -", -1000},
    // A white hand against the black king in the same corner: the sign turns.
    {"AgainstBlack", "k7/8/8/8/8/8/8/7K[N] w - -", (3 + 4) * (3 + 1) * 8},
};

TEST_F(CrazyhouseEval, StrongStyleWeighsTheHandAgainstTheKingsSquares) {
    eval_hand_scaling = 0;   // the styles scale the tables differently
    for (const auto& c : kDangerCases)
        for (int v : {CRAZYHOUSE, BUGHOUSE}) {
            setup(v, c.fen);
            select_eval_style(0);
            const int classic = white_view();
            select_eval_style(1);
            EXPECT_EQ(white_view() - classic, c.term) << c.name << " " << v;
            select_eval_style(0);
        }
}

// A score cached under one style is never read back under the other.
TEST_F(CrazyhouseEval, SwitchingStyleForgetsCachedScores) {
    eval_hand_scaling = 0;
    setup(CRAZYHOUSE, "7k/8/8/8/8/8/8/K7[n] w - -");
    select_eval_style(0);
    const int classic = fresh_eval();
    EXPECT_EQ(evaluate(), classic);   // now from the cache
    select_eval_style(1);
    EXPECT_EQ(evaluate(), classic - (3 + 4) * (3 + 1) * 8);
    select_eval_style(0);
    EXPECT_EQ(evaluate(), classic);
}

// The strong style scales each side's tables by its own hand, so the score is the same for
// the side to move whichever side that is and whichever side the engine plays: the position
// and its colour mirror with the other side to move agree.
const char* const kMirrorPlacements[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R",
    "r1bq1rk1/ppp2ppp/2np1n2/4p3/2B1P3/3P1N2/PPP2PPP/RN1Q1RK1",
};

TEST_F(CrazyhouseEval, StrongStyleScoresTheMirrorAlikeForEitherEngineSide) {
    select_eval_style(1);
    for (const char* placement : kMirrorPlacements)
        for (int engine : {0, 1}) {
            engine_white = engine;
            setup(CRAZYHOUSE, (std::string(placement) + " w - -").c_str());
            const int white_to_move = fresh_eval();
            setup(CRAZYHOUSE, (colours_exchanged(placement) + " b - -").c_str());
            EXPECT_EQ(fresh_eval(), white_to_move) << placement << " engine " << engine;
            setup(CRAZYHOUSE, (std::string(placement) + " b - -").c_str());
            const int black_to_move = fresh_eval();
            setup(CRAZYHOUSE, (colours_exchanged(placement) + " w - -").c_str());
            EXPECT_EQ(fresh_eval(), black_to_move) << placement << " engine " << engine;
            // Only the side to move differs: the value is one number seen from either side.
            EXPECT_EQ(black_to_move, -white_to_move) << placement << " engine " << engine;
        }
    select_eval_style(0);
}

// A piece in front of an unmoved d- or e-pawn: the score with the pawn's home square marked
// as moved differs by the blocked-centre weight of the variant and phase alone (e2 and e7 stay
// unmoved, so no crazyhouse pattern reads d2 or d7).
struct BlockedCase {
    int variant;
    int phase;
    int weight;
};
const BlockedCase kBlockedCases[] = {
    {CRAZYHOUSE, OPENING, 15}, {BUGHOUSE, OPENING, 15}, {NORMAL, OPENING, 7},
    {NORMAL, MIDDLEGAME, 5},   {NORMAL, ENDGAME, 0},
};

TEST_F(CrazyhouseEval, BlockedCentreWeighsByVariantAndPhase) {
    for (const auto& c : kBlockedCases) {
        setup(c.variant, "4k3/3p4/3b4/8/8/3N4/3P4/4K3 w - -", c.phase);
        int blocked = fresh_eval();
        move_count_at[D2] = 1;
        EXPECT_EQ(fresh_eval() - blocked, c.weight) << c.variant << " " << c.phase << " white";
        move_count_at[D7] = 1;
        EXPECT_EQ(fresh_eval() - blocked, 0) << c.variant << " " << c.phase << " both";
    }
}

}  // namespace
