// The end of a suicide game without a legal move, through the protocol: under the name suicide
// the side that cannot move wins with fewer pieces, loses with more and draws with as many;
// under the name giveaway it always wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kLongWaitMs = 60000;

void start_protocol(Engine& engine, const char* variant) {
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("new");
    engine.send(std::string("variant ") + variant);
    engine.sync(1);
}

struct Ending {
    const char* name;
    const char* variant;
    const char* fen;
    const char* claim;
};

// The engine is asked to move in a position where it has no move at all.
class NoMoveToPlay : public ::testing::TestWithParam<Ending> {};

TEST_P(NoMoveToPlay, ClaimsTheResultOfItsName) {
    const Ending& c = GetParam();
    Engine engine;
    start_protocol(engine, c.variant);
    engine.send("force");
    engine.send(std::string("setboard ") + c.fen);
    engine.send("go");
    std::string got = engine.wait_for(c.claim, kLongWaitMs);
    EXPECT_EQ(got.find("\nmove "), std::string::npos) << got;
    for (const char* other : {"1-0 {", "0-1 {", "1/2-1/2 {"}) {
        if (std::string(c.claim).rfind(other, 0) != 0) {
            EXPECT_EQ(got.find(other), std::string::npos) << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, NoMoveToPlay,
    ::testing::Values(
        // White: four pieces, blocked; Black: three.
        Ending{"SuicideMoreLoses", "suicide", "4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", "0-1 {Black Mates}\n"},
        Ending{"GiveawayMoreWins", "giveaway", "4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", "1-0 {White Mates}\n"},
        Ending{"AntichessMoreWins", "antichess", "4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", "1-0 {White Mates}\n"},
        // Two blocked pawns each.
        Ending{"SuicideLevelDraws", "suicide", "8/8/8/8/p6p/P6P/8/8 w - - 0 1", "1/2-1/2 {Draw}\n"},
        Ending{"GiveawayLevelWins", "giveaway", "8/8/8/8/p6p/P6P/8/8 w - - 0 1", "1-0 {White Mates}\n"},
        // White: two blocked pawns; Black: three.
        Ending{"SuicideFewerWins", "suicide", "8/8/8/7p/p6p/P6P/8/8 w - - 0 1", "1-0 {White Mates}\n"},
        // Black to move: four blocked pawns against two.
        Ending{"SuicideBlackMoreLoses", "suicide", "8/8/8/p6p/p6p/P6P/8/8 b - - 0 1", "1-0 {White Mates}\n"},
        Ending{"GiveawayBlackMoreWins", "giveaway", "8/8/8/p6p/p6p/P6P/8/8 b - - 0 1", "0-1 {Black Mates}\n"},
        Ending{"AntichessBlackMoreWins", "antichess", "8/8/8/p6p/p6p/P6P/8/8 b - - 0 1", "0-1 {Black Mates}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Black to move: h5h4 blocks every pawn on the board and leaves White, with four pieces
// against three, without a move.
constexpr char kBlockingPosition[] = "4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1";

TEST(BlockingMove, WinsUnderSuicideAndIsPlayedBeforeTheClaim) {
    Engine engine;
    start_protocol(engine, "suicide");
    engine.send("force");
    engine.send(std::string("setboard ") + kBlockingPosition);
    engine.send("sd 8");
    engine.send("go");
    std::string got = engine.wait_for("0-1 {Black Mates}\n", kLongWaitMs);
    EXPECT_NE(got.find("\nmove h5h4\n0-1 {Black Mates}\n"), std::string::npos) << got;
    engine.send("force");
    std::string after = engine.sync(2);
    EXPECT_EQ(after.find("Time for move"), std::string::npos) << "nothing to think about after the end: " << after;
}

TEST(BlockingMove, IsAvoidedUnderGiveaway) {
    Engine engine;
    start_protocol(engine, "giveaway");
    engine.send("force");
    engine.send(std::string("setboard ") + kBlockingPosition);
    engine.send("sd 8");
    engine.send("go");
    engine.wait_for("\nmove ", kLongWaitMs);
    std::string move = engine.wait_for("\n");
    EXPECT_NE(move, "h5h4\n");
    engine.send("force");
    std::string after = engine.sync(2);
    EXPECT_EQ(after.find(" {"), std::string::npos) << "the game goes on: " << after;
}

struct MoveEnding {
    const char* name;
    const char* fen;
    const char* sent;       // the opponent's move, or "" when the engine starts with go
    const char* expected;   // the engine's output from its move line (if any) to its claim
};

// Under the name suicide a move that leaves the side to move without a move ends the game,
// whichever side made it, and a forced move answered without a search too.
class MoveEndsTheGame : public ::testing::TestWithParam<MoveEnding> {};

TEST_P(MoveEndsTheGame, UnderSuicide) {
    const MoveEnding& c = GetParam();
    Engine engine;
    start_protocol(engine, "suicide");
    engine.send(std::string("setboard ") + c.fen);   // White to move: the engine plays Black
    engine.send(*c.sent ? c.sent : "go");
    std::string got = engine.wait_for(c.expected, kLongWaitMs);
    if (*c.sent) {
        EXPECT_EQ(got.find("\nmove "), std::string::npos) << got;
    }
    engine.send("force");
    std::string after = engine.sync(2);
    EXPECT_EQ(after.find("move "), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MoveEndsTheGame,
    ::testing::Values(
        // a2a3, White's only move, blocks Black's last free pawn.
        MoveEnding{"ForcedMoveLevelDraws", "8/8/8/8/p6p/7P/P7/8 w - - 0 1", "", "\nmove a2a3\n1/2-1/2 {Draw}\n"},
        MoveEnding{"ForcedMoveAgainstMoreWins", "8/8/8/7p/p6p/7P/P7/8 w - - 0 1", "",
                   "\nmove a2a3\n1-0 {White Mates}\n"},
        MoveEnding{"ForcedMoveAgainstFewerLoses", "8/8/8/7p/p6P/7P/P7/8 w - - 0 1", "", "\nmove a2a3\n0-1 {Black Mates}\n"},
        // The opponent's a2a3 leaves the engine, Black, blocked.
        MoveEnding{"OpponentBlocksTheEngineWithFewer", "8/8/8/8/p7/8/P6P/8 w - - 0 1", "a2a3", "0-1 {Black Mates}\n"},
        MoveEnding{"OpponentBlocksTheEngineLevel", "8/8/8/8/p6p/7P/P7/8 w - - 0 1", "a2a3", "1/2-1/2 {Draw}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
