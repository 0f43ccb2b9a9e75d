// The engine plays through the protocol: forced and mating moves, time lines, move now,
// status requests, pondering, analysis, and which input stops which search.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

// Long enough that a test only passes when something other than the clock ends the search.
constexpr int kLongWaitMs = 60000;

// `sync` returns what was printed up to the reply to its ping, so on return these commands have
// been handled and their output is consumed: a later `wait_for` can't match it. `easy` turns
// pondering off, so a test that wants the engine to think on the opponent's time has to send
// `hard` afterwards. With version 1 no `protover` is sent and the engine stays in the older form
// of the protocol.
void start_protocol(Engine& engine, int version = 2) {
    engine.send("xboard");
    if (version == 2) engine.send("protover 2");
    engine.send("new");
    engine.send("easy");
    engine.sync(1);
}

// Waits for the first principal-variation line of a search: from then on the search has an
// accepted move and polls its input.
void wait_for_search_line(Engine& engine, const std::string& time_line) {
    // `wait_for` consumes the output through the text it finds. The time line ends in its own line
    // end, so the second wait is met by the line after it, the first one from the search.
    engine.wait_for(time_line, kLongWaitMs);
    engine.wait_for("\n", kLongWaitMs);
}

// The result is in hundredths of a second, the unit of the `Time for move` lines: `st 5` gives 500
// there. Without a used-time line it is -1, which would pass an upper limit, so a check for at
// least 0 tells a missing line from a quick search.
int used_time(const std::string& text) {
    size_t at = text.find("Used time : ");
    if (at == std::string::npos) return -1;
    // 12 is the length of the label; `stoi` stops at the first character after the digits.
    return std::stoi(text.substr(at + 12));
}

// A small pattern language for lines with numbers in them: '#' stands for one or more
// digits, '~' for one or more characters other than blanks, '*' for anything at all.
bool fits(const char* text, const char* pattern) {
    // The match is anchored at both ends: the pattern's end fits just the text's end, so trailing
    // output makes it fail. Wildcards try the shortest run first and lengthen it when the rest of
    // the pattern doesn't fit. For "#.#" on "12.5", '#' takes "1", finds "2" where the point
    // should be, takes "12" and goes on.
    switch (*pattern) {
        case '\0': return *text == '\0';
        case '#':
            // This test demands the first digit, since the loop below would simply end without
            // one. The cast matters because `isdigit` is undefined for negative values, which a
            // plain `char` can hold.
            if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
            while (std::isdigit(static_cast<unsigned char>(*text)))
                if (fits(++text, pattern + 1)) return true;
            return false;
        case '~':
            // Besides blanks, a line end also stops '~', so it can't run over into the next line.
            if (*text == '\0' || *text == ' ' || *text == '\n') return false;
            while (*text && *text != ' ' && *text != '\n')
                if (fits(++text, pattern + 1)) return true;
            return false;
        case '*':
            for (;; ++text) {
                // The rest is tried before the end of the text is tested, so '*' can stand for
                // nothing and a pattern ending in '*' fits at the terminator too.
                if (fits(text, pattern + 1)) return true;
                if (*text == '\0') return false;
            }
        // At the end of the text the comparison fails, because the pattern's character is not the
        // terminator here; the recursion therefore doesn't step past the end.
        default: return *text == *pattern && fits(text + 1, pattern + 1);
    }
}

