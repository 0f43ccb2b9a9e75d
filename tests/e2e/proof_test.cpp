// The proof-number search through the binary: prove at the console and under the protocol,
// and games in suicide and losers that the proof search decides.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr const char* kOpening = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A working directory whose tavik.rc gives the proof search ten million nodes: filling them
// takes several seconds, far longer than the waits for an interrupted proof below, so a proof
// that ends within them was stopped by its clock or by a line of input.
struct BigPoolDir {
    e2e::fs::path path = e2e::make_temp_dir();
    BigPoolDir() { std::ofstream(path / "tavik.rc") << "300000\n200000\n10000000\n"; }
    ~BigPoolDir() {
        std::error_code ec;
        e2e::fs::remove_all(path, ec);
    }
};

constexpr int kInterruptWaitMs = 2500;

void start_protocol(Engine& engine, const std::string& variant) {
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("new");
    engine.send("variant " + variant);
    engine.send("post");
    engine.send("easy");
    engine.sync(1);
}

TEST(Prove, AnswersWithinItsTime) {
    BigPoolDir dir;
    Engine engine(dir.path);
    engine.send("setboard " + std::string(kOpening));
    engine.send("prove");
    engine.wait_for("Max time to search (s): ");
    engine.send("1");
    const std::string out = engine.wait_for("This position is UNKNOWN.\n", 10000);
    const size_t at = out.find("Time : ");
    ASSERT_NE(at, std::string::npos) << out;
    const double seconds = std::atof(out.c_str() + at + 7);
    EXPECT_GE(seconds, 1.0) << out;
    EXPECT_LT(seconds, 5.0) << out;
}

// A line typed during a long proof stops it, and is then obeyed: nothing is lost.
TEST(Prove, TypedLineInterruptsAndIsObeyed) {
    for (bool protocol : {false, true}) {
        BigPoolDir dir;
        Engine engine(dir.path);
        if (protocol) start_protocol(engine, "normal");
        engine.send("setboard " + std::string(kOpening));
        engine.send("prove");
        engine.wait_for("Max time to search (s): ");
        engine.send("3600");
        usleep(300000);
        engine.send("perft 1");
        engine.wait_for("This position is UNKNOWN.\n", kInterruptWaitMs);
        engine.wait_for("Raw nodes for depth 1: 20\n", kInterruptWaitMs);
        engine.send("ping 9");
        engine.wait_for("pong 9\n");
    }
}

TEST(Prove, MoveNowRequestStopsItUnderTheProtocol) {
    BigPoolDir dir;
    Engine engine(dir.path);
    start_protocol(engine, "normal");
    engine.send("setboard " + std::string(kOpening));
    engine.send("prove");
    engine.wait_for("Max time to search (s): ");
    engine.send("3600");
    usleep(300000);
    engine.send("?");
    engine.send("ping 3");
    const std::string out = engine.wait_for("pong 3\n", kInterruptWaitMs);
    EXPECT_NE(out.find("This position is UNKNOWN.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tellics whisper proof "), std::string::npos) << out;
}

TEST(Prove, TimeThatIsNoNumberProvesForNoTime) {
    for (const char* answer : {"soon", "-5", "", "99999999999999999999"}) {
        BigPoolDir dir;
        Engine engine(dir.path);
        engine.send("setboard " + std::string(kOpening));
        engine.send("prove");
        engine.wait_for("Max time to search (s): ");
        engine.send(answer);
        if (std::string(answer).size() > 10) {
            usleep(200000);
            engine.send("ping 1");   // the longest time there is still gives way to a line
        }
        engine.wait_for("This position is UNKNOWN.\n", kInterruptWaitMs);
        engine.send("ping 2");
        engine.wait_for("pong 2\n");
    }
}

// The end of the input is not a typed line: a proof asked for at the end of a script runs
// its time before the engine quits.
TEST(Prove, RunsItsTimeAtTheEndOfTheInput) {
    BigPoolDir dir;
    auto session = e2e::run_session({"setboard " + std::string(kOpening), "prove", "1"}, dir.path);
    EXPECT_EQ(session.status, 0);
    const size_t at = session.output.find("Time : ");
    ASSERT_NE(at, std::string::npos) << session.output;
    EXPECT_GE(std::atof(session.output.c_str() + at + 7), 1.0) << session.output;
    EXPECT_NE(session.output.find("This position is UNKNOWN.\n"), std::string::npos) << session.output;
}

