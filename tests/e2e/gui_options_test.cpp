// What a GUI sets through the protocol: the options of the feature list, memory N, egtpath,
// and the mate scores of the thinking lines as xboard reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;
namespace fs = e2e::fs;

constexpr int kLongWaitMs = 120000;

void send_all(Engine& engine, const std::vector<std::string>& lines) {
    for (const auto& line : lines) engine.send(line);
}

// The protover answer up to its last feature line.
std::string handshake(Engine& engine) {
    send_all(engine, {"xboard", "protover 2"});
    return engine.wait_for("feature colors=1 ics=0 name=0 pause=0 done=1\n");
}

// The number after `label` in the output, or -1.
long number_after(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::stol(text.substr(at + label.size()));
}

const char* const kOptionLines[] = {
    "feature option=\"Hash -spin 16 1 4096\"\n",
    "feature option=\"Eval Cache -spin 2 1 1024\"\n",
    "feature option=\"Proof Pool -spin 8 1 4095\"\n",
    "feature option=\"Book Learning -check 0\"\n",
    "feature option=\"Razoring -check 1\"\n",
    "feature option=\"Drop Reduction -check 1\"\n",
    "feature option=\"Drop Futility -check 0\"\n",
    "feature option=\"Single Reply Extension -check 0\"\n",
    "feature option=\"Recapture Extension -check 0\"\n",
    "feature option=\"Hand Scaling -check 1\"\n",
    "feature option=\"King Patterns -check 1\"\n",
    "feature option=\"Drop Safety -check 0\"\n",
    "feature option=\"Style -combo *classic /// strong\"\n",
};

TEST(GuiOptions, EachOptionIsOfferedOnceBetweenDoneZeroAndDoneOne) {
    Engine engine;
    std::string got = handshake(engine);
    const size_t open = got.find("feature done=0\n"), close = got.find("done=1\n");
    ASSERT_NE(open, std::string::npos) << got;
    ASSERT_NE(close, std::string::npos) << got;
    EXPECT_NE(got.find("feature memory=1 egt=\"tavik\"\n"), std::string::npos) << got;
    std::map<std::string, int> seen;
    std::regex option_line("feature option=\"([^\"]*)\"\n");
    for (std::sregex_iterator it(got.begin(), got.end(), option_line), end; it != end; ++it) {
        EXPECT_GT(size_t(it->position()), open) << it->str();
        EXPECT_LT(size_t(it->position()), close) << it->str();
        ++seen[it->str()];
    }
    for (const char* line : kOptionLines) EXPECT_EQ(seen[line], 1) << line << got;
    EXPECT_EQ(seen.size(), std::size(kOptionLines)) << got;
    // A settings file changes what the GUI is offered as the value in force.
    engine.send("option Razoring=0");
    engine.send("protover 2");
    got = engine.wait_for("done=1\n");
    EXPECT_NE(got.find("feature option=\"Razoring -check 0\"\n"), std::string::npos) << got;
}

// A table size changes the allocation at once.
TEST(GuiOptions, ATableSizeReallocatesThatTable) {
    Engine engine;
    handshake(engine);
    engine.send("option Hash=8");
    engine.send("option Eval Cache=4");
    std::string got = engine.sync(1);
    // 8 MB of 56-byte units (an entry in each of the three tables), 4 MB of 12-byte entries.
    EXPECT_NE(got.find("Allocated 2*149796 hash entries, totalling 5991840 bytes.\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Allocated 149796 quiescenthash entries"), std::string::npos) << got;
    EXPECT_NE(got.find("Allocated 349525 eval cache entries, totalling 4194300 bytes.\n"), std::string::npos) << got;
    // The same size again keeps the table and its contents.
    engine.send("option hash=8");
    got = engine.sync(2);
    EXPECT_EQ(got.find("Allocated"), std::string::npos) << got;
}

// The proof pool bounds what one proof search may take: the search stops when it is full,
// long before its time runs out.
TEST(GuiOptions, TheProofPoolBoundsTheProofSearch) {
    for (int megabytes : {1, 2}) {
        Engine engine;
        handshake(engine);
        send_all(engine, {"option Proof Pool=" + std::to_string(megabytes), "new", "force", "prove", "600"});
        std::string got = engine.wait_for("Iters:", kLongWaitMs);
        size_t at = got.find("Mem: ");
        ASSERT_NE(at, std::string::npos) << got;
        double used = std::stod(got.substr(at + 5));
        EXPECT_LT(used, megabytes) << got;
        EXPECT_GT(used, megabytes - 1) << got;
    }
}

