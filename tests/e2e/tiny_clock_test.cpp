// A move on a nearly empty clock in the variants the proof search guides: the proof stage, the
// alpha-beta search and the check of the chosen move all share the time allotted to the move.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kLongWaitMs = 60000;

// With five centiseconds left at sudden death the move gets none: the first iteration's move
// is played, with no second iteration and no check after it, both of which would run past it.
class EmptyClock : public ::testing::TestWithParam<const char*> {};

TEST_P(EmptyClock, PlaysTheFirstIterationsMoveAtOnce) {
    Engine engine;
    e2e::start_xboard_game(engine, GetParam(), {"easy", "level 0 0:02 0", "force", "e2e3", "time 5", "otim 5"});
    engine.send("go");
    const std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_NE(got.find("Time for move : 0\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("\nP: "), std::string::npos) << "no check of the move: " << got;
    EXPECT_EQ(got.find("\n 2 "), std::string::npos) << "no second iteration: " << got;
    EXPECT_NE(got.find("\n 1 "), std::string::npos) << "the move's own line: " << got;
}

INSTANTIATE_TEST_SUITE_P(Variants, EmptyClock, ::testing::Values("losers", "giveaway", "suicide"));

}  // namespace