TEST(Prove, EndOfInputWhileAskingEndsQuietly) {
    auto session = e2e::run_session({"prove"});
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find("Max time to search (s): "), std::string::npos);
    EXPECT_EQ(session.output.find("This position is"), std::string::npos) << session.output;
}

// ---- Games decided by the proof search.

bool is_result_line(const std::string& line) {
    return line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 || line.rfind("1/2-1/2 {", 0) == 0;
}

// Reads lines until a move or a result; the move text, or the result line with a "#" before it.
std::string next_move_or_result(Engine& engine, std::string* transcript) {
    for (;;) {
        const std::string line = engine.wait_for("\n", 60000);
        *transcript += line;
        if (line.rfind("move ", 0) == 0) return line.substr(5, line.size() - 6);
        if (is_result_line(line)) return "#" + line;
    }
}

struct WonCase {
    const char* variant;
    const char* fen;   // White to move wins by force in five moves
    const char* first_move;
};

// The winner sees two plies with its alpha-beta search; the win is ten plies long.
const WonCase kWins[] = {
    {"suicide", "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1", "c6c7"},
    {"losers", "8/8/1Q3n2/8/8/1p2K3/2N5/5k2 w - - 0 1", "b6f6"},
};

class ProvedWin : public ::testing::TestWithParam<WonCase> {};

TEST_P(ProvedWin, IsPlayedToTheEndAgainstAnyDefence) {
    const WonCase& c = GetParam();
    Engine winner, defender;
    start_protocol(winner, c.variant);
    start_protocol(defender, c.variant);
    winner.send("sd 2");
    winner.send("level 0 1 0");
    defender.send("sd 4");
    defender.send("level 0 1 0");
    for (Engine* e : {&winner, &defender}) {
        e->send("force");
        e->send(std::string("setboard ") + c.fen);
    }
    winner.send("go");
    std::string transcript[2];
    Engine* side[2] = {&winner, &defender};
    std::vector<std::string> moves;
    std::string result;
    for (int turn = 0; turn < 40 && result.empty(); ++turn) {
        const std::string m = next_move_or_result(*side[turn % 2], &transcript[turn % 2]);
        if (m[0] == '#') {
            result = m.substr(1);
            break;
        }
        moves.push_back(m);
        side[1 - turn % 2]->send(m);
        if (turn == 0) defender.send("go");   // the defender plays Black from here on
    }
    std::string game;
    for (const auto& m : moves) game += m + " ";
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], c.first_move) << game;
    EXPECT_NE(transcript[0].find("tellics kibitz Forced win!"), std::string::npos) << transcript[0];
    EXPECT_EQ(result.rfind("1-0 {", 0), 0u) << "result \"" << result << "\" after " << game;
    EXPECT_LE(moves.size(), 10u) << game;
}

INSTANTIATE_TEST_SUITE_P(Variants, ProvedWin, ::testing::ValuesIn(kWins),
                         [](const auto& info) { return std::string(info.param.variant); });

// The forced win is announced the first time it is proved in a game: a later proof of the same
// game plays the win without a word, and a new game may announce it again.
TEST(ProvedWin, IsAnnouncedOncePerGame) {
    const std::string fen = "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1";
    Engine engine;
    start_protocol(engine, "suicide");
    engine.send("level 0 1 0");
    const char* const steps[] = {"setboard", "setboard", "new"};
    const int announced[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        if (std::string(steps[i]) == "new") {
            engine.send("new");
            engine.send("variant suicide");
        }
        engine.send("force");
        engine.send("setboard " + fen);
        engine.send("go");
        const std::string out = engine.wait_for("\nmove ");
        EXPECT_EQ(engine.wait_for("\n"), "c6c7\n") << out;
        size_t seen = 0;
        for (size_t at = out.find("tellics kibitz Forced win"); at != std::string::npos;
             at = out.find("tellics kibitz Forced win", at + 1))
            ++seen;
        EXPECT_EQ(seen, static_cast<size_t>(announced[i])) << "search " << i << "\n" << out;
    }
}

