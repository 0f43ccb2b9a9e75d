// The checks-only mate search: its progress lines, its scores and the moves it returns.
#include <cctype>

#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

struct MateRun {
    Move move;
    std::string output;   // with the centisecond column of every progress line written as T
};

// Times vary from run to run; everything else in the lines is fixed by the position. A
// progress line is " %2d %9ld %5ld ...", the third field the centiseconds.
std::string without_times(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        auto digit = [&](size_t k) { return std::isdigit(static_cast<unsigned char>(line[k])) != 0; };
        if (line.size() > 19 && line[0] == ' ' && line[3] == ' ' && line[13] == ' ' && line[19] == ' ' && digit(2) &&
            digit(12) && digit(18))
            line.replace(14, 5, "    T");
        out += line;
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

MateRun mate_search(int v, const char* fen, int max_depth) {
    setup(v, fen);
    // The ordering reads the main search's tables as they stand; start from those of a fresh
    // engine, so that the lines are the ones the binary prints after start-up.
    iteration_depth = 1;
    const uint32_t key = position_key;
    testing::internal::CaptureStdout();
    Move m = searchcheckmate_root(max_depth);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(position_key, key) << fen;   // every move was taken back
    EXPECT_TRUE(position_ok()) << fen;
    EXPECT_EQ(ply, 0) << fen;
    return {m, without_times(out)};
}

struct MateCase {
    const char* name;
    int variant;
    const char* fen;
    const char* move;
    int score;
    const char* output;
};

// Each mate was confirmed with an independent engine: the shortest mate, every move a check.
const MateCase kMates[] = {
    // Two rooks mate on the back rank; once one does, the other is not tried.
    {"MateInOneStopsAtTheFirstMate", NORMAL, "6k1/5ppp/8/8/8/8/5PPP/R2R2K1 w - - 0 1", "a1a8", 999999,
     "\n Searching depth 2"
     "\nRoot Now searching only checkmate on depth < 1."
     "\n  1    999999     T 1 best:a1a8, counted:a1a8"
     "\n  0    999999     T 1 0 best:a1a8, counted:a1a8"
     "\n  0    999999     T 1 a1a8"
     "\n Best move is a1a8 with score 999999.\n"},
    // Nf7+ Kg8 Nh6+ Kh8 Qg8+ Rxg8 Nf7#: a mate at ply 7, first seen at depth 8.
    {"SmotheredMateInFour", NORMAL, "r6k/6pp/8/6N1/8/1Q6/8/6K1 w - - 0 1", "g5f7", 999993,
     "\n Searching depth 2"
     "\n  2         0     T 2 1 best:b3b8, counted:b3b8"
     "\n  2         0     T 5 2 best:b3b8, counted:b3g8"
     "\n  2         0     T 7 1 best:b3b8, counted:g5f7"
     "\n  2         0     T 7 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 4"
     "\n  4         0     T 4 3 best:b3b8, counted:b3b8"
     "\n  4         0     T 8 3 best:b3b8, counted:b3g8"
     "\n  4         0     T 31 22 best:b3b8, counted:g5f7"
     "\n  4         0     T 31 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 6"
     "\n  6         0     T 8 7 best:b3b8, counted:b3b8"
     "\n  6         0     T 12 3 best:b3b8, counted:b3g8"
     "\n  6         0     T 205 192 best:b3b8, counted:g5f7"
     "\n  6         0     T 205 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 8"
     "\n  8   -999994     T 6 5 best:b3b8, counted:b3b8"
     "\n  8   -999994     T 10 3 best:b3b8, counted:b3g8"
     "\nRoot Now searching only checkmate on depth < 7."
     "\n  7    999993     T 825 best:g5f7, counted:g5f7"
     "\n  6    999993     T 825 814 best:g5f7, counted:g5f7"
     "\n  6    999993     T 825 g5f7"
     "\n Best move is g5f7 with score 999993.\n"},
    // The same mate with the knight in hand: N@f7+ is a checking drop, and the defender, who
    // takes the queen, could drop it in the way of any check but a knight's.
    {"DropMateInCrazyhouse", CRAZYHOUSE, "r6k/6pp/8/8/8/1Q6/8/6K1[N] w - - 0 1", "N@f7", 999993,
     "\n Searching depth 2"
     "\n  2         0     T 2 1 best:b3b8, counted:b3b8"
     "\n  2         0     T 5 2 best:b3b8, counted:b3g8"
     "\n  2         0     T 7 1 best:b3b8, counted:N@g6"
     "\n  2         0     T 9 1 best:b3b8, counted:N@f7"
     "\n  2         0     T 9 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 4"
     "\n  4         0     T 7 6 best:b3b8, counted:b3b8"
     "\n  4         0     T 26 18 best:b3b8, counted:b3g8"
     "\n  4         0     T 45 18 best:b3b8, counted:N@g6"
     "\n  4         0     T 68 22 best:b3b8, counted:N@f7"
     "\n  4         0     T 68 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 6"
     "\n  6         0     T 10 9 best:b3b8, counted:b3b8"
     "\n  6         0     T 22 11 best:b3b8, counted:b3g8"
     "\n  6         0     T 84 61 best:b3b8, counted:N@g6"
     "\n  6         0     T 296 211 best:b3b8, counted:N@f7"
     "\n  6         0     T 296 b3b8"
     "\n Best move is b3b8 with score 0.\n"
     "\n Searching depth 8"
     "\n  8   -999994     T 8 7 best:b3b8, counted:b3b8"
     "\n  8   -999994     T 20 11 best:b3b8, counted:b3g8"
     "\n  8         0     T 333 312 best:N@g6, counted:N@g6"
     "\nRoot Now searching only checkmate on depth < 7."
     "\n  7    999993     T 1181 best:N@f7, counted:N@f7"
     "\n  6    999993     T 1181 847 best:N@f7, counted:N@f7"
     "\n  6    999993     T 1181 N@f7"
     "\n Best move is N@f7 with score 999993.\n"},
};

class CheckingMates : public ::testing::TestWithParam<MateCase> {};

TEST_P(CheckingMates, AreFoundWithTheirLines) {
    const MateCase& c = GetParam();
    MateRun run = mate_search(c.variant, c.fen, 100);
    EXPECT_EQ(coord(run.move), c.move);
    EXPECT_EQ(root_score, c.score);
    EXPECT_EQ(run.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(Positions, CheckingMates, ::testing::ValuesIn(kMates),
                         [](const auto& info) { return std::string(info.param.name); });

// Kf7 (or Kg6) mates next move, but the first move gives no check: the search must not see it.
TEST(CheckmateSearch, MateStartingWithAQuietMoveIsNone) {
    MateRun run = mate_search(NORMAL, "7k/8/5K2/8/8/8/8/1R6 w - - 0 1", 8);
    EXPECT_LT(root_score, 0);
    EXPECT_EQ(run.output.find("Root Now searching"), std::string::npos);
    EXPECT_NE(run.output.find("\n Searching depth 8"), std::string::npos);
    EXPECT_EQ(run.output.find("\n Searching depth 10"), std::string::npos);   // it stops at the limit
    EXPECT_NE(run.output.rfind("\n Best move is b1h1 with score -999994.\n"), std::string::npos);
}

TEST(CheckmateSearch, WithoutACheckSaysSoAndReturnsNoMove) {
    MateRun run = mate_search(NORMAL, "7k/8/8/8/8/8/8/K7 w - - 0 1", 100);
    EXPECT_TRUE(is_null_move(run.move));
    EXPECT_EQ(root_score, NO_SCORE);
    EXPECT_EQ(run.output, "\n Searching depth 2\n No move gives check: no checkmate to search.\n");
}

}  // namespace