// A switch changes the statistics of a search to a fixed depth: the counter it names where
// there is one, otherwise the nodes searched; an evaluation switch also changes `eval`.
struct SwitchCase {
    const char* option;
    const char* variant;
    const char* fen;
    int depth;
    const char* statistic;
    bool evaluation;
};
const char kOpenGame[] = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1";
const char kDropGame[] = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[NPp] w KQkq - 0 1";
const SwitchCase kSwitches[] = {
    {"Razoring", "normal", kOpenGame, 5, "Razor Material : ", false},
    {"Single Reply Extension", "normal", kOpenGame, 5, "TExt: ", false},
    {"Recapture Extension", "normal", kOpenGame, 5, "Nodes: ", false},
    {"Drop Reduction", "crazyhouse", kDropGame, 4, "Razor drops : ", false},
    {"Drop Futility", "crazyhouse", kDropGame, 4, "Nodes: ", false},
    {"Hand Scaling", "crazyhouse", kDropGame, 4, "Nodes: ", true},
    {"King Patterns", "crazyhouse", kDropGame, 4, "Nodes: ", true},
    {"Drop Safety", "crazyhouse", kDropGame, 4, "Nodes: ", true},
};

TEST(GuiOptions, EachSwitchChangesTheSearchItNames) {
    for (const auto& c : kSwitches) {
        long statistic[2], evaluation[2];
        for (int on = 0; on < 2; ++on) {
            Engine engine;
            handshake(engine);
            send_all(engine, {"new", "easy", std::string("variant ") + c.variant, "force",
                              std::string("setboard ") + c.fen,
                              std::string("option ") + c.option + "=" + std::to_string(on), "eval",
                              "sd " + std::to_string(c.depth), "go"});
            std::string got = engine.wait_for("\nmove ", kLongWaitMs);
            EXPECT_EQ(got.find("Error"), std::string::npos) << c.option << got;
            statistic[on] = number_after(got, c.statistic);
            evaluation[on] = number_after(got, "Eval: ");
            ASSERT_GE(statistic[on], 0) << c.option << got;
        }
        EXPECT_NE(statistic[0], statistic[1]) << c.option << " " << c.statistic;
        if (c.evaluation) {
            EXPECT_NE(evaluation[0], evaluation[1]) << c.option;
        }
        // A counter of its own stays at zero while the switch is off.
        if (std::string(c.statistic) != "Nodes: ") {
            EXPECT_EQ(statistic[0], 0) << c.option;
        }
    }
}

struct RefusedCase {
    const char* line;
    const char* reply;
};
const RefusedCase kRefused[] = {
    {"option Hash=0", "Error (Hash takes 1 to 4096): option hash=0\n"},
    {"option Hash=4097", "Error (Hash takes 1 to 4096): option hash=4097\n"},
    {"option Razoring=2", "Error (Razoring takes 0 to 1): option razoring=2\n"},
    {"option Razoring=yes", "Error (not a value of Razoring): option razoring=yes\n"},
    {"option Hash=64k", "Error (not a value of Hash): option hash=64k\n"},
    {"option Hash", "Error (no value given): option hash\n"},
    {"option Threads=4", "Error (unknown option): option threads=4\n"},
    {"option Style=fast", "Error (not a value of Style): option style=fast\n"},
    {"memory 0", "Error (memory takes 1 MB or more): memory 0\n"},
    {"memory lots", "Error (memory takes a number of MB): memory lots\n"},
    {"egtpath nalimov /tb", "Error (unknown table format): egtpath nalimov /tb\n"},
};

// A refused line changes nothing: the tables keep their size and the search its switches.
TEST(GuiOptions, AValueOutOfRangeOrAnUnknownNameIsRefused) {
    Engine engine;
    handshake(engine);
    for (const auto& c : kRefused) {
        engine.send(c.line);
        std::string got = engine.sync();
        EXPECT_EQ(got, c.reply) << c.line;
    }
    engine.send("protover 2");
    std::string got = engine.wait_for("done=1\n");
    EXPECT_NE(got.find("feature option=\"Hash -spin 16 1 4096\"\n"), std::string::npos) << got;
    EXPECT_NE(got.find("feature option=\"Razoring -check 1\"\n"), std::string::npos) << got;
}