// g3 stalemates Black with three pieces a side, a draw; the knight moves lose. Once the draw
// is the root's most-proving leaf, iterations that reach it again still hand their share of
// the time on to the secondary iterations, and g3 is the forced reply.
TEST(ForcedReply, DrawnLeafDoesNotHoldEveryIteration) {
    Engine engine;
    start_protocol(engine, "suicide");
    engine.send("level 0 1 0");
    engine.send("force");
    engine.send("setboard 8/8/8/p7/P5p1/8/1p4P1/1N6 w - - 0 1");
    engine.send("time 1000");
    engine.send("otim 1000");
    engine.send("go");
    const std::string out = engine.wait_for("\nmove ");
    EXPECT_EQ(engine.wait_for("\n"), "g2g3\n") << out;
    const size_t at = out.find(", primary ");
    ASSERT_NE(at, std::string::npos) << out;
    int primary = 0, secondary = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, ", primary %d, secondary %d", &primary, &secondary), 2) << out;
    EXPECT_GT(primary, 0) << out;
    EXPECT_GT(secondary, 0) << out;
    EXPECT_NE(out.find("tellics whisper Forced reply\n"), std::string::npos) << out;
}

struct RefutedCase {
    const char* variant;
    const char* fen;
    int restarts;          // moves the proof search refuted one after the other
    const char* played;    // SAN of the survivor
    const char* move;
};

// At depth 1 the alpha-beta search prefers moves that lose by force; with the proof search
// before it cut short (a line waits, sent with the go), only the check afterwards catches
// them, in the time the move has left. The survivor wins.
const RefutedCase kRefuted[] = {
    {"suicide", "8/P7/5Nn1/1B1b4/b7/4q3/5Q2/8 w - - 0 1", 2, "Bxa4", "b5a4"},
    {"losers", "1N6/1k3P2/8/8/4n3/8/4K3/2r5 w - - 0 1", 2, "f8=N", "f7f8n"},
};

class RefutedMoves : public ::testing::TestWithParam<RefutedCase> {};

TEST_P(RefutedMoves, AreNeverPlayedWhileAMoveSurvives) {
    const RefutedCase& c = GetParam();
    Engine engine;
    start_protocol(engine, c.variant);
    engine.send("sd 1");
    engine.send("level 0 1 0");
    engine.send("force");
    engine.send(std::string("setboard ") + c.fen);
    engine.send("time 6000");
    engine.send("otim 6000");
    engine.write_raw("go\nping 9\n");
    const std::string out = engine.wait_for("\nmove ");
    const std::string line = engine.wait_for("\n");
    EXPECT_EQ(line, std::string(c.move) + "\n") << out;
    EXPECT_NE(out.find("tellics whisper " + std::to_string(c.restarts) + " restart(s), ended up with " + c.played +
                       "\n"),
              std::string::npos)
        << out;
}

INSTANTIATE_TEST_SUITE_P(Variants, RefutedMoves, ::testing::ValuesIn(kRefuted),
                         [](const auto& info) { return std::string(info.param.variant); });

// Eleven choices in a row are refuted. After the tenth restart the proof search has no move of
// its own to offer (it was cut short), and the engine plays its last choice rather than none.
TEST(RefutedMoves, TenRestartsAtMostThenTheLastChoiceIsPlayed) {
    Engine engine;
    start_protocol(engine, "losers");
    engine.send("sd 1");
    engine.send("level 0 1 0");
    engine.send("force");
    engine.send("setboard 3kq3/8/8/3Pn3/5KB1/8/8/8 w - - 0 1");
    engine.send("time 6000");
    engine.send("otim 6000");
    engine.write_raw("go\nping 9\n");
    const std::string out = engine.wait_for("\nmove ");
    EXPECT_EQ(engine.wait_for("\n"), "f4f5\n") << out;
    EXPECT_NE(out.find("tellics whisper 10 restart(s), ended up with Kf5\n"), std::string::npos) << out;
}

TEST(ForcedReply, IsPlayedAtOnceWhenEveryOtherMoveLoses) {
    Engine engine;
    start_protocol(engine, "suicide");
    engine.send("level 0 1 0");
    engine.send("force");
    engine.send("setboard 1b6/8/8/7p/1R5R/p4B2/8/8 w - - 0 1");
    engine.send("go");
    const std::string out = engine.wait_for("\nmove ");
    EXPECT_EQ(engine.wait_for("\n"), "b4b8\n") << out;
    EXPECT_NE(out.find("tellics whisper Forced reply\n"), std::string::npos) << out;
    // Decided by the proof search: no alpha-beta iteration and no result whisper.
    EXPECT_EQ(out.find("tellics whisper d"), std::string::npos) << out;
}

}  // namespace
