// Complete games: two engine processes play each other through the protocol, one game per
// variant, with a test in the middle relaying the moves as a GUI would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kLineWaitMs = 60000;
// The game record holds 600 half-moves; a game that gets there is a fault of its own.
constexpr int kMaxHalfMoves = 590;

bool is_result_line(const std::string& line) {
    return line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 || line.rfind("1/2-1/2 {", 0) == 0;
}

enum class Kind { MOVE, RESULT, FAULT };
struct Event {
    Kind kind;
    std::string text;   // the move, the whole result line, or what went wrong
};

// Reads the engine's lines until it announces a move or a result, or refuses a move.
Event next_event(Engine& engine, std::string* transcript) {
    for (;;) {
        std::string line;
        try {
            line = engine.wait_for("\n", kLineWaitMs);
        } catch (const std::exception& e) {
            return {Kind::FAULT, e.what()};
        }
        *transcript += line;
        if (line.rfind("move ", 0) == 0) return {Kind::MOVE, line.substr(5, line.size() - 6)};
        if (is_result_line(line)) return {Kind::RESULT, line};
        if (line.find("Illegal move") != std::string::npos) return {Kind::FAULT, line};
    }
}

void set_up(Engine& engine, const std::string& variant) {
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("new");
    engine.send("variant " + variant);
    // Fast games: a shallow search on a short clock, and nothing searched on the other's time.
    // No partner is registered, so in bughouse a mated engine plays on instead of sitting.
    engine.send("easy");
    engine.send("sd 3");
    engine.send("level 0 0:02 0");
    engine.sync(1);
}

class CompleteGame : public ::testing::TestWithParam<const char*> {};

TEST_P(CompleteGame, IsPlayedToItsResultWithoutAnIllegalMove) {
    const std::string variant = GetParam();
    Engine white, black;
    set_up(white, variant);
    set_up(black, variant);
    std::string transcript[2];
    Engine* side[2] = {&white, &black};

    white.send("go");
    int to_move = 0;
    int half_moves = 0;
    std::string result;
    std::vector<std::string> moves;
    for (; half_moves < kMaxHalfMoves; ++half_moves) {
        Event e = next_event(*side[to_move], &transcript[to_move]);
        if (e.kind == Kind::FAULT) {
            std::string game;
            for (const auto& m : moves) game += m + " ";
            FAIL() << e.text << "\nafter the moves: " << game << "\nlast output of the side to move:\n"
                   << transcript[to_move].substr(transcript[to_move].size() > 3000 ? transcript[to_move].size() - 3000 : 0);
        }
        if (e.kind == Kind::RESULT) {
            result = e.text;
            break;
        }
        moves.push_back(e.text);
        side[1 - to_move]->send(e.text);
        to_move = 1 - to_move;
    }
    // Both have taken in everything sent to them.
    transcript[0] += white.sync(2);
    transcript[1] += black.sync(2);

    std::string game;
    for (const auto& m : moves) game += m + " ";
    ASSERT_FALSE(result.empty()) << "no result after " << half_moves << " half-moves: " << game;
    for (const auto& t : transcript) EXPECT_EQ(t.find("Illegal move"), std::string::npos) << t << "\n" << game;
    EXPECT_GT(half_moves, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, CompleteGame,
                         ::testing::Values("normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