// A GUI option is for this run only: the settings file stays as the user wrote it.
TEST(GuiOptions, AnOptionNeverRewritesTheSettingsFile) {
    auto dir = e2e::make_temp_dir();
    fs::copy_file(fs::path(TAVIK_SOURCE_DIR) / "data" / "tavik.rc", dir / "tavik.rc");
    const std::string before = e2e::read_file(dir / "tavik.rc");
    {
        Engine engine(dir);
        handshake(engine);
        send_all(engine, {"option Hash=4", "option Razoring=0", "option Book Learning=1", "memory 32"});
        engine.sync();
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    EXPECT_EQ(e2e::read_file(dir / "tavik.rc"), before);
    fs::remove_all(dir);
}

// Resident memory of the engine process, in kB, from the kernel's account.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The engine's own memory beside its tables: code, libraries, stacks and fixed arrays.
constexpr long kOwnKb = 8 * 1024;

struct MemoryCase {
    int megabytes;
    const char* variant;
};
const MemoryCase kMemory[] = {{4, "normal"}, {16, "normal"}, {256, "normal"}, {16, "suicide"}};

TEST(GuiOptions, MemoryBoundsTheResidentSizeAfterASearch) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers keep shadow memory and freed blocks of their own";
#endif
    for (const auto& c : kMemory) {
        Engine engine;
        handshake(engine);
        // As xboard sends it: memory first, then the new game.
        send_all(engine, {"memory " + std::to_string(c.megabytes), "new", "easy",
                          std::string("variant ") + c.variant, "sd 6", "go"});
        engine.wait_for("\nmove ", kLongWaitMs);
        engine.sync();
        const long kb = resident_kb(engine.pid());
        ASSERT_GT(kb, 0);
        EXPECT_LE(kb, c.megabytes * 1024L + kOwnKb) << c.megabytes << " MB, " << c.variant << "\n"
                                                    << engine.output();
        // The tables did grow to their share: both main tables are cleared, so every page is in.
        if (c.megabytes == 256) {
            EXPECT_GT(kb, 100 * 1024L) << engine.output();
        }
    }
}

// The default tables take some 19 MB: memory 16 has them smaller, and a size the user chose
// stays as it is while the others share what is left.
TEST(GuiOptions, MemoryLeavesAChosenSizeAlone) {
    Engine engine;
    handshake(engine);
    engine.send("option Hash=4");
    engine.sync(1);
    engine.send("memory 16");
    std::string got = engine.sync();
    EXPECT_EQ(got.find("hash entries"), std::string::npos) << got;
    // What is left after the 4 MB hash: 12 MB in thirds, one for the cache, two for the pool.
    EXPECT_NE(got.find("Allocated 349525 eval cache entries"), std::string::npos) << got;
    send_all(engine, {"memory 64"});
    got = engine.sync();
    EXPECT_EQ(got.find("hash entries"), std::string::npos) << got;
    EXPECT_NE(got.find("Allocated 1747627 eval cache entries"), std::string::npos) << got;
}

// A settings file with the shipped sizes leaves the tables to memory; another size holds.
struct SettingsSizeCase {
    const char* hash_line;   // the first value line of tavik.rc
    const char* shown;
    const char* never;
};
const SettingsSizeCase kSettingsSizes[] = {
    {"300000", "Allocated 2*187245 hash entries", nullptr},   // five eighths of 16 MB
    {"100000", "eval cache entries", "hash entries"},
};

TEST(GuiOptions, ASizeFromTheSettingsFileHoldsOverMemory) {
    const std::string shipped = e2e::read_file(fs::path(TAVIK_SOURCE_DIR) / "data" / "tavik.rc");
    const size_t at = shipped.find("\n300000\n");
    ASSERT_NE(at, std::string::npos);
    for (const auto& c : kSettingsSizes) {
        auto dir = e2e::make_temp_dir();
        std::string rc = shipped;
        rc.replace(at + 1, 6, c.hash_line);
        std::ofstream(dir / "tavik.rc") << rc;
        {
            Engine engine(dir);
            handshake(engine);
            engine.send("memory 16");
            std::string got = engine.sync();
            EXPECT_NE(got.find(c.shown), std::string::npos) << c.hash_line << "\n" << got;
            if (c.never) {
                EXPECT_EQ(got.find(c.never), std::string::npos) << c.hash_line << "\n" << got;
            }
        }
        fs::remove_all(dir);
    }
}

