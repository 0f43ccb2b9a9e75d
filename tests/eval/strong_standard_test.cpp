// The strong style's standard-chess terms (mobility, king attack, bishop pair, rook files,
// passed pawns): they mirror between the colours, each rewards what it names, and the classic
// evaluation goes without them.
#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

class StrongStandardEval : public EvalTest {
protected:
    void TearDown() override { select_eval_style(0); }

    // The terms as the evaluation adds them, from a walk over the piece list like its own.
    static int terms(int phase) {
        PawnFiles pf;
        build_pawn_files(pf);
        StrongWalk walk;
        for (int i = 1; i < PIECE_LIST_SIZE; ++i)
            if (piece_square[i]) walk.note(piece_square[i], board[piece_square[i]]);
        return strong_standard_terms(phase, pf, walk);
    }
};

const char* const kPlacements[] = {
    "6k1/5ppp/8/8/8/8/3Q1PPP/4RNK1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R",
    "r4rk1/ppp2ppp/2n5/3q4/3P2Q1/2N2N2/PP3PPP/R4RK1",
    "6k1/5p1p/6pQ/6N1/8/8/5PPP/2r3K1",
    "8/5k2/1P6/8/4p3/8/2K5/8",
};

TEST_F(StrongStandardEval, TermsChangeSignWithTheColours) {
    for (const char* placement : kPlacements)
        for (int phase : {OPENING, MIDDLEGAME, ENDGAME}) {
            setup(NORMAL, (std::string(placement) + " w - -").c_str(), phase);
            const int white = terms(phase);
            setup(NORMAL, (colours_exchanged(placement) + " w - -").c_str(), phase);
            EXPECT_EQ(terms(phase), -white) << placement << " phase " << phase;
        }
}

// A knight in the centre moves more than one in the corner.
TEST_F(StrongStandardEval, CentralKnightScoresMoreThanACornerOne) {
    setup(NORMAL, "4k3/8/8/8/4N3/8/8/4K3 w - -", MIDDLEGAME);
    const int centre = terms(MIDDLEGAME);
    setup(NORMAL, "4k3/8/8/8/8/8/8/N3K3 w - -", MIDDLEGAME);
    EXPECT_GT(centre, terms(MIDDLEGAME));
}

// Squares an enemy pawn guards do not count as the knight's.
TEST_F(StrongStandardEval, SquaresGuardedByPawnsAreNotSafe) {
    setup(NORMAL, "4k3/8/8/8/4N3/8/8/4K3 w - -", MIDDLEGAME);
    const int free = terms(MIDDLEGAME);
    // The pawn on e7 guards d6 and f6, two of the knight's eight squares.
    setup(NORMAL, "4k3/4p3/8/8/4N3/8/8/4K3 w - -", MIDDLEGAME);
    EXPECT_EQ(terms(MIDDLEGAME), free - 2 * 4);
}

// Queen and knight at the castled king count as an attack; the queen alone does not, and in
// the endgame no attack counts.
TEST_F(StrongStandardEval, QueenAndAPieceAttackTheKing) {
    const char* attack = "6k1/5p1p/6pQ/6N1/8/8/5PPP/6K1 w - -";
    const char* queen_only = "6k1/5p1p/6pQ/8/8/8/5PPP/N5K1 w - -";
    setup(NORMAL, attack, MIDDLEGAME);
    const int attacked = terms(MIDDLEGAME);
    setup(NORMAL, queen_only, MIDDLEGAME);
    const int alone = terms(MIDDLEGAME);
    EXPECT_GT(attacked - alone, 50);
    setup(NORMAL, attack, ENDGAME);
    const int ending = terms(ENDGAME);
    setup(NORMAL, queen_only, ENDGAME);
    EXPECT_LT(ending - terms(ENDGAME), 50);
}

// Two bishops against bishop and knight, and a rook on a file its side's pawns have left.
TEST_F(StrongStandardEval, BishopPairAndRookOnAnOpenFile) {
    setup(NORMAL, "4k3/8/8/8/8/8/8/2B1KB2 w - -", MIDDLEGAME);
    const int pair = terms(MIDDLEGAME);
    setup(NORMAL, "4k3/8/8/8/8/8/8/2B1KN2 w - -", MIDDLEGAME);
    EXPECT_GE(pair - terms(MIDDLEGAME), 30);
    // Blocked pawns on the a-file close it to the rook on a1; moved to the b-file they leave it
    // open: 10 + 12 for the file, and four more safe squares (a2, a3, a5..a8 against a2, a3
    // on the file; b1..d1 either way) at 2 each.
    setup(NORMAL, "4k3/8/8/p7/P7/8/8/R3K3 w - -", MIDDLEGAME);
    const int closed = terms(MIDDLEGAME);
    setup(NORMAL, "4k3/8/8/1p6/1P6/8/8/R3K3 w - -", MIDDLEGAME);
    EXPECT_EQ(terms(MIDDLEGAME) - closed, 10 + 12 + 4 * 2);
}

// A passed pawn gains by its rank, and in the endgame by its king's nearness against the
// enemy king's.
TEST_F(StrongStandardEval, PassedPawnByRankAndKings) {
    setup(NORMAL, "8/8/8/1P6/8/8/8/K6k w - -", ENDGAME);
    const int fifth = terms(ENDGAME);
    setup(NORMAL, "8/8/1P6/8/8/8/8/K6k w - -", ENDGAME);
    const int sixth = terms(ENDGAME);
    EXPECT_GT(sixth, fifth);
    setup(NORMAL, "8/2K5/1P6/8/8/8/8/7k w - -", ENDGAME);
    EXPECT_GT(terms(ENDGAME), sixth);
    // A black pawn on b5 makes it no passer: the rank no longer counts.
    setup(NORMAL, "8/8/8/1p6/1P6/8/8/K6k w - -", ENDGAME);
    const int blocked = terms(ENDGAME);
    setup(NORMAL, "8/8/8/1p6/8/1P6/8/K6k w - -", ENDGAME);
    EXPECT_EQ(terms(ENDGAME), blocked);
}

// The evaluation's own walk gathers what the terms read: the strong evaluation is the classic
// one plus the terms, in every phase, whatever stands on the board.
TEST_F(StrongStandardEval, StrongEvaluationAddsExactlyTheTerms) {
    for (const char* placement : kPlacements)
        for (int phase : {OPENING, MIDDLEGAME, ENDGAME}) {
            setup(NORMAL, (std::string(placement) + " w - -").c_str(), phase);
            const int classic = fresh_eval();
            select_eval_style(1);
            EXPECT_EQ(fresh_eval(), classic + terms(phase) + fitted_terms(phase)) << placement << " phase " << phase;
            select_eval_style(0);
        }
}

// The terms join the evaluation under the strong style only.
TEST_F(StrongStandardEval, ClassicEvaluationIsWithoutTheTerms) {
    const char* fen = "6k1/5p1p/6pQ/6N1/8/8/5PPP/6K1 w - -";
    setup(NORMAL, fen, MIDDLEGAME);
    const int classic = fresh_eval();
    select_eval_style(1);
    EXPECT_EQ(fresh_eval(), classic + terms(MIDDLEGAME) + fitted_terms(MIDDLEGAME));
    select_eval_style(0);
    EXPECT_EQ(fresh_eval(), classic);
}

}  // namespace
