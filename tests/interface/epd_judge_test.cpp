// How the suite runner judges one move against a suite line.
#include <gtest/gtest.h>

#include <string>

#include "interface/interface.h"

namespace {

using namespace tavik;

struct JudgeCase {
    const char* name;
    const char* line;
    const char* san;      // the move as the engine writes it
    int proved_win;
    const char* printed;
    int solved;
};

const JudgeCase kCases[] = {
    {"BestMoveFound", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"knight\";", "Nf3", 0, "Solution found.\n", 1},
    {"BestMoveMissed", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"knight\";", "Ne2", 0, "Solution not found.\n", 0},
    // A pawn move to the knight's square is another move, though its text is part of "Nf3".
    {"PawnMoveIsNotTheKnightMove", "4k3/8/8/8/8/8/5P2/4K1N1 w - - bm Nf3;", "f3", 0, "Solution not found.\n", 0},
    // Nor does a move count that only a comment or the position's fields mention.
    {"CommentIsNoOperand", "4k3/8/8/8/8/8/4P3/4K1N1 w - - bm Nf3; id \"not e4\";", "e4", 0,
     "Solution not found.\n", 0},
    {"EnPassantFieldIsNoOperand", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 bm Kd2;", "d6", 0, "Solution not found.\n", 0},
    // Check signs on either side do not matter.
    {"SuiteCheckSign", "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - bm Nc7+;", "Nc7", 0, "Solution found.\n", 1},
    {"EngineCheckSign", "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - bm Nc7;", "Nc7+", 0, "Solution found.\n", 1},
    {"AnyOfSeveralBestMoves", "6k1/5ppp/8/8/8/8/5PPP/R2R2K1 w - - bm Ra8# Rd8#;", "Rd8#", 0, "Solution found.\n", 1},
    {"MoveCountersBeforeTheOperations", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1 bm Nf3;", "Nf3", 0, "Solution found.\n", 1},
    {"AvoidMovePlayed", "4k3/8/8/8/8/8/8/4K1N1 w - - am Nf3;", "Nf3", 0, "Solution not found.\n", 0},
    {"AvoidMoveAvoided", "4k3/8/8/8/8/8/8/4K1N1 w - - am Nf3;", "Nh3", 0, "Solution found.\n", 1},
    // A line with both is judged by its best move.
    {"BestMoveBeforeAvoidMove", "4k3/8/8/8/8/8/8/4K1N1 w - - am Nh3; bm Nf3;", "Nh3", 0, "Solution not found.\n", 0},
    {"NeitherOperation", "4k3/8/8/8/8/8/8/4K1N1 w - - id \"bm am\";", "Nf3", 0,
     "No best-move or avoid-move found!Solution not found.\n", 0},
    {"NoMoveFound", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3;", "illg", 0, "Solution not found.\n", 0},
    // A win proved by the proof-number search counts whatever the move, and says nothing.
    {"ProvedWinWithAnotherMove", "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3;", "Ne2", 1, "", 1},
    {"ProvedWinOnAvoidedMove", "4k3/8/8/8/8/8/8/4K1N1 w - - am Nf3;", "Nf3", 1, "", 1},
};

TEST(EpdJudge, JudgesTheMoveAgainstTheOperations) {
    for (const auto& c : kCases) {
        testing::internal::CaptureStdout();
        int solved = judge_epd_move(c.line, c.san, c.proved_win);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(solved, c.solved) << c.name;
    }
}

}  // namespace