// xboard shows 100000 + N as a mate in N moves and -100000 - N as mated in N; the console
// keeps the search's own scale.
struct MateCase {
    const char* first_line;   // "xboard", or a console line
    const char* variant;
    const char* fen;
    const char* score;
};
const char kSuicideWin[] = "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1";
const MateCase kMates[] = {
    {"xboard", "normal", "k7/8/2K5/8/8/8/8/7R w - - 0 1", " 100002 "},    // 1.Kb6 Kb8 2.Rh8#
    {"xboard", "normal", "k7/7p/1K6/8/8/8/8/6R1 b - - 0 1", " -100001 "}, // 1...Kb8 (or h6) 2.Rg8#
    // The proof search: 1.Rcxc7 Nc5 2.Rxc5 bxc5 3.Rb6 c4 4.Rb5 c3 5.Rb2 cxb2 and White has
    // no piece left after five moves of its own.
    {"xboard", "suicide", kSuicideWin, " 100005 "},
    {"nopost", "normal", "k7/8/2K5/8/8/8/8/7R w - - 0 1", " 999996 "},
    {"nopost", "normal", "k7/7p/1K6/8/8/8/8/6R1 b - - 0 1", " -999997 "},
    {"nopost", "suicide", kSuicideWin, " 999989 "},
};

TEST(GuiOptions, MateScoresFollowTheProtocolUnderXboard) {
    for (const auto& c : kMates) {
        Engine engine;
        send_all(engine, {c.first_line, "new", "easy", std::string("variant ") + c.variant, "force",
                          std::string("setboard ") + c.fen, "post", "sd 6", "go"});
        std::string got = engine.wait_for(std::string(c.first_line) == "xboard" ? "\nmove " : "\nUsed time", kLongWaitMs);
        got += engine.sync();   // a move the proof search chose has its line after the search
        // The last thinking line: the search ends its deepening once it has seen the mate.
        std::string deepest;
        std::istringstream lines(got);
        const std::regex thinking_line(" ?[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+  .*");
        for (std::string line; std::getline(lines, line);)
            if (std::regex_match(line, thinking_line)) deepest = line;
        EXPECT_NE(deepest.find(c.score), std::string::npos) << c.fen << "\n" << got;
    }
}

// egtpath names the folder of the tables, with its case and blanks; a folder without them
// leaves the tables in use as they were.
TEST(GuiOptions, EgtpathPointsTheEngineAtATablesFolder) {
    auto dir = e2e::make_temp_dir();
    const fs::path tables = dir / "My Tables";
    fs::create_directories(tables);
    // Every entry a win in one move pair: a value no empty table gives.
    std::ofstream(tables / "2pieces.bin", std::ios::binary) << std::string(86016, char(126));
    Engine engine;
    handshake(engine);
    // The folder in use, which holds no tables, named again is no success.
    send_all(engine, {"egtpath tavik stb"});
    std::string got = engine.sync(5);
    EXPECT_NE(got.find("Error (no usable suicide tables in that folder): egtpath tavik stb\n"), std::string::npos)
        << got;
    send_all(engine, {"variant suicide", "setboard 8/8/8/8/8/8/8/1N4n1 w - - 0 1", "lookup"});
    got = engine.sync(1);
    EXPECT_NE(got.find("Value : -128\n"), std::string::npos) << got;

    send_all(engine, {"egtpath tavik " + tables.string(), "lookup"});
    got = engine.sync(2);
    EXPECT_NE(got.find("Two-piece suicide endgame tables preloaded"), std::string::npos) << got;
    EXPECT_NE(got.find("Value : 126\n"), std::string::npos) << got;
    // xboard names the folder before every game: the tables are not read again.
    send_all(engine, {"egtpath tavik " + tables.string(), "lookup"});
    got = engine.sync(3);
    EXPECT_EQ(got, "Value : 126\nRule : suicide (a side that cannot move wins with fewer pieces)\n");

    send_all(engine, {"egtpath tavik " + (dir / "none").string(), "lookup"});
    got = engine.sync(4);
    EXPECT_NE(got.find("Error (no usable suicide tables in that folder): egtpath tavik " + (dir / "none").string() + "\n"),
              std::string::npos) << got;
    EXPECT_NE(got.find("Value : 126\n"), std::string::npos) << got;
    fs::remove_all(dir);
}

}  // namespace
