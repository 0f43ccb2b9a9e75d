// The test and diagnostic commands driven through the binary: analyzecm, test and speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"
#include "tests/interface/speed_lines.h"

namespace {

using e2e::Engine;

// Texts that must appear in this order.
void expect_in_order(const std::string& out, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const auto& t : texts) {
        size_t found = out.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << t << "\" after offset " << at << " in:\n" << out;
        at = found + t.size();
    }
}

size_t count_of(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
}

const std::string kSuites = std::string(TAVIK_SOURCE_DIR) + "/tests/e2e/suites/";

TEST(Analyzecm, MateInOneEndsAtTheFirstDepth) {
    auto s = e2e::run_session({"d", "force", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "analyzecm",
                               "exit", "perft 1"});
    EXPECT_EQ(s.status, 0);
    expect_in_order(s.output, {"searchcheckmate_root(100)\n\n Searching depth 2",
                               "\nRoot Now searching only checkmate on depth < 1.",
                               "\n Best move is a1a8 with score 999999.\nsearchcheckmate_root() end\n",
                               "Raw nodes for depth 1: 20\n"});   // the position is as it was
    EXPECT_EQ(count_of(s.output, "Searching depth"), 1u);
}

TEST(Analyzecm, WithoutACheckSaysSo) {
    auto s = e2e::run_session({"d", "force", "setboard 7k/8/8/8/8/8/8/K7 w - - 0 1", "analyzecm"});
    expect_in_order(s.output, {"\n Searching depth 2\n No move gives check: no checkmate to search.\n"
                               "searchcheckmate_root() end\n"});
}

// Queen against queen gives checks for ever but no mate: only a typed line ends the search,
// and that line is then handled as usual.
TEST(Analyzecm, StopsOnATypedLineAndKeepsIt) {
    for (bool protocol : {false, true}) {
        Engine engine;
        if (protocol) engine.send("xboard");
        engine.send("d");
        engine.send("force");
        engine.send("setboard 3qk3/8/8/8/8/8/8/3QK3 w - - 0 1");
        engine.send("analyzecm");
        engine.wait_for("\n Searching depth 6");
        engine.send("ping 9");
        engine.wait_for("searchcheckmate_root() end\n");
        engine.wait_for("pong 9\n");
        engine.send("exit");
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0) << (protocol ? "xboard" : "console");
    }
}

