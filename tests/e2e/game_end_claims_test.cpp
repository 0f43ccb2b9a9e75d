// The end of a game under the protocol as xboard speaks it: a result is claimed only when the
// board has ended, and once the interface ends the game or takes the engine off it, the
// search then running sends no move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;
namespace fs = e2e::fs;

constexpr int kLongWaitMs = 60000;

bool has_claim(const std::string& text) {
    for (const char* result : {"1-0 {", "0-1 {", "1/2-1/2 {"})
        if (text.find(result) != std::string::npos) return true;
    return false;
}

// Suicide tables that value every position of a bishop against a knight and a pawn as lost,
// within its move, for the side to move: the value the real table gives after c6g2 in the
// position below, where Black still has to play hxg2. The two-piece tables say draw.
fs::path dir_with_tables() {
    fs::path dir = e2e::make_temp_dir();
    fs::create_directories(dir / "stb");
    std::ofstream(dir / "stb" / "2pieces.bin", std::ios::binary) << std::string(86016, '\0');
    std::ofstream(dir / "stb" / "BPN.bin", std::ios::binary) << std::string(262144, static_cast<char>(-127));
    return dir;
}

// A table's win within one move pair scores like a mate in one, but the game goes on until
// the board ends it: the move is played and nothing is claimed.
class TableWin : public ::testing::TestWithParam<const char*> {};

TEST_P(TableWin, IsPlayedWithoutAClaim) {
    fs::path dir = dir_with_tables();
    {
        Engine engine(dir);
        e2e::start_xboard_game(engine, GetParam(), {"easy"});
        engine.send("force");
        engine.send("setboard 8/8/2B5/8/2n5/7p/8/8 w - - 0 36");
        engine.send("go");
        std::string got = engine.wait_for("\nmove ", kLongWaitMs);
        // A mate in one as xboard reads it (the search's 999998).
        EXPECT_NE(got.find(" 2  100001 "), std::string::npos) << "the table's value is seen: " << got;
        got += engine.sync(2);
        EXPECT_FALSE(has_claim(got)) << got;
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Variants, TableWin, ::testing::Values("suicide", "giveaway"));

// What xboard sends while the engine searches, and what ends the search in each variant: in
// losers and normal chess the line itself stops the search, in crazyhouse only the clock does.
struct CalledOff {
    const char* name;
    const char* variant;
    const char* clock;
    std::vector<std::string> lines;
};

class EngineTurnCalledOff : public ::testing::TestWithParam<CalledOff> {};

TEST_P(EngineTurnCalledOff, SendsNoMove) {
    const CalledOff& c = GetParam();
    Engine engine;
    e2e::start_xboard_game(engine, c.variant, {"easy"});
    engine.send(c.clock);
    engine.send("go");
    engine.wait_for("Time for move : ", kLongWaitMs);
    for (const auto& line : c.lines) engine.send(line);
    std::string got = engine.sync(2);
    EXPECT_EQ(got.find("move "), std::string::npos) << got;
    EXPECT_FALSE(has_claim(got)) << got;
    // The game is over or the engine is off it: nothing more is searched.
    engine.send("ping 3");
    std::string later = engine.wait_for("pong 3\n");
    EXPECT_EQ(later.find("Time for move"), std::string::npos) << later;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EngineTurnCalledOff,
    ::testing::Values(CalledOff{"LosersResultAndForce", "losers", "level 40 5 0", {"result 1-0 {Bare king}", "force"}},
                      CalledOff{"LosersResultAlone", "losers", "level 40 5 0", {"result 0-1 {Black mates}"}},
                      CalledOff{"NormalNew", "normal", "level 40 5 0", {"new"}},
                      CalledOff{"CrazyhouseForce", "crazyhouse", "st 2", {"force"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
