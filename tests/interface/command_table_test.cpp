// The command table: which row takes a line, and the help that is read from the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "interface/interface.h"

namespace {

using namespace tavik;

// Checks the command table from two sides: which row find_command returns for a typed line, and
// whether print_help names the words of those rows. The first test walks a list of sample lines
// and sets the global edit_mode before each lookup, since the same text can go to another row
// while a position is being edited. The two help tests share a helper that captures what
// print_help writes and splits it into lines. One compares the opening and closing lines
// literally, the other goes through COMMANDS and counts the lines that name each word.
struct MatchCase {
    const char* line;
    int editing;
    const char* word;   // the row expected to take the line; nullptr for none
};
// Near misses stand beside the hits: "perftx" still reaches perft while "quit now" reaches
// nothing, and "analyzecm" must not be swallowed by analyze, which does take "analyzex". While
// editing, "ke1" goes to the row with the empty word, yet "edit" and "new" keep their own rows.
const MatchCase kMatches[] = {
    {"quit", 0, "quit"},
    {"quit now", 0, nullptr},
    {"new", 0, "new"},
    {"new ", 0, nullptr},
    {"d", 0, "d"},
    {"diagram", 0, "diagram"},
    {"perft 3", 0, "perft"},
    {"perftx", 0, "perft"},
    {"timex 1234", 0, "time"},
    {"otimfoo 99", 0, "otim"},
    {"remov", 0, "remove"},
    {"remove", 0, "remove"},
    {"analyzecm", 0, "analyzecm"},
    {"analyze", 0, "analyze"},
    {"analyzex", 0, "analyze"},
    {".", 0, "."},
    {".", 1, ""},
    {"c", 1, ""},
    {"ce4", 1, ""},
    {"#", 1, ""},
    {"ke1", 1, ""},
    {"edit", 1, "edit"},
    {"new", 1, "new"},
    {"ke1", 0, nullptr},
    {"partner bob", 0, "partner"},
    {"$partner bob", 0, "$partner"},
    {"stx", 0, "st"},
    {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", 0, "setboard"},
    {"speed", 0, "speed"},
    {"sd 3", 0, "sd"},
    {"protover 2", 0, "protover"},
    {"distributio", 0, nullptr},
    {"help", 0, "help"},
    {"help me", 0, nullptr},
    {"hint", 0, nullptr},
    {"", 0, nullptr},
};

TEST(CommandTable, EachLineGoesToTheRowItAlwaysWentTo) {
    for (const auto& c : kMatches) {
        edit_mode = c.editing;
        const Command* row = find_command(c.line);
        if (!c.word) {
            // The message may read row->word because gtest evaluates it only when the check fails,
            // and then row is not null.
            EXPECT_EQ(row, nullptr) << "\"" << c.line << "\" taken by " << row->word;
        } else if (!row) {
            ADD_FAILURE() << "\"" << c.line << "\" taken by no row";
        } else {
            EXPECT_STREQ(row->word, c.word) << "\"" << c.line << "\"";
        }
    }
    // edit_mode is global, so it goes back to 0 for the tests that run later in this process.
    edit_mode = 0;
}

// std::getline adds no extra entry for a final newline, so an empty last element means that the
// output really ends with an empty line.
std::vector<std::string> help_lines() {
    testing::internal::CaptureStdout();
    print_help();
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CommandTable, HelpStartsWithTheLongStandingLinesInTheirOrder) {
    const std::vector<std::string> kFirst = {
        "",
        "-------------------------------------------------",
        "",
        "diagram/d:       toggle diagram display",
        "exit/quit:       terminate Tavik",
        "go:              make Tavik play the side to move",
        "new:             start a new game",
        "level <x>:       the xboard style command to set time",
        "  <x> should be in the form: <a> <b> <c> where:",
        "  a -> moves to TC (0 if using an ICS style TC)",
        "  b -> minutes per game",
        "  c -> increment in seconds",
        "nodes:           outputs the number of nodes searched",
        "nps:             outputs Tavik's NPS in search",
        "perft <x>:       compute raw nodes to depth x",
        "post:            toggles thinking output",
        "xboard:          put Tavik into xboard mode",
        "test:            run an EPD testsuite",
        "speed:           test movegen and evaluation speed",
        "warranty:        show warranty details",
        "distribution:    show distribution details",
        "prove:           prove or disprove a win (asks for seconds)",
        "sd <x>:          limit thinking to depth x",
        "setboard <FEN>:  set board to a specified FEN string",
        "undo:            back up a half move",
        "remove:          back up a full move",
        "force:           disable computer moving",
        "auto:            computer plays both sides",
        "analyze:         start infinite analyzing actual position",
        "analyzecm:       start infinite analyzing actual position for checkmate",
    };
    std::vector<std::string> lines = help_lines();
    // Stops the test before lines[i] could run past the end; more than 30 lines also makes the
    // size() - 3 below valid.
    ASSERT_GT(lines.size(), kFirst.size());
    for (size_t i = 0; i < kFirst.size(); ++i) EXPECT_EQ(lines[i], kFirst[i]) << "line " << i;
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "-------------------------------------------------");
    EXPECT_EQ(lines.back(), "");
    board_display = 1;
}

// Every word a line may start with is named in help, in one line of at most 79 characters, and
// no command is listed twice.
TEST(CommandTable, HelpNamesEveryCommandOnceInOneLine) {
    std::vector<std::string> lines = help_lines();
    board_display = 1;
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        const Command& c = COMMANDS[i];
        if (c.match == EDITING) continue;   // edit's own line names the editing lines
        // For "diagram/d:", the word diagram is found through "diagram/" and d through "/d";
        // "level <x>:" is found through "level ".
        const std::string word = c.word, spaced = word + " ", slashed = word + "/", after_slash = "/" + word,
                          also = "also " + word + ";";
        int naming = 0;
        for (const auto& line : lines) {
            // Without a colon, find returns npos and the whole line becomes the head.
            const std::string head = line.substr(0, line.find(':'));
            bool named = head == word || head.rfind(spaced, 0) == 0 || head.rfind(slashed, 0) == 0 ||
                         head.find(after_slash) != std::string::npos || line.find(also) != std::string::npos;
            if (named) ++naming;
        }
        // A count of 0 means a word missing from help, 2 or more a word listed twice.
        EXPECT_EQ(naming, 1) << c.word;
        if (c.help) {
            const std::string help = c.help;
            // With no newline, find gives npos and min turns that into the full length, so a
            // one-line help has first_line == help.size().
            const size_t first_line = std::min(help.find('\n'), help.size());
            if (word != "level") {
                EXPECT_EQ(first_line, help.size()) << word;   // the long-standing level lines alone take five
            }
            EXPECT_LE(first_line, 79u) << word;
        }
    }
}

}  // namespace