// The whole line (with its line end) that holds the first `start`, or "" without one.
std::string line_with(const std::string& text, const std::string& start) {
    size_t at = text.find(start);
    if (at == std::string::npos) return "";
    // `start` may itself begin with a line end to pin it to the start of a line. `rfind` then
    // finds that same character, and the result begins right after it: asking for "\nNodes: "
    // returns "Nodes: ..." without the leading line end.
    size_t begin = text.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    size_t end = text.find('\n', begin);
    // The added 1 keeps the line end, which the patterns given to `fits` expect. An unfinished
    // last line is returned as far as it goes.
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// The status line asked for, whole.
std::string wait_for_status_line(Engine& engine) {
    engine.wait_for("stat01: ", kLongWaitMs);
    // The first wait has already consumed the label, so it is put back in front of the remainder.
    return "stat01: " + engine.wait_for("\n", kLongWaitMs);
}

// The search resumes one character after each find, so overlapping occurrences would count
// separately; "stat01" can't overlap itself.
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The queen on b2 gives check, covers a2 and b1 and is unprotected, so taking it is White's one
// legal move. Zero nodes and the absence of phase and time lines show that no search was run for
// it.
TEST(EnginePlays, ForcedMoveIsAnsweredAtOnceWithoutSearchLines) {
    Engine engine;
    start_protocol(engine);
    engine.send("setboard 7k/8/8/8/8/8/1q6/K7 w - - 0 1");
    engine.send("go");
    std::string got = engine.wait_for("move a1b2\n");
    EXPECT_EQ(got.find("Time for move"), std::string::npos) << got;
    EXPECT_EQ(got.find("phase."), std::string::npos) << got;
    EXPECT_EQ(got.find("Used time"), std::string::npos) << got;
    EXPECT_NE(got.find("\nNodes: 0 (0.00% qnodes)\n"), std::string::npos) << got;
}

// `commands` are sent in order before `go`; `time_line` is the complete line expected, in
// hundredths of a second.
struct TimeLineCase {
    const char* name;
    std::vector<std::string> commands;
    const char* time_line;
};

class TimeLine : public ::testing::TestWithParam<TimeLineCase> {};

// The phase must be printed before the budget, because `got` ends with the time line. The "?" then
// ends the search, so the test need not sit through the budget it has just read.
TEST_P(TimeLine, ShowsTheBudget) {
    Engine engine;
    start_protocol(engine);
    for (const auto& c : GetParam().commands) engine.send(c);
    engine.send("go");
    std::string got = engine.wait_for(GetParam().time_line, kLongWaitMs);
    EXPECT_NE(got.find("Opening phase.\n"), std::string::npos) << got;
    engine.send("?");
    engine.wait_for("move ", kLongWaitMs);
}

// Forty moves in five minutes are 30000 hundredths, an even share of 750, and the expected budget
// of 650 stays below it; for twenty seconds the share is 50 and the budget 25. The fourth case
// must give the same 650 as the first, so a later `level` has to replace the seconds and the
// increment of the earlier one. The suicide case expects a tenth of the 30000 on the clock.
INSTANTIATE_TEST_SUITE_P(Controls, TimeLine,
                         ::testing::Values(TimeLineCase{"Level40_5_0", {"level 40 5 0"}, "Time for move : 650\n"},
                                           TimeLineCase{"FixedFiveSeconds", {"st 5"}, "Time for move : 500\n"},
                                           TimeLineCase{"FortyMovesInTwentySeconds", {"level 40 0:20 0"},
                                                        "Time for move : 25\n"},
                                           TimeLineCase{"SecondsFormThenPlainForm",
                                                        {"level 0 2:30 12", "level 40 5 0"},
                                                        "Time for move : 650\n"},
                                           TimeLineCase{"SuddenDeathSuicide",
                                                        {"variant suicide", "level 0 5 0", "time 30000", "otim 30000"},
                                                        "Time for move : 3000\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a fixed time per move the interface forfeits a late reply. In suicide and losers the
// proof search checks the chosen move after the alpha-beta search: both must fit the one
// deadline, so the alpha-beta search gets three quarters of it.
class FixedTimeWithProofCheck : public ::testing::TestWithParam<const char*> {};

// After `force` the move h2h3 is just played for White, and `go` then gives the engine Black. The
// whole allowance of `st 1` is 100 hundredths; the search announces 80, and the used time must
// stay under 100.
TEST_P(FixedTimeWithProofCheck, AnswersWithinTheMovesTime) {
    Engine engine;
    start_protocol(engine);
    engine.send(std::string("variant ") + GetParam());
    engine.send("st 1");
    engine.send("force");
    engine.send("h2h3");
    engine.send("go");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_NE(got.find("Time for move : 80\n"), std::string::npos) << got;
    int used = used_time(got);
    EXPECT_GE(used, 0) << got;
    EXPECT_LT(used, 100) << got;
}

INSTANTIATE_TEST_SUITE_P(Variants, FixedTimeWithProofCheck, ::testing::Values("suicide", "losers"));

// `move` and `result` both end in a line end, so each matches a complete line and the test can
// compare what lies between them.
struct MateCase {
    const char* name;
    const char* fen;
    const char* move;
    const char* result;
};

class MateInOne : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateInOne, IsPlayedAndFollowedByItsResult) {
    Engine engine;
    start_protocol(engine);
    // Pondering is switched back on after the `easy` of the setup. Otherwise the check at the end
    // would pass even if the engine went on thinking after mate.
    engine.send("hard");
    engine.send(std::string("setboard ") + GetParam().fen);
    engine.send("go");
    std::string got = engine.wait_for(GetParam().move, kLongWaitMs);
    std::string after = engine.wait_for(GetParam().result, kLongWaitMs);
    // The wait returns everything printed since the move, so equality, rather than a search for
    // the text, proves that the result follows directly.
    EXPECT_EQ(after, GetParam().result) << "nothing between the move and its result";
    std::string rest = engine.sync(2);
    EXPECT_EQ(rest.find("Time for move"), std::string::npos) << "no pondering after the end: " << rest;
}

// In both positions a king is shut in by its own three pawns, and the rook mates along the open
// back rank: a1a8 for White, a8a1 for Black.
INSTANTIATE_TEST_SUITE_P(
    Sides, MateInOne,
    ::testing::Values(MateCase{"WhiteMates", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "move a1a8\n", "1-0 {White Mates}\n"},
                      MateCase{"BlackMates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "move a8a1\n", "0-1 {Black Mates}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeepCase {
    const char* name;
    const char* variant;
    const char* fen;
    // It begins with a line end because this test stays at the console, where a move is printed
    // bare, without the word "move" in front.
    const char* move;   // the start of the move's line
};

// `sd` may ask for more plies than the search can go: the deepening stops where the search
// is bounded, and the engine plays.
class DepthAboveTheSearchBound : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DepthAboveTheSearchBound, StillEndsAndPlays) {
    const DeepCase& c = GetParam();
    Engine engine;
    engine.send(std::string("variant ") + c.variant);
    engine.send(std::string("setboard ") + c.fen);
    engine.send("sd 1000");
    engine.send("go");
    // The ping is queued behind the search, so its reply shows that the search ended by itself.
    // With a depth limit of 1000 and no time command sent, a deepening that failed to stop would
    // run into the wait's limit instead.
    engine.send("ping 9");
    std::string got = engine.wait_for("pong 9\n", kLongWaitMs);
    // A failure prints just the last 2000 characters, as the output of a deep search can be long.
    EXPECT_NE(got.find(c.move), std::string::npos) << got.substr(got.size() > 2000 ? got.size() - 2000 : 0);
    EXPECT_EQ(got.find("\n291 "), std::string::npos) << line_with(got, "\n291 ");
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DepthAboveTheSearchBound,
    // In the suicide line the pawns block each other at once and every iteration is tiny.
    ::testing::Values(DeepCase{"ShortSuicideLine", "suicide", "8/p7/8/8/8/8/P7/8 w - - 0 1", "\na2a"},
                      DeepCase{"ForcedMate", "normal", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "\na1a8\n1-0 {White Mates}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rook on a8 already mates when Black is told to move. A result line must come, with no move
// before it.
TEST(EnginePlays, CheckmatedEngineAnnouncesTheResultWithoutAMove) {
    Engine engine;
    start_protocol(engine);
    engine.send("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    engine.send("go");
    std::string got = engine.wait_for("1-0 {White Mates}\n", kLongWaitMs);
    EXPECT_EQ(got.find("\nmove "), std::string::npos) << got;
}

// White mates in two, for instance by Kc7, Ka7, Ra1. The mate is announced while the game still
// has moves to go, so the result line, which belongs to the final position, must not appear yet.
TEST(EnginePlays, LongerMateIsKibitzedBeforeTheMove) {
    Engine engine;
    start_protocol(engine);
    engine.send("post");
    engine.send("setboard k7/8/2K5/8/8/8/8/7R w - - 0 1");
    engine.send("go");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_NE(got.find("tellics kibitz Mate in 2\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("Mates}"), std::string::npos) << "the game goes on: " << got;
}

TEST(EnginePlays, WhisperLineSumsUpTheSearch) {
    Engine engine;
    start_protocol(engine);
    engine.send("post");
    engine.send("st 1");
    engine.send("go");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    std::string whisper = line_with(got, "tellics whisper");
    // The figures change from run to run, so just the layout is compared. '~' takes the single
    // word after the depth and '*' whatever stands before the node count; the percent signs and
    // colons are literal.
    EXPECT_TRUE(fits(whisper.c_str(), "tellics whisper d# ~ * n: # qp: #% fh: #% c-x: # r-x: # 1-x: # egtb: # "
                                      "time: #.# nps: #\n"))
        << got;
}

// This is the mate in two of the normal chess test above, in bughouse. The news goes to the
// partner through `ptell`, and the whisper line printed in normal chess must be absent even with
// `post` on.
TEST(EnginePlays, BughouseMateIsToldToThePartnerWithoutAWhisper) {
    Engine engine;
    start_protocol(engine);
    engine.send("post");
    engine.send("variant bughouse");
    engine.send("setboard k7/8/2K5/8/8/8/8/7R w - - 0 1");
    engine.send("go");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_NE(got.find("tellics ptell Mate in 2, give him no more pieces.\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("tellics whisper"), std::string::npos) << got;
}

// Black can play just Kg8, and Ra8 is then mate. `partner bob` is needed: without a registered
// partner the engine plays on instead of sitting, as the partner tests show. The move is looked
// for both before the message and after it, since a move sent late would break the sitting as
// well.
TEST(EnginePlays, BughouseEngineThatIsMatedSitsAndTellsItsPartner) {
    Engine engine;
    start_protocol(engine);
    engine.send("variant bughouse");
    engine.send("partner bob");
    engine.send("force");
    // Black's only move walks into a mate.
    engine.send("setboard 7k/8/6K1/8/8/8/8/R7 b - - 0 1");
    engine.send("go");
    std::string got = engine.wait_for(
        "tellics ptell I am forcedly mated (dead). Tell me 'go' to start moving into it.\n", kLongWaitMs);
    // It holds its move back and waits on the opponent's time.
    std::string rest = engine.sync(7);
    EXPECT_EQ((got + rest).find("\nmove "), std::string::npos) << got << rest;
}

TEST(EnginePlays, QuestionMarkMovesAtOnce) {
    Engine engine;
    start_protocol(engine);
    engine.send("st 600");
    engine.send("go");
    // Waiting for the first search line makes sure that the "?" reaches a running search that has
    // a move to play. The 60000 here and below are hundredths, ten minutes, while `kLongWaitMs` is
    // one minute, so the clock can't end this search before the wait gives up.
    wait_for_search_line(engine, "Time for move : 60000\n");
    engine.send("?");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    int used = used_time(got);
    EXPECT_GE(used, 0) << got;
    EXPECT_LT(used, 60000) << got;
}

TEST(EnginePlays, QuestionMarkSentWithGoIsNotLost) {
    // The "?" waits in the input before the search has started; it must still stop it. In
    // crazyhouse nothing else would: its line end alone does not stop the engine's own search.
    Engine engine;
    start_protocol(engine);
    engine.send("variant crazyhouse");
    engine.send("st 600");
    // Both lines go out in a single write, so the "?" doesn't depend on the timing of a second
    // send.
    engine.write_raw("go\n?\n");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_LT(used_time(got), 60000) << got;
}

// The parameter is the protocol version handed to `start_protocol`.
class StatusRequest : public ::testing::TestWithParam<int> {};

TEST_P(StatusRequest, PrintsOneLineAndTheSearchGoesOn) {
    const int version = GetParam();
    Engine engine;
    start_protocol(engine, version);
    engine.send("st 600");
    engine.send("go");
    wait_for_search_line(engine, "Time for move : 60000\n");
    engine.send(".");
    std::string first = wait_for_status_line(engine);
    // The search still runs: a second request is answered the same way.
    engine.send(".");
    std::string between = engine.wait_for("stat01: ", kLongWaitMs);
    std::string second = "stat01: " + engine.wait_for("\n", kLongWaitMs);
    engine.send("?");
    std::string rest = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_EQ(between.find("\nmove "), std::string::npos) << between;
    // `between` ends with the label of the second reply, so exactly one is expected in the joined
    // text. A repeated line before it or after it would raise the count.
    EXPECT_EQ(count_of(between + rest, "stat01"), 1u) << "one line per request";
    // The 20 matches the twenty legal moves of the starting position. Under version 2 one more
    // word follows it; under version 1 the line must end there.
    const char* form = version == 2 ? "stat01: # # # # 20 ~\n" : "stat01: # # # # 20\n";
    EXPECT_TRUE(fits(first.c_str(), form)) << first;
    EXPECT_TRUE(fits(second.c_str(), form)) << second;
}

INSTANTIATE_TEST_SUITE_P(ProtocolVersions, StatusRequest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Protover2" : "Xboard"; });

TEST(EnginePlays, CommandDuringPonderingStopsItAndIsHandled) {
    Engine engine;
    start_protocol(engine);
    engine.send("hard");
    engine.send("st 1");
    engine.send("go");
    engine.wait_for("\nmove ", kLongWaitMs);
    // The first move is the engine's own; the huge budget that follows marks the ponder search.
    // Sending the ping before this line appears could reach the engine while it isn't pondering
    // yet.
    wait_for_search_line(engine, "Time for move : 2000000000\n");
    engine.send("ping 5");
    // Without the stop the ponder search would run on for hours.
    std::string got = engine.wait_for("pong 5\n", kLongWaitMs);
    EXPECT_EQ(got.find("\nmove "), std::string::npos) << got;
    EXPECT_EQ(got.find("Used time"), std::string::npos) << "a stopped ponder search reports nothing: " << got;
}

TEST(EnginePlays, MoveDuringPonderingIsPlayedAndAnswered) {
    Engine engine;
    start_protocol(engine);
    engine.send("hard");
    engine.send("st 1");
    engine.send("force");
    engine.send("e2e4");
    engine.send("go");
    engine.wait_for("\nmove ", kLongWaitMs);
    wait_for_search_line(engine, "Time for move : 2000000000\n");
    // d2d4 is legal whatever Black answered to e2e4: no first move of Black gives check or puts a
    // piece on d3 or d4. The test can therefore send it without reading the engine's reply.
    engine.send("d2d4");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    EXPECT_EQ(got.find("Illegal move"), std::string::npos) << got;
    // The budget of 100 is that of `st 1`, so the reply was given its ordinary time and not the
    // ponder budget.
    EXPECT_NE(got.find("Time for move : 100\n"), std::string::npos) << got;
}

// In normal chess a waiting command ends even the engine's own search. The engine plays the best
// it has first and handles the command afterwards, so the move stands before the pong.
TEST(EnginePlays, OrdinaryCommandStopsTheEnginesOwnSearchInNormalChess) {
    Engine engine;
    start_protocol(engine);
    engine.send("st 600");
    engine.send("go");
    wait_for_search_line(engine, "Time for move : 60000\n");
    engine.send("ping 9");
    std::string got = engine.wait_for("pong 9\n", kLongWaitMs);
    ASSERT_NE(got.find("\nmove "), std::string::npos) << "the move comes before the command's answer";
    EXPECT_LT(used_time(got), 60000);
}

TEST(EnginePlays, OrdinaryCommandDoesNotStopTheEnginesOwnSearchInCrazyhouse) {
    Engine engine;
    start_protocol(engine);
    engine.send("variant crazyhouse");
    engine.send("st 2");
    engine.send("go");
    wait_for_search_line(engine, "Time for move : 200\n");
    engine.send("ping 9");
    // The same ping as in normal chess now waits until the search has finished, so the move again
    // precedes the pong, but the used time shows that the clock ended the search.
    std::string got = engine.wait_for("pong 9\n", kLongWaitMs);
    ASSERT_NE(got.find("\nmove "), std::string::npos) << got;
    // The search ran on to its clock: a new iteration starts until 70% of the budget is used.
    EXPECT_GE(used_time(got), 140) << got;
}

// Without `xboard` the lines stay unread while a timed search runs. The "?" must not shorten it:
// with `st 2` the budget is 200 hundredths and at least 70% of it, 140, has to be used.
TEST(EnginePlays, ConsoleSearchIsNeverInterrupted) {
    Engine engine;
    engine.send("st 2");
    engine.send("go");
    engine.send("?");
    engine.send("ping 3");
    std::string got = engine.wait_for("pong 3\n", kLongWaitMs);
    EXPECT_GE(used_time(got), 140) << got;
    EXPECT_EQ(got.find("stat01"), std::string::npos);
}

TEST(EnginePlays, AnalysisRunsUntilExitAndIsRestartedAfterAMove) {
    Engine engine;
    start_protocol(engine);
    engine.send("force");
    engine.send("post");
    engine.send("analyze");
    wait_for_search_line(engine, "Time for move : 2000000000\n");
    engine.send("e2e4");
    // The second appearance of this budget can't be the first one again, which has been consumed,
    // so it shows that analysis began anew after the move.
    std::string got = engine.wait_for("Time for move : 2000000000\n", kLongWaitMs);
    EXPECT_EQ(got.find("Illegal move"), std::string::npos) << got;
    engine.wait_for("\n", kLongWaitMs);
    engine.send("exit");
    std::string rest = engine.sync(4);
    // "move " also occurs inside "Time for move : ", so this rules out a new search as well as a
    // played move.
    EXPECT_EQ(rest.find("move "), std::string::npos) << rest;
    // Out of analysis nothing searches: the next line is answered without a search.
    std::string idle = engine.sync(5);
    EXPECT_EQ(idle.find("Time for move"), std::string::npos) << idle;
    // `exit` depends on the state: during analysis it just leaves it, outside it ends the program.
    engine.send("exit");
    EXPECT_EQ(engine.wait_exit(), 0) << "a second exit ends the program";
}

TEST(EnginePlays, ConsoleAnalysisStopsForATypedLine) {
    // Analysis has no time limit: at the console too a line must end it, or it never would.
    Engine engine;
    engine.send("analyze");
    engine.wait_for("Time for move : 2000000000\n", kLongWaitMs);
    engine.send("exit");
    // The pong shows that the first `exit` ended the analysis and left the program running; the
    // second one then closes it.
    engine.send("ping 8");
    engine.wait_for("pong 8\n", kLongWaitMs);
    engine.send("exit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// All commands are queued at once and handled in turn, so `nodes` and `nps` are answered after the
// search is over. Waiting for the exit first means `output` holds the complete transcript.
TEST(EnginePlays, NodesAndNpsReportTheLastSearch) {
    Engine engine;
    engine.send("sd 3");
    engine.send("go");
    engine.send("nodes");
    engine.send("nps");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    const std::string& out = engine.output();
    EXPECT_TRUE(fits(line_with(out, "\nNodes: ").c_str(), "Nodes: # (#.#% qnodes)\n")) << out;
    std::string nodes_line = line_with(out, "Number of nodes: ");
    // The leading '*' lets a prompt stand on the same line before the reply.
    EXPECT_TRUE(fits(nodes_line.c_str(), "*Number of nodes: # (#.#% qnodes)\n")) << out;
    EXPECT_EQ(nodes_line.find("Number of nodes: 0 "), std::string::npos) << out;
    // The text is cut at the reply to `nodes`, so the speed found next is the reply to `nps` and
    // not something the search printed earlier.
    std::string after_nodes = out.substr(out.find("Number of nodes: "));
    std::string nps_line = line_with(after_nodes, "NPS: ");
    EXPECT_TRUE(fits(nps_line.c_str(), "*NPS: #\n") || fits(nps_line.c_str(), "*NPS: N/A\n")) << out;
}

// After a1a8 mates, `auto` has to stop by itself: the ping queued behind it is answered once no
// more moves are being made.
TEST(EnginePlays, AutoPlaysTheSideToMoveAndStopsAtTheResult) {
    Engine engine;
    engine.send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.send("auto");
    engine.send("ping 6");
    std::string got = engine.wait_for("pong 6\n", kLongWaitMs);
    EXPECT_NE(got.find("\na1a8\n"), std::string::npos) << got;
    EXPECT_NE(got.find("1-0 {White Mates}\n"), std::string::npos) << got;
}

}  // namespace

struct StyleCase {
    const char* name;
    const char* variant;
    const char* fen;
    // It is appended to "\nmove ", so an empty string leaves a check that some move was made. A
    // given move carries its line end and must match completely.
    const char* move;   // the only good move, or "" when any move will do
};

// The strong style searches every variant to the asked depth and plays through the protocol.
class StrongStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StrongStyle, PlaysInEveryVariant) {
    const StyleCase& c = GetParam();
    Engine engine;
    engine.send("xboard");
    engine.send("protover 2");
    // "done=1" closes the feature list sent in answer to `protover 2`. Waiting for it keeps that
    // list out of the text examined later.
    engine.wait_for("done=1", kLongWaitMs);
    engine.send("force");
    engine.send("style strong");
    engine.send(std::string("variant ") + c.variant);
    engine.send(std::string("setboard ") + c.fen);
    engine.send("sd 9");
    engine.send("go");
    std::string got = engine.wait_for("\nmove ", kLongWaitMs);
    // The first wait ends right after the word "move", so the rest of the line has to be added
    // before the move can be compared.
    got += engine.wait_for("\n", kLongWaitMs);
    EXPECT_NE(got.find("Search style: strong\n"), std::string::npos) << got;
    EXPECT_NE(got.find(std::string("\nmove ") + c.move), std::string::npos) << got;
}

// In the first position Black takes on d1 with check, Ne1 is the one way to block, and Rxe1 mates.
// In the suicide position h5h4 leaves all four white pawns blocked: a3 by a4, a2 by a3, h3 by h4
// and h2 by h3. White then has no move and four pieces to Black's three.
INSTANTIATE_TEST_SUITE_P(
    Variants, StrongStyle,
    ::testing::Values(
        StyleCase{"NormalMateInTwo", "normal", "3r2k1/5ppp/8/8/8/5N2/5PPP/3R2K1 b - - 0 1", "d8d1\n"},
        StyleCase{"Crazyhouse", "crazyhouse", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[] w KQkq - 4 4", ""},
        StyleCase{"SuicideBlocksTheRicherSide", "suicide", "4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1", "h5h4\n"},
        StyleCase{"Giveaway", "giveaway", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b - - 0 1", ""},
        StyleCase{"Losers", "losers", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""}),
    [](const auto& info) { return std::string(info.param.name); });
