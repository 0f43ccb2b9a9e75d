// The suicide tables through the binary: damaged files at start-up and in a search, a build
// that cannot save, and what lookup and buildegtb do to the game in progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;
namespace fs = e2e::fs;

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Random bytes hold values no generation writes: the tables are refused and a probe of a
// two-piece position is unknown, not whatever the noise says.
TEST(SuicideTables, ARandomTwoPieceFileIsRefusedAtStartUp) {
    auto dir = e2e::make_temp_dir();
    std::string noise(86016, '\0');
    uint32_t x = 99;
    for (char& b : noise) b = char((x = x * 1103515245u + 12345u) >> 16);
    write_bytes(dir / "stb" / "2pieces.bin", noise);
    Engine engine(dir);
    engine.send("setboard 8/8/8/8/8/8/8/1N4n1 w - - 0 1");
    engine.send("lookup");
    std::string got = engine.sync();
    EXPECT_NE(got.find("stb/2pieces.bin holds values that are no table entries: suicide endgame tables not used\n"),
              std::string::npos) << got;
    EXPECT_EQ(got.find("preloaded"), std::string::npos) << got;
    EXPECT_NE(got.find("Value : -128\n"), std::string::npos) << got;
    engine.wait_exit();
    fs::remove_all(dir);
}

// A search probes the same composition at every node; a file that cannot be read is
// reported once, not at every probe.
TEST(SuicideTables, ATruncatedThreePieceFileIsReportedOnceInASearch) {
    auto dir = e2e::make_temp_dir();
    write_bytes(dir / "stb" / "2pieces.bin", std::string(86016, '\0'));
    write_bytes(dir / "stb" / "NNN.bin", std::string(1000, '\0'));
    Engine engine(dir);
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("variant suicide");
    engine.send("setboard 8/8/8/8/8/8/8/1N2nn2 w - - 0 1");
    engine.send("sd 5");
    engine.send("go");
    std::string got = engine.wait_for("move ", 60000);
    got += engine.sync();
    EXPECT_NE(got.find("Two-piece suicide endgame tables preloaded"), std::string::npos) << engine.output();
    EXPECT_EQ(count_of(engine.output(), "Error reading stb/NNN.bin\n"), 1u) << engine.output();
    engine.wait_exit();
    fs::remove_all(dir);
}

