// The command set driven through the binary: console transcripts and protocol sessions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// A console session: the lines typed, texts that must appear in this order, and texts that must
// not appear at all. Positions are checked through perft counts.
struct Transcript {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there, with no blanks or hyphens.
    const char* name;
    // Leaves out quit, which the test appends to every entry.
    std::vector<std::string> input;
    // Each text is searched for behind the end of the one before, so a reply that must come twice
    // is listed twice.
    std::vector<std::string> expected;
    // Searched for in the whole output, start-up text included, so a text that the banner also
    // prints cannot be listed here.
    std::vector<std::string> absent;
};

// The counts tell positions and rules apart. With kings and rooks at home and pawns on a2 and h2,
// White has 5 rook, 5 king and 4 pawn moves, 14 in all, and 16 with both castlings. A bare king on
// e1 has 5 moves; a queen in hand adds the 62 empty squares, which gives 67. In the suicide entry
// the compulsory capture leaves 1 move where normal chess has 7. The upper-case SETBOARD ends with
// 0 because White's letters became Black's.
const Transcript kConsole[] = {
    {"NewWithTrailingBlankIsNoCommand", {"new "}, {"Illegal move: new \n"}, {}},
    {"UnknownWordIsReported", {"hint"}, {"Illegal move: hint\n"}, {}},
    {"RemovIsRemove",
     {"force", "e2e4", "e7e5", "remov", "perft 1"},
     {"Raw nodes for depth 1: 20\n"}, {"Illegal move"}},
    {"RemoveNeedsTwoHalfMoves",
     {"force", "e2e4", "remove", "perft 1"},
     {"Raw nodes for depth 1: 20\n"}, {}},
    {"UndoTakesBackOneHalfMove",
     {"force", "e2e4", "e7e5", "undo", "perft 1"},
     {"Move number : 2\n", "Raw nodes for depth 1: 20\n"}, {}},
    {"UndoWithEmptyRecord",
     {"undo", "perft 1"},
     {"Move number : 0\n", "Raw nodes for depth 1: 20\n"}, {}},
    {"TimeTakesAnyWordStartingWithTime",
     {"timex 1234", "otimfoo 99", "time", "level 40 5 0", "level 0 2:30 12", "level", "rating 0 2150",
      "st 10", "st", "hard", "easy", "random", "nopost", "post", "accepted ping", "?"},
     {}, {"Illegal move"}},
    {"VariantGiveawayCastles",
     {"variant giveaway", "setboard r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 16\n"}, {}},
    {"VariantSuicideNeverCastles",
     {"variant giveaway", "variant suicide", "setboard r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 14\n"}, {}},
    {"UnknownVariantKeepsTheVariant",
     {"variant suicide", "variant chess960", "setboard r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 14\n"}, {}},
    {"LeavingSuicideRestoresFullGeneration",
     {"variant suicide", "setboard 4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "perft 1", "variant normal", "perft 1"},
     {"Raw nodes for depth 1: 1\n", "Raw nodes for depth 1: 7\n"}, {}},
    {"NewReturnsToNormalChess",
     {"variant suicide", "new", "setboard r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 16\n"}, {}},
    {"ResetReturnsToNormalChess",
     {"variant losers", "variant suicide", "reset", "setboard r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1",
      "perft 1"},
     {"Raw nodes for depth 1: 16\n"}, {}},
    {"SetboardKeepsItsCase",
     {"setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 15\n"}, {}},
    {"UpperCaseSetboardLosesItsCase",
     {"SETBOARD 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "perft 1"},
     {"Raw nodes for depth 1: 0\n"}, {}},
    {"SetboardClearsTheGameRecord",
     {"force", "e2e4", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "undo", "perft 1"},
     {"Move number : 0\n", "Raw nodes for depth 1: 15\n"}, {}},
    {"EditModeBuildsAPosition",
     {"edit", "#", "ke1", "rh1", "pe4", "xe4", "ce4", "ka8", ".", "perft 1"},
     {"Raw nodes for depth 1: 15\n"}, {"Illegal move"}},
    {"HoldingAddsDrops",
     {"variant crazyhouse", "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "holding [Q] []", "perft 1"},
     {"Raw nodes for depth 1: 67\n"}, {}},
    {"HoldingCountsNothingInNormalChess",
     {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "holding [Q] []", "perft 1"},
     {"Raw nodes for depth 1: 5\n"}, {}},
    {"IllegalMoveIsRefused",
     {"e2e5", "e7e5", "perft 1"},
     {"Illegal move: e2e5\n", "Illegal move: e7e5\n", "Raw nodes for depth 1: 20\n"}, {}},
    {"MoveTextOfAnyLengthIsSafe",
     {"e2e4" + std::string(200, 'q'), "a9a9", "z@z9", "perft 1"},
     {"Raw nodes for depth 1: 20\n"}, {}},
    {"PerftDepthOutOfRangeIsRefused",
     {"perft -3", "perft 99", "perft 2"},
     {"Error (perft depth must be 0 to 20): -3\n", "Error (perft depth must be 0 to 20): 99\n",
      "Raw nodes for depth 2: 400\n"}, {}},
    {"PerftRefusedDepthKeepsTheLastDepth",
     {"perft 2", "perft 99", "perft"},
     {"Raw nodes for depth 2: 400\n", "Error (perft depth must be 0 to 20): 99\n",
      "Raw nodes for depth 2: 400\n"}, {"Raw nodes for depth 4"}},
    // Auto play that cannot start reads the next line instead of handling itself for ever.
    {"AutoInForceModeReadsTheNextLine",
     {"force", "auto", "ping 3", "perft 1"},
     {"pong 3\n", "Raw nodes for depth 1: 20\n"}, {}},
    {"AutoInEditModeReadsTheNextLine",
     {"edit", "auto", ".", "ping 3", "perft 1"},
     {"pong 3\n", "Raw nodes for depth 1: 20\n"}, {}},
    {"AutoAfterTheResultReadsTheNextLine",
     {"setboard 7k/8/5QK1/8/8/8/8/8 w - - 0 1", "sd 3", "go", "auto", "ping 3"},
     {"1-0 {White Mates}\n", "Tavik: pong 3\n"}, {}},
    {"PerftWithoutNumberKeepsTheLastDepth",
     {"perft 2", "perft"},
     {"Raw nodes for depth 2: 400\n", "Raw nodes for depth 2: 400\n"}, {}},
    {"SdSetsAndReportsTheDepth",
     {"sd 7", "sd"},
     {"New max depth set to: 7\n", "New max depth set to: 7\n"}, {}},
    {"SdBelowOneSearchesOnePly",
     {"sd 0", "sd -5", "go"},
     {"New max depth set to: 1\n", "New max depth set to: 1\n", "Nodes: "}, {}},
    {"PingWithoutNumberRepeatsTheLast",
     {"ping", "ping 5", "ping"},
     {"pong 0\n", "pong 5\n", "pong 5\n"}, {}},
    {"RejectedFeatureWarns",
     {"rejected colors"},
     {"Interface does not support a required feature...expect trouble.\n"}, {}},
    {"EvalOfTheInitialPositionIsZero", {"eval"}, {"Eval: 0\n"}, {}},
    {"EvalFavoursTheSideWithAnExtraQueen",
     // In force mode the engine does not answer the position with Black to move.
     {"force", "setboard 4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "eval", "setboard 4k3/8/8/8/8/8/8/3QK3 b - - 0 1", "eval"},
     {"Eval: ", "Eval: -"}, {"Eval: 0\n"}},
    {"LookupWithoutTablesIsUnknown",
     {"setboard 8/8/8/8/8/8/8/1N4n1 w - - 0 1", "lookup"}, {"Value : -128\n"}, {}},
    {"BlackAndWhiteSetTheSideToMove",
     {"setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "perft 1", "black", "perft 1", "white", "perft 1"},
     {"Raw nodes for depth 1: 15\n", "Raw nodes for depth 1: 5\n", "Raw nodes for depth 1: 15\n"}, {}},
    {"ProveAsksForItsTimeOnTheNextLine",
     {"setboard r5k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1", "prove", "5", "perft 1"},
     {"\nMax time to search (s): \nP: 0 D: 100000000 N: ", "This position is WON.\nPV: d2d8 a8d8 d1d8 \n\n",
      "Raw nodes for depth 1: "},
     {"Illegal move", "kibitz"}},
    {"ResultWithoutBookLearningIsSilent", {"result 1-0 {White mates}", "fritz"}, {}, {"Illegal move", "Error"}},
    {"DiagramTogglesTheBoard",
     {"diagram", "ping 1", "ping 2", "diagram", "ping 3"},
     {"pong 1\nTavik: pong 2\nTavik: \n", "*K", "pong 3\n"}, {}},
    {"StyleNamesAndChoosesTheSearchStyle",
     {"style", "style strong", "style", "style classic", "st 10", "style"},
     {"Search style: classic\n", "Search style: strong\n", "Search style: strong\n", "Search style: classic\n",
      "Search style: classic\n"},
     {"Illegal move", "Error"}},
    {"UnknownStyleIsRefusedAndKeepsTheStyle",
     {"style strong", "style fast", "style", "style CLASSIC"},
     {"Search style: strong\n", "Error (style must be classic or strong): fast\n", "Search style: strong\n",
      "Search style: classic\n"},
     {"Illegal move"}},
    {"StyleOptionChoosesTheSearchStyle",
     {"option Style=strong", "style", "option Style=classic", "style"},
     {"Search style: strong\n", "Search style: classic\n"},
     {"Illegal move", "Error"}},
    {"OtherWordsStartingWithStAreStillFixedTime", {"stylex 3", "styles"}, {}, {"Illegal move", "Error", "style"}},
    {"WarrantyAndDistribution",
     {"warranty", "distribution"},
     {"NO WARRANTY", "IN NO EVENT", "verbatim copies", "charge a fee"}, {"Illegal move"}},
    {"BannerWarrantyAndDistributionNameTheLicence",
     {"warranty", "distribution"},
     {"This is free software under the GNU General Public License, version 2, and you are welcome",
      "Tavik is free software under the GNU General Public License, version 2. From its sections 11 and 12:\n\n"
      "  11. BECAUSE",
      "Tavik is free software under the GNU General Public License, version 2. From its section 1:\n\n"
      "  1. You may copy"},
     {}},
};

// The parameter is a whole table row, so a new console case needs only a new row.
class ConsoleTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(ConsoleTranscript, RepliesInOrder) {
    const Transcript& t = GetParam();
    // The row is const and shared, so quit goes onto a copy. Without it the script would not
    // itself end the session.
    std::vector<std::string> lines = t.input;
    lines.push_back("quit");
    auto session = e2e::run_session(lines);
    EXPECT_EQ(session.status, 0);
    // Marks where the next search starts. For two equal texts, such as the two depth 2 counts of
    // "perft 2" and "perft", the second search begins after the first match and cannot find the
    // same line again.
    size_t at = 0;
    for (const auto& text : t.expected) {
        size_t found = session.output.find(text, at);
        // ASSERT rather than EXPECT: after a miss, found is npos and the sum below would wrap to a
        // meaningless start. The message prints only the output from the last match on, where the
        // text was due.
        ASSERT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << session.output.substr(at);
        at = found + text.size();
    }
    for (const auto& text : t.absent)
        EXPECT_EQ(session.output.find(text), std::string::npos) << text << " in:\n" << session.output;
}

// The last argument replaces GoogleTest's running index with the row's name, so that a failing
// case can be picked out and run by name.
INSTANTIATE_TEST_SUITE_P(Commands, ConsoleTranscript, ::testing::ValuesIn(kConsole),
                         [](const ::testing::TestParamInfo<Transcript>& info) { return std::string(info.param.name); });

// Drops the start-up text, whose board and banner would disturb checks on later replies. The 7 is
// the length of "Tavik: " with its blank, so "Tavik: pong 3" gives "pong 3". Output without a
// prompt comes back whole.
std::string after_first_prompt(const std::string& output) {
    size_t p = output.find("Tavik: ");
    return p == std::string::npos ? output : output.substr(p + 7);
}

// Compares the entire reply instead of searching in it, so one extra line, a missing one or a
// changed order fails. Adding or altering a feature or an option in the engine therefore means
// changing the text here as well.
TEST(Protocol, GuiSessionIsAnsweredWithoutStrayLines) {
    // Most of these lines must print nothing, among them the accepted ones, the clock settings,
    // the moves and computer. The one rejected line brings the warning, draw is refused as
    // unknown, in keeping with the draw=0 announced, and ping closes the exchange.
    auto session = e2e::run_session({
        "xboard", "protover 2", "accepted setboard", "accepted ping", "accepted myname", "accepted variants",
        "accepted colors", "accepted done", "rejected sigint", "new", "variant crazyhouse", "random",
        "level 40 5 0", "post", "hard", "easy", "time 30000", "otim 30000", "force", "e2e4", "e7e5",
        "setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "computer", "draw",
        "ping 7", "quit"});
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(after_first_prompt(session.output),
              "\ntellics set f5 1=1\n"
              "feature done=0\n"
              "feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1\n"
              "feature draw=0 sigint=0 sigterm=0 reuse=1 analyze=1\n"
              "feature myname=\"Tavik 11.2.Quendral\"\n"
              "feature variants=\"normal,bughouse,crazyhouse,suicide,giveaway,losers,antichess\"\n"
              "feature memory=1 egt=\"tavik\"\n"
              "feature option=\"Hash -spin 16 1 4096\"\n"
              "feature option=\"Eval Cache -spin 2 1 1024\"\n"
              "feature option=\"Proof Pool -spin 8 1 4095\"\n"
              "feature option=\"Book Learning -check 0\"\n"
              "feature option=\"Razoring -check 1\"\n"
              "feature option=\"Drop Reduction -check 1\"\n"
              "feature option=\"Drop Futility -check 0\"\n"
              "feature option=\"Single Reply Extension -check 0\"\n"
              "feature option=\"Recapture Extension -check 0\"\n"
              "feature option=\"Hand Scaling -check 1\"\n"
              "feature option=\"King Patterns -check 1\"\n"
              "feature option=\"Drop Safety -check 0\"\n"
              "feature option=\"Style -combo *classic /// strong\"\n"
              "feature colors=1 ics=0 name=0 pause=0 done=1\n"
              "Interface does not support a required feature...expect trouble.\n"
              "tellics set 1 Tavik 11.2.Quendral (2011)\n"
              "Error (unknown command): draw\n"
              "pong 7\n");
}

// Move-like text that is no legal move is an illegal move; any other line no row takes is an
// unknown command. Words the GUI only informs with are taken silently.
TEST(Protocol, IllegalMoveAndUnknownCommandAreToldApart) {
    // Here force keeps the engine from replying to moves, and the ping at the end shows that the
    // lines before it have been dealt with. In the console the words hint and "new " count as
    // illegal moves; after xboard they are unknown commands.
    auto session = e2e::run_session(
        {"xboard", "protover 2", "new", "force", "e2e5", "bogus", "hint", "new ", "computer", "", "z@z9", "ping 1", "quit"});
    std::string out = after_first_prompt(session.output);
    // One joined text is searched for, so the six lines must follow each other directly. The empty
    // line and computer stand between two of these inputs, and any output from them would break
    // the match.
    EXPECT_NE(out.find("Illegal move: e2e5\n"
                       "Error (unknown command): bogus\n"
                       "Error (unknown command): hint\n"
                       "Error (unknown command): new \n"
                       "Illegal move: z@z9\n"
                       "pong 1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("computer"), std::string::npos) << out;
}

// An unreadable setboard is refused and the position before it stays: the move count shows
// it, and a search plays from it.
const char* const kUnreadableFens[] = {
    "",
    "k7 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Pk] w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[PP w KQkq - 0 1",
};
// The 16 moves are 3 along the first rank and 7 up the a-file for the rook, 5 for the king, and
// castling. The initial position has 20, so the count shows which board is in place. Two tests use
// this text, and the one below also expects the move to start from a1 or e1; a change here must
// keep all of that in step.
const char kKept[] = "setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1";   // 16 moves; Ra8+ among them

TEST(Protocol, UnreadableSetboardIsRefusedAndTheOldPositionKept) {
    e2e::Engine engine;
    // The position is set in force mode so that the engine waits, and the depth of 2 keeps the
    // search at the end of the test short.
    for (const char* line : {"xboard", "protover 2", "new", "force", kKept, "sd 2"}) engine.send(line);
    // Takes up the output of the set-up commands, so that the first comparison in the loop sees
    // only the replies to its own two lines.
    engine.sync(1);
    for (const char* fen : kUnreadableFens) {
        engine.send(std::string("setboard ") + fen);
        engine.send("perft 1");
        std::string got = engine.sync(2);
        // Equality rather than a search: nothing else may be printed for a refused position. The
        // time can be compared as text because counting one ply takes too little to show in two
        // decimals.
        EXPECT_EQ(got, "tellusererror Illegal position\nRaw nodes for depth 1: 16\nTime : 0.00\n") << fen;
    }
    engine.send("go");
    engine.wait_for("\nmove ");
    // The wait before it consumed the output up to "move ", so this one returns the rest of that
    // line, for example "a1a8" and the line end.
    std::string line = engine.wait_for("\n");
    // Calling rfind with position 0 tests for a prefix. Both white pieces are covered, and
    // castling starts from e1 too. A move from the initial position could not start from either
    // square.
    EXPECT_TRUE(line.rfind("a1", 0) == 0 || line.rfind("e1", 0) == 0) << line;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Without xboard the refusal names its reason instead of sending tellusererror. The first bad text
// has only seven pieces on its last rank, the second has x for the side to move. The count of 16
// at the end shows that neither replaced the board set first.
TEST(Console, UnreadableSetboardIsRefusedWithItsReason) {
    auto session = e2e::run_session({kKept, "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
                                     "setboard 4k3/8/8/8/8/8/8/4K3 x - - 0 1", "perft 1", "quit"});
    EXPECT_NE(session.output.find("Illegal position (rank 1 holds fewer than eight squares); the board is unchanged\n"),
              std::string::npos)
        << session.output;
    EXPECT_NE(session.output.find("Illegal position (no side to move, w or b); the board is unchanged\n"),
              std::string::npos)
        << session.output;
    EXPECT_NE(session.output.find("Raw nodes for depth 1: 16\n"), std::string::npos) << session.output;
}

// Pairs with the test below: one xboard hides the board, a second brings it back. The greeting
// must appear twice in a row, so the second command is answered like the first.
TEST(Protocol, XboardTwiceTurnsTheBoardBackOn) {
    auto session = e2e::run_session({"xboard", "xboard", "force", "e2e4", "quit"});
    std::string out = after_first_prompt(session.output);
    EXPECT_NE(out.find("\ntellics set f5 1=1\n\ntellics set f5 1=1\n"), std::string::npos);
    EXPECT_NE(out.find("*K"), std::string::npos) << "board shown after the move:\n" << out;
}

TEST(Protocol, BoardIsNotShownAfterXboard) {
    auto session = e2e::run_session({"xboard", "force", "e2e4", "quit"});
    // The cut at the first prompt matters, because the board shown at start-up contains "*K" as
    // well.
    EXPECT_EQ(after_first_prompt(session.output).find("*K"), std::string::npos);
}

TEST(Protocol, GameRecordFullIsReportedAndTheEngineGoesOn) {
    std::vector<std::string> lines = {"xboard", "new", "force"};
    // Four half-moves bring both knights home, so 150 rounds give 600 half-moves and the initial
    // position again, with its 20 moves.
    for (int k = 0; k < 150; ++k)
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) lines.push_back(m);
    // One half-move more than the record takes. The 20 moves counted next do not prove the
    // refusal, since Black would also have 20 after e2e4; the number that undo prints does.
    lines.push_back("e2e4");
    lines.push_back("perft 1");
    lines.push_back("undo");
    lines.push_back("quit");
    auto session = e2e::run_session(lines);
    EXPECT_EQ(session.status, 0);
    std::string out = after_first_prompt(session.output);
    EXPECT_NE(out.find("Error (game record full)"), std::string::npos) << out;
    EXPECT_NE(out.find("Raw nodes for depth 1: 20\n"), std::string::npos) << out;
    // In the console table, undo after two half-moves reports 2. Here 600 rather than 601 shows
    // that e2e4 was not recorded.
    EXPECT_NE(out.find("Move number : 600\n"), std::string::npos) << out;
}

TEST(Protocol, AutoWithAFullGameRecordReadsTheNextLine) {
    // A crazyhouse cycle with a capture every few half-moves: 600 half-moves without a
    // repetition or fifty-move draw, so the engine still has a move to offer at the end.
    std::vector<std::string> lines = {"xboard", "variant crazyhouse", "force", "setboard 3rk3/8/8/8/8/8/8/3R3K[] w - - 0 1"};
    // Six half-moves a round make 600 in 100 rounds. The rooks are exchanged and dropped back on
    // d1 and d8, the black king returns to e8, and the white king changes between h1 and g1. It
    // starts on h1, so even rounds must play h1g1 and odd ones g1h1, or the king move would be
    // illegal.
    for (int k = 0; k < 100; ++k)
        for (const char* m : {"d1d8", "e8d8", "R@d1", "d8e8", k % 2 ? "g1h1" : "h1g1", "R@d8"}) lines.push_back(m);
    // Leaving force mode with go makes the engine want a move that the record cannot take. auto
    // then has nothing it can play, and ping shows that input is still read.
    for (const char* line : {"easy", "sd 1", "go", "auto", "ping 9", "quit"}) lines.push_back(line);
    auto session = e2e::run_session(lines);
    EXPECT_EQ(session.status, 0);
    std::string out = after_first_prompt(session.output);
    // Guards the cycle itself: one refused move in the 600 would leave the record short, and the
    // rest would test something else.
    EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
    size_t full = out.find("Error (game record full)");
    EXPECT_NE(full, std::string::npos) << out;
    // The search starts at the error message, so the pong must come after it. If the message is
    // missing, the start is npos and this check fails as well. Only the first 2000 characters are
    // printed.
    EXPECT_NE(out.find("pong 9\n", full), std::string::npos) << out.substr(0, 2000);
}

TEST(Console, HelpPrintsTheCommandList) {
    auto session = e2e::run_session({"help", "quit"});
    // Must match the printed rule dash for dash, since the line breaks around it are part of the
    // search text.
    const std::string rule = "-------------------------------------------------";
    std::string out = session.output;
    size_t first = out.find("\n" + rule + "\n\n");
    ASSERT_NE(first, std::string::npos) << out;
    size_t second = out.find("\n" + rule + "\n\n", first + 1);
    ASSERT_NE(second, std::string::npos) << out;
    // The search text is the rule plus three line breaks, hence the 3: the body starts right
    // behind the first rule's blank line. It ends before the line break that leads the second
    // rule, so the last entry comes without one.
    std::string body = out.substr(first + rule.size() + 3, second - first - rule.size() - 3);
    EXPECT_EQ(body.rfind("diagram/d:       toggle diagram display\n", 0), 0u) << body;
    // Both entries are in one text to check that prove directly follows distribution in the list.
    EXPECT_NE(body.find("distribution:    show distribution details\nprove:"), std::string::npos);
    EXPECT_NE(body.find("\nsd <x>:          limit thinking to depth x\n"), std::string::npos);
    EXPECT_NE(body.find("analyzecm:       start infinite analyzing actual position for checkmate\n"),
              std::string::npos);
    // help turns the diagram off: no board follows the second prompt
    EXPECT_EQ(out.substr(second).find("*K"), std::string::npos);
}

// The session sends nothing but quit, so the board found here belongs to start-up. That is why the
// tests that look for a later board cut the output first.
TEST(Console, BoardIsShownFromTheOpponentsSide) {
    auto session = e2e::run_session({"quit"});
    EXPECT_NE(session.output.find("*K"), std::string::npos) << session.output;
}

}  // namespace

namespace {

// The sanitizer build stops at the first signed overflow, so these sessions end with their pong
// only when the time bank saturates.
TEST(Protocol, HugeClocksNeverOverflowTheTimeBank) {
    e2e::Engine engine;
    engine.send("xboard");
    engine.send("new");
    // The increment is 10,000,000 seconds, or 1,000,000,000 hundredths, the unit of the protocol's
    // time command. Three of them make 3,000,000,000, more than the 2,147,483,647 that a signed
    // 32-bit number holds, which is why the loop runs three times.
    engine.send("level 40 5 10000000");
    for (int k = 0; k < 3; ++k) {
        engine.send("force");
        // White has one legal move, the king taking the unguarded queen, so the exact reply can be
        // awaited whatever the search does with its time. Setting the board again gives the same
        // single move in each round, without a new level command.
        engine.send("setboard k7/8/8/8/8/8/1q6/K7 w - - 0 1");
        engine.send("go");
        engine.wait_for("move a1b2\n");
    }
    engine.send("new");
    // The other route to a huge clock: 10,000,000 minutes for one move are 60,000,000,000
    // hundredths, too many for 32 bits in a single grant. With one move to a time control, each
    // engine move also completes a control.
    engine.send("level 1 10000000 0");
    // Without a depth limit the engine could use its enormous allowance and the wait would not end
    // in reasonable time.
    engine.send("sd 2");
    engine.send("go");
    engine.wait_for("move ");
    // Two black replies bring two more engine moves, so the clock is settled again after the first
    // control has been completed.
    for (const char* reply : {"a7a6", "b7b6"}) {
        engine.send(reply);
        engine.wait_for("move ");
    }
    // The last move may be announced before its clock work is done. An answer here, followed by
    // exit status 0, shows that the engine got past it.
    engine.sync(9);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
