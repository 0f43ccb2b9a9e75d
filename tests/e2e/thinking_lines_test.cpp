// Thinking output as xboard reads it: every move played with post on follows a line of its
// own, every score is the engine's view, and a status request during analysis counts from
// the start of the analysis.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kLongWaitMs = 60000;

// A thinking line: depth, score, centiseconds, nodes, then the moves.
struct Thinking {
    int depth;
    long score;
    std::string first_move;
};

bool parse_thinking(const std::string& line, Thinking* t) {
    int depth = 0, used = 0;
    long score = 0, centis = 0, nodes = 0;
    if (std::sscanf(line.c_str(), "%d %ld %ld %ld %n", &depth, &score, &centis, &nodes, &used) != 4) return false;
    std::istringstream rest(line.substr(static_cast<size_t>(used)));
    if (!(rest >> t->first_move)) return false;
    t->depth = depth;
    t->score = score;
    return true;
}

std::vector<Thinking> thinking_lines(const std::string& text) {
    std::vector<Thinking> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Thinking t;
        if (parse_thinking(line, &t)) lines.push_back(t);
    }
    return lines;
}

struct OwnLineCase {
    const char* name;
    const char* variant;
    const char* fen;
    const char* move;     // the move the engine plays
    const char* san;      // as its thinking line names it
    bool mate_scale;      // a proved win: the score says mate, as xboard reads it
};

// The move, whichever way it is decided, comes after a line that names it, so that xboard
// does not take the last line of the search on the opponent's time for its score.
class OwnThinkingLine : public ::testing::TestWithParam<OwnLineCase> {};

TEST_P(OwnThinkingLine, PrecedesTheMove) {
    const OwnLineCase& c = GetParam();
    Engine engine;
    e2e::start_xboard_game(engine, c.variant, {"easy", "level 0 1 0", "force", std::string("setboard ") + c.fen});
    engine.send("go");
    const std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_EQ(engine.wait_for("\n"), std::string(c.move) + "\n") << got;
    const std::vector<Thinking> lines = thinking_lines(got);
    ASSERT_FALSE(lines.empty()) << got;
    EXPECT_EQ(lines.back().first_move, c.san) << got;
    if (c.mate_scale) {
        EXPECT_GT(lines.back().score, 100000) << got;
        EXPECT_LT(lines.back().score, 100250) << got;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, OwnThinkingLine,
    ::testing::Values(
        // The only legal move: no search at all.
        OwnLineCase{"SingleReply", "normal", "k7/8/8/8/8/8/1q6/K7 w - - 0 1", "a1b2", "Kxb2", false},
        OwnLineCase{"SingleCaptureInLosers", "losers", "4k3/6p1/8/8/8/8/1p6/K6R w - - 0 1", "a1b2", "Kxb2", false},
        // The proof search proves a win in five moves: no alpha-beta search.
        OwnLineCase{"ProvedWin", "suicide", "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1", "c6c7", "Rcxc7", true},
        // Every other move loses by force.
        OwnLineCase{"ForcedReply", "suicide", "1b6/8/8/7p/1R5R/p4B2/8/8 w - - 0 1", "b4b8", "Rxb8", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PonderCase {
    const char* name;
    const char* variant;
    const char* fen;   // the engine plays White; one side is far ahead
};

// On the opponent's time the engine searches the opponent's position; the lines it shows
// there keep the sign of its own search: the engine's view, not the opponent's.
class PonderLine : public ::testing::TestWithParam<PonderCase> {};

TEST_P(PonderLine, ScoresFromTheEnginesSide) {
    const PonderCase& c = GetParam();
    Engine engine;
    e2e::start_xboard_game(engine, c.variant, {"hard", "sd 6", "force", std::string("setboard ") + c.fen});
    engine.send("go");
    const std::string own = engine.wait_for("\nmove ", kLongWaitMs);
    const std::vector<Thinking> own_lines = thinking_lines(own);
    ASSERT_FALSE(own_lines.empty()) << own;
    const long own_score = own_lines.back().score;
    ASSERT_GT(std::labs(own_score), 300) << own;
    engine.wait_for("Time for move : 2000000000\n", kLongWaitMs);
    std::string ponder = engine.wait_for("\n 4 ", kLongWaitMs);
    ponder += engine.wait_for("\n", kLongWaitMs);
    engine.send("force");
    engine.sync(2);
    const std::vector<Thinking> ponder_lines = thinking_lines(ponder);
    ASSERT_FALSE(ponder_lines.empty()) << ponder;
    for (const Thinking& t : ponder_lines) {
        EXPECT_EQ(t.score > 0, own_score > 0) << ponder;
        EXPECT_GT(std::labs(t.score), 100) << ponder;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PonderLine,
    ::testing::Values(PonderCase{"NormalQueenUp", "normal", "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1"},
                      PonderCase{"LosersMaterialDown", "losers", "4k3/pppppppp/8/8/8/8/7P/r3K3 w - - 0 1"}),
    [](const auto& info) { return std::string(info.param.name); });

long steady_centis() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 10);
}

// A status request that comes with the analyze command counts from the start of the analysis,
// not from whenever the clock started.
TEST(AnalysisStatus, CountsFromTheStartOfTheAnalysis) {
    Engine engine;
    e2e::start_xboard_game(engine, "normal");
    const long sent = steady_centis();
    engine.write_raw("analyze\n.\n");
    std::string got = engine.wait_for("stat01: ", kLongWaitMs);
    got = engine.wait_for("\n");
    const long waited = steady_centis() - sent;
    long elapsed = -1;
    ASSERT_EQ(std::sscanf(got.c_str(), "%ld", &elapsed), 1) << got;
    EXPECT_GE(elapsed, 0) << got;
    EXPECT_LE(elapsed, waited + 1) << got;
    engine.send("exit");
    engine.sync(2);
}

}  // namespace