// analyzecm leaves analysis on, as analyze does: auto play then meets a search that gives way
// to the waiting line, and must read that line instead of searching again for ever.
TEST(Analyzecm, AutoPlayDuringTheAnalysisReadsTheNextLine) {
    Engine engine;
    for (const char* line : {"xboard", "protover 2", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "analyzecm"})
        engine.send(line);
    engine.wait_for("searchcheckmate_root() end\n");
    engine.send("sd 1");
    engine.send("auto");
    engine.send("ping 5");
    engine.wait_for("pong 5\n");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// The lines of one position's block from the statistics on: each begins with its label, then
// a blank line, the verdict and the running count. `block` ends with the count's line.
const char* const kBlockLabels[] = {"Nodes: ", "NPS: ", "ECacheProbes : ", "TTStores : ", "NTries : ",
                                    "Check extensions: ", "EGTB Hits: ", "Move ordering : ", "Material score: "};

void expect_position_block(const std::string& block) {
    size_t at = block.rfind("\nNodes: ");
    ASSERT_NE(at, std::string::npos) << block;
    const size_t time_line = block.rfind("Time: ", at);
    ASSERT_NE(time_line, std::string::npos) << block;
    EXPECT_NE(block.rfind("+----+", time_line), std::string::npos) << block;   // the board comes first
    std::vector<std::string> lines;
    for (size_t p = at + 1; p < block.size();) {
        size_t end = block.find('\n', p);
        lines.push_back(block.substr(p, end - p));
        p = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u) << block;
    for (size_t k = 0; k < 9; ++k) EXPECT_EQ(lines[k].rfind(kBlockLabels[k], 0), 0u) << lines[k];
    EXPECT_NE(lines[8].find("   Eval : "), std::string::npos) << lines[8];
    EXPECT_EQ(lines[8].find("hand"), std::string::npos) << lines[8];   // no hands in this block
    EXPECT_EQ(lines[9], "");
    EXPECT_TRUE(lines[10] == "Solution found." || lines[10] == "Solution not found." ||
                lines[10] == "No best-move or avoid-move found!Solution not found.") << lines[10];
    EXPECT_EQ(lines[11].rfind("Solved: ", 0), 0u) << lines[11];
}

// Splits the output after each "Solved: n/m" line.
std::vector<std::string> position_blocks(const std::string& out) {
    std::vector<std::string> blocks;
    size_t from = 0;
    for (size_t at = out.find("Solved: "); at != std::string::npos; at = out.find("Solved: ", from)) {
        size_t end = out.find('\n', at) + 1;
        blocks.push_back(out.substr(from, end - from));
        from = end;
    }
    return blocks;
}

TEST(EpdSuite, JudgesEveryLineAndCountsTheSolved) {
    Engine engine;
    for (const char* line : {"d", "force", "sd 4", "test"}) engine.send(line);
    engine.send(kSuites + "judging.epd");
    engine.send("1");
    engine.send("perft 1");
    std::string out = engine.wait_for("Raw nodes for depth 1: ");
    out += engine.wait_for("\n");

    expect_in_order(out, {"\nName of EPD testsuite: ", "\nTime per move (s): ", "\n", "Time: 0.000000\n",
                          "Solution found.\nSolved: 1/1\n",
                          "Solution not found.\nSolved: 1/2\n",
                          "Solution not found.\nSolved: 1/3\n",
                          "Solution found.\nSolved: 2/4\n",
                          "No best-move or avoid-move found!Solution not found.\nSolved: 2/5\n\n",
                          // The last position stays: Black's king and two pawns, two moves each.
                          "Raw nodes for depth 1: 9\n"});
    EXPECT_EQ(count_of(out, "Solved: "), 5u);   // the blank line is no position
    for (const auto& block : position_blocks(out)) expect_position_block(block);

    // The suite's time per position stays in force.
    engine.send("go");
    engine.wait_for("Time for move : 100\n");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// A game of 104 knight moves without a capture or pawn move: its fifty-move count must not
// make every suite position a draw.
TEST(EpdSuite, TheGameBeforeDoesNotCountIntoTheSuite) {
    Engine engine;
    for (const char* line : {"d", "force", "sd 4"}) engine.send(line);
    const char* const kShuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int k = 0; k < 104; ++k) engine.send(kShuffle[k % 4]);
    engine.send("test");
    engine.send(kSuites + "judging.epd");
    engine.send("1");
    std::string out = engine.wait_for("Solved: 2/5\n");
    expect_in_order(out, {"Solution found.\nSolved: 1/1\n"});
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Suicide: White wins by force after Rxc7, which the proof search proves before any
// alpha-beta search. The suite names another move, yet the position counts as solved and no
// verdict is printed.
TEST(EpdSuite, ProvedWinCountsWhateverTheMove) {
    Engine engine;
    for (const char* line : {"d", "force", "variant suicide", "sd 2", "test"}) engine.send(line);
    engine.send(kSuites + "proved.epd");
    engine.send("1");
    engine.send("ping 7");
    std::string out = engine.wait_for("pong 7\n");
    const std::string suite = out.substr(0, out.find("Solved: "));
    EXPECT_EQ(suite.find("Solution"), std::string::npos) << out;
    const std::vector<std::string> blocks = position_blocks(out);
    ASSERT_EQ(blocks.size(), 1u) << out;
    // The material line, the blank line and straight on to the count.
    const std::string& block = blocks[0];
    size_t material = block.rfind("\nMaterial score: ");
    ASSERT_NE(material, std::string::npos) << block;
    EXPECT_EQ(block.substr(block.find('\n', material + 1)), "\n\nSolved: 1/1\n") << block;
}

TEST(EpdSuite, FileThatCannotBeOpenedIsOneLine) {
    auto s = e2e::run_session({"test", "no-such-suite.epd", "1", "ping 3"});
    expect_in_order(s.output, {"\nName of EPD testsuite: \nTime per move (s): \n"
                               "Error (cannot open the EPD file): no-such-suite.epd\n",
                               "pong 3\n"});
    EXPECT_EQ(s.output.find("Solved"), std::string::npos);
}

// The name is read into 255 characters: a longer one must not open the file its first 255 name.
TEST(EpdSuite, OverlongFileNameIsRefused) {
    Engine engine;
    const std::string name(255, 'a');
    { std::ofstream(engine.dir() / name) << "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3;\n"; }
    for (const std::string& line : {std::string("test"), name + ".epd", std::string("1"), std::string("ping 3")})
        engine.send(line);
    std::string out = engine.wait_for("pong 3\n");
    EXPECT_NE(out.find("Error (EPD file name too long): at most 255 characters\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Solved"), std::string::npos);
}

TEST(EpdSuite, EmptyFileSearchesNothing) {
    Engine engine;
    { std::ofstream(engine.dir() / "empty.epd"); }
    for (const char* line : {"d", "test", "empty.epd", "1", "ping 3"}) engine.send(line);
    std::string out = engine.wait_for("pong 3\n");
    EXPECT_NE(out.find("\nTime per move (s): \n\nTavik: "), std::string::npos) << out;
    EXPECT_EQ(out.find("Solved"), std::string::npos);
    EXPECT_EQ(out.find("Error"), std::string::npos);
}

// The full counts take several seconds in the optimised build and over a minute under the
// sanitizers, where the unit test of the same loops at small counts stands in.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kFullSpeedTestAffordable = false;
#else
constexpr bool kFullSpeedTestAffordable = true;
#endif

TEST(SpeedTest, PrintsFourPositiveRatesAndLeavesItsPosition) {
    if (!kFullSpeedTestAffordable) GTEST_SKIP() << "the full counts are too slow under the sanitizers";
    // A game was under way: after the test position is set up there is nothing to take back.
    // Seven seconds on an idle machine; a loaded one running the suite in parallel takes longer.
    auto s = e2e::run_session({"force", "e2e4", "speed", "undo", "perft 1"}, {}, 180000);
    EXPECT_TRUE(speed_lines::four_rates(s.output)) << s.output;
    expect_in_order(s.output, {"Eval speed: ", "Move number : 0\n", "Raw nodes for depth 1: 38\n"});
}

}  // namespace

namespace {

// A line that is no position is skipped with its reason and not counted; the board it would
// have left, holed with off-board squares, is never searched.
TEST(EpdSuite, UnreadablePositionIsSkipped) {
    e2e::Engine engine;
    {
        std::ofstream(engine.dir() / "holed.epd") << "r3k3/pp6/8/3N4 w - - bm Nc7+; id \"four ranks\";\n"
                                                  << "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - bm Nc7+; id \"fork\";\n";
    }
    for (const char* line : {"d", "force", "sd 4", "test", "holed.epd", "1", "ping 3"}) engine.send(line);
    std::string out = engine.wait_for("pong 3\n");
    EXPECT_NE(out.find("Illegal position (rank 5 is not followed by the next one), skipped: "
                       "r3k3/pp6/8/3N4 w - - bm Nc7+; id \"four ranks\";\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Solution found.\nSolved: 1/1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Solved: 1/2"), std::string::npos) << out;
    EXPECT_EQ(out.find("!!"), std::string::npos) << out;
}

}  // namespace
