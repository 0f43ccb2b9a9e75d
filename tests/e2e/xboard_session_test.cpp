// Sessions as the xboard GUI ran them: the lines are copied from its debug log, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kLongWaitMs = 60000;

// What xboard 4.9 sends to a protocol-2 engine before the first game, after the feature lines.
const std::vector<std::string> kAccepted = {
    "accepted ping",  "accepted setboard", "accepted playother", "accepted san",     "accepted usermove",
    "accepted time",  "accepted draw",     "accepted sigint",    "accepted sigterm", "accepted reuse",
    "accepted analyze", "accepted myname", "accepted variants",  "accepted colors",  "accepted ics",
    "accepted name",  "accepted pause",    "accepted done"};

void send_all(Engine& engine, const std::vector<std::string>& lines) {
    for (const auto& line : lines) engine.send(line);
}

void start_like_xboard(Engine& engine) {
    engine.send("xboard");
    engine.send("protover 2");
    engine.wait_for("feature colors=1 ics=0 name=0 pause=0 done=1\n");
    send_all(engine, kAccepted);
}

// The sanitizer build searches several times slower, so its clock checks come too far apart to
// show the early stop; only the optimised build checks the time used.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kTimingMeaningful = false;
#else
constexpr bool kTimingMeaningful = true;
#endif

// The centiseconds of the "Used time : N" line in a search's output, or -1.
int used_time(const std::string& output) {
    size_t p = output.find("Used time : ");
    return p == std::string::npos ? -1 : std::stoi(output.substr(p + 12));
}

// xboard -searchTime 0:01 against a second engine, Tavik as White. xboard counts the second
// from the moment it sends the move; a search that used the whole second made the reply to
// g8f6, which came in while Tavik was pondering, arrive after it and lose the game on time.
// The budget stays the second the interface gave; the search stops short of it.
TEST(XboardSession, FixedSecondPerMoveLeavesTimeForTheReplyToArrive) {
    Engine engine;
    start_like_xboard(engine);
    send_all(engine, {"new", "random", "st 1", "post", "hard", "ping 1", "force", "ping 2", "new", "random",
                      "st 1", "post", "hard", "ping 3", "force"});
    engine.wait_for("pong 3\n");
    send_all(engine, {"computer", "black", "time 100", "otim 100", "white", "go"});
    std::string first = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_NE(first.find("Time for move : 100\n"), std::string::npos) << first;
    EXPECT_GE(used_time(first), 0) << first;
    if (kTimingMeaningful) {
        EXPECT_LT(used_time(first), 100) << first;
    }
    engine.wait_for("Time for move : 2000000000\n", kLongWaitMs);   // pondering
    send_all(engine, {"time 100", "otim 85", "g8f6"});
    std::string reply = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_EQ(reply.find("Illegal move"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Time for move : 100\n"), std::string::npos) << reply;
    EXPECT_GE(used_time(reply), 0) << reply;
    if (kTimingMeaningful) {
        EXPECT_LT(used_time(reply), 100) << reply;
    }
}

// xboard -variant crazyhouse -loadPositionFile with holdings [Pp], the other engine as White
// and Tavik as Black: White's first move drops the pawn that only the position's hand holds.
TEST(XboardSession, LoadedCrazyhousePositionKeepsItsHands) {
    Engine engine;
    start_like_xboard(engine);
    send_all(engine, {"new", "variant crazyhouse", "level 0 0:30 0", "post", "hard", "ping 1", "force",
                      "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[Pp] w KQkq - 4 1",
                      "computer", "time 3000", "otim 2897", "P@d5", "black", "go"});
    engine.wait_for("Time for move : ", kLongWaitMs);
    engine.send("?");   // Move Now
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    std::string move = engine.wait_for("\n");
    EXPECT_EQ(got.find("Illegal move"), std::string::npos) << got;
    EXPECT_EQ(got.find("Error"), std::string::npos) << got;
    // After the drop White's hand is empty and Black still holds its pawn: the pawn drop on
    // d6, legal only with that pawn in hand, is one of Black's moves.
    engine.send("force");
    engine.send("undo");
    engine.send("p@d6");
    std::string after = engine.sync(5);
    EXPECT_EQ(after.find("Illegal move"), std::string::npos) << "move was " << move << after;
    engine.send("P@e6");
    std::string second_drop = engine.sync(6);
    EXPECT_NE(second_drop.find("Illegal move: P@e6\n"), std::string::npos) << "White has no pawn left in hand";
}

// xboard -variant suicide -testClaims true -checkMates false -loadPositionFile, against a
// second engine that plays suicide, so that the game's end is Tavik's claim alone and a false
// one forfeits. Each row is one game of such a match as xboard's log shows it: the lines up
// to the one that sets Tavik thinking, Tavik's move (none when it has none to play), and the
// claim xboard accepted.
struct SuicideEnding {
    const char* name;
    std::vector<std::string> lines;
    const char* move;    // "" when Tavik has no move to play
    const char* claim;
};

const std::vector<std::string> kSuicideGameStart = {"new", "variant suicide", "level 0 1 0", "post", "hard",
                                                    "easy", "ping 3", "force"};

class SuicideMatch : public ::testing::TestWithParam<SuicideEnding> {};

TEST_P(SuicideMatch, ClaimsTheResultXboardAccepts) {
    const SuicideEnding& c = GetParam();
    Engine engine;
    start_like_xboard(engine);
    send_all(engine, kSuicideGameStart);
    engine.wait_for("pong 3\n");
    send_all(engine, c.lines);
    std::string got = engine.wait_for(c.claim, kLongWaitMs);
    if (*c.move) {
        EXPECT_NE(got.find(std::string(c.move) + c.claim), std::string::npos) << "the move, then its result:\n" << got;
    } else {
        EXPECT_EQ(got.find("\nmove "), std::string::npos) << got;
    }
    EXPECT_EQ(got.find("Illegal move"), std::string::npos) << got;
    // xboard confirms the result; the engine must neither move nor think any more.
    send_all(engine, {std::string("result ") + c.claim, "force", "ping 4"});
    std::string after = engine.wait_for("pong 4\n");
    EXPECT_EQ(after.find("move "), std::string::npos) << after;
    EXPECT_EQ(after.find("Time for move"), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(
    Games, SuicideMatch,
    ::testing::Values(
        // Black's h5h4 leaves Tavik, White, without a move and with more pieces.
        SuicideEnding{"OpponentBlocksTavikWithMore",
                      {"setboard 4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1", "computer", "time 6000", "otim 5999", "h5h4",
                       "white", "go"},
                      "",
                      "0-1 {Black Mates}\n"},
        SuicideEnding{"TavikBlocksOpponentWithMore",
                      {"setboard 4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1", "computer", "white", "time 6000", "otim 6000",
                       "black", "go"},
                      "move h5h4\n",
                      "0-1 {Black Mates}\n"},
        // a2a3 blocks the last free pawn: two pieces each, nobody wins.
        SuicideEnding{"TavikBlocksOpponentLevel",
                      {"setboard 8/8/8/8/p6p/7P/P7/8 w - - 0 1", "computer", "black", "time 6000", "otim 6000",
                       "white", "go"},
                      "move a2a3\n",
                      "1/2-1/2 {Draw}\n"},
        SuicideEnding{"OpponentBlocksTavikLevel",
                      {"setboard 8/8/8/8/p6p/7P/P7/8 w - - 0 1", "computer", "time 6000", "otim 6000", "a2a3",
                       "black", "go"},
                      "",
                      "1/2-1/2 {Draw}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