// Nothing can be saved: the build says so before it starts and leaves the game alone.
TEST(SuicideTables, ABuildIntoAnStbFileSaysSoAndChangesNothing) {
    auto dir = e2e::make_temp_dir();
    write_bytes(dir / "stb", "a file, not a folder\n");
    Engine engine(dir);
    engine.send("force");
    engine.send("e2e4");
    engine.send("buildegtb");
    engine.send("perft 1");
    std::string got = engine.sync();
    EXPECT_NE(got.find("Cannot save the suicide endgame tables: stb is not a directory.\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("Two-piece tables:"), std::string::npos) << got;
    EXPECT_EQ(got.find("All done."), std::string::npos) << got;
    EXPECT_NE(got.find("Raw nodes for depth 1: 20\n"), std::string::npos) << got;
    engine.wait_exit();
    fs::remove_all(dir);
}

// A build that stops part way still leaves an empty board in suicide, and says so in one line.
TEST(SuicideTables, ABuildInTheMiddleOfAGameSaysWhatItChanged) {
    auto dir = e2e::make_temp_dir();
    fs::create_directories(dir / "stb" / "2pieces.bin");   // the build stops after the two-piece part
    Engine engine(dir);
    engine.send("force");
    engine.send("e2e4");
    engine.send("buildegtb");
    engine.send("perft 1");
    std::string got = engine.sync();
    EXPECT_NE(got.find("Stopped: stb/2pieces.bin could not be saved; 0 of 254 table files were saved.\n"
                       "The board is now empty and the variant suicide.\n"),
              std::string::npos) << got;
    EXPECT_EQ(got.find("All done."), std::string::npos) << got;
    EXPECT_NE(got.find("Raw nodes for depth 1: 0\n"), std::string::npos) << got;
    engine.wait_exit();
    fs::remove_all(dir);
}

// A folder of tables for three pawns (two of one side, one of the other) whose every entry is
// `suicide`, and with `giveaway` set a giveaway table beside it whose every entry is that.
e2e::fs::path pawn_table_folder(char suicide, const char* giveaway) {
    auto dir = e2e::make_temp_dir();
    write_bytes(dir / "stb" / "2pieces.bin", std::string(86016, '\0'));
    write_bytes(dir / "stb" / "PPP.bin", std::string(262144, suicide));
    if (giveaway) {
        write_bytes(dir / "stb" / "giveaway-2pieces.bin", std::string(86016, '\0'));
        write_bytes(dir / "stb" / "giveaway-PPP.bin", std::string(262144, *giveaway));
    }
    return dir;
}

// Suicide and giveaway value a side that cannot move differently: two white pawns blocked by
// one black pawn lose in suicide (more pieces) and win in giveaway. Each rule reads only its
// own tables, and lookup says which rule its value follows.
TEST(SuicideTables, GiveawayNeverReadsTheSuicideTables) {
    struct Case {
        const char* name;
        bool giveaway_tables;
        const char* variant;
        const char* expected;
    };
    const Case cases[] = {
        {"suicide", false, "variant suicide",
         "Value : -127\nRule : suicide (a side that cannot move wins with fewer pieces)\n"},
        {"giveaway without its tables", false, "variant giveaway",
         "Value : -128\nRule : giveaway (a side that cannot move wins); no tables for it are loaded: "
         "buildegtb makes them\n"},
        {"giveaway with its tables", true, "variant giveaway",
         "Value : 126\nRule : giveaway (a side that cannot move wins)\n"},
        {"suicide beside giveaway tables", true, "variant suicide",
         "Value : -127\nRule : suicide (a side that cannot move wins with fewer pieces)\n"},
    };
    for (const Case& c : cases) {
        const char win = char(126);
        auto dir = pawn_table_folder(char(-127), c.giveaway_tables ? &win : nullptr);
        Engine engine(dir);
        engine.send("force");
        engine.send(c.variant);
        engine.send("setboard 8/8/8/4p3/4P3/4P3/8/8 w - -");
        engine.send("lookup");
        std::string got = engine.sync();
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << "\n" << got;
        EXPECT_EQ(got.find("The variant is now suicide."), std::string::npos) << c.name << "\n" << got;
        engine.wait_exit();
        fs::remove_all(dir);
    }
}

// The search under the protocol: every move of two white pawns against one black pawn leads
// to a table that says Black has won. Giveaway searches without that table, and with a table
// of its own saying the same, reads that one.
TEST(SuicideTables, GiveawaySearchesWithItsOwnTablesOnly) {
    struct Case {
        const char* name;
        bool giveaway_tables;
        const char* variant;
        bool lost_by_table;
    };
    const Case cases[] = {
        {"suicide", false, "variant suicide", true},
        {"giveaway, suicide tables only", false, "variant giveaway", false},
        {"giveaway with its own tables", true, "variant giveaway", true},
    };
    for (const Case& c : cases) {
        const char win = char(126);
        auto dir = pawn_table_folder(win, c.giveaway_tables ? &win : nullptr);
        Engine engine(dir);
        for (const char* line : {"xboard", "protover 2", "new", c.variant, "force", "post", "sd 3"}) engine.send(line);
        engine.send("setboard 8/4p3/8/8/8/8/P6P/8 w - - 0 1");
        engine.send("go");
        const std::string got = engine.wait_for("\nmove ", 20000);
        int depth = 0, score = 0;
        const size_t line = got.find("\n 3 ");   // the first thinking line of depth 3
        ASSERT_NE(line, std::string::npos) << c.name << "\n" << got;
        ASSERT_EQ(std::sscanf(got.c_str() + line + 1, "%d %d", &depth, &score), 2) << got;
        // A loss the table names is shown on the protocol's mate scale, beyond -100000.
        if (c.lost_by_table) EXPECT_LE(score, -100000) << c.name << "\n" << got;
        else EXPECT_GT(score, -100000) << c.name << "\n" << got;
        engine.send("quit");
        engine.wait_exit();
        fs::remove_all(dir);
    }
}

TEST(SuicideTables, LookupInANormalGameSaysItSwitchesToSuicide) {
    auto session = e2e::run_session({"force", "e2e4", "perft 1", "lookup", "lookup", "perft 1"});
    const std::string& out = session.output;
    size_t first = out.find("Raw nodes for depth 1: 20\n");
    size_t note = out.find("The variant is now suicide.\nValue : -128\n");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(note, std::string::npos) << out;
    EXPECT_LT(first, note);
    EXPECT_EQ(count_of(out, "The variant is now suicide."), 1u) << out;   // the second lookup changes nothing
    EXPECT_EQ(out.find("The board is now empty"), std::string::npos) << out;
}

}  // namespace
