// The command line: texts that end the program at once, unknown arguments, and the data folder
// a GUI's engine line names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

namespace fs = std::filesystem;

bool folder_is_empty(const fs::path& dir) { return fs::is_empty(dir); }

struct QuickExit {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> expected;   // in this order
};
const QuickExit kQuickExits[] = {
    {"Help", {"--help"}, 0, {"Usage: tavik [--data FOLDER]\n", "  --version      print the version and exit\n"}},
    {"Version", {"--version"}, 0,
     {"Tavik version 11.2.Quendral\n", "free software under the GNU General Public License, version 2"}},
    {"HelpWinsOverWhatFollows", {"--help", "--bogus"}, 0, {"Usage: tavik"}},
    {"UnknownOption", {"--bogus"}, 2, {"tavik: unknown argument: --bogus\n", "Usage: tavik"}},
    {"UnknownWord", {"xboard"}, 2, {"tavik: unknown argument: xboard\n", "Usage: tavik"}},
    {"DataWithoutFolder", {"--data"}, 2, {"tavik: unknown argument: --data\n", "Usage: tavik"}},
    {"DataWithEmptyFolder", {"--data="}, 2, {"tavik: unknown argument: --data=\n", "Usage: tavik"}},
    {"MissingDataFolder", {"--data", "/nonexistent/tavik-data"}, 1,
     {"Error (cannot enter the data folder): /nonexistent/tavik-data: No such file or directory\n"}},
};

class CommandLine : public ::testing::TestWithParam<QuickExit> {};

// No session starts: no banner, no prompt, no file written, whatever input waits.
TEST_P(CommandLine, EndsAtOnceWithItsStatus) {
    const QuickExit& q = GetParam();
    e2e::Engine engine({}, 0, q.args);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), q.status);
    const std::string& out = engine.output();
    size_t at = 0;
    for (const auto& text : q.expected) {
        size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << out;
        at = found + text.size();
    }
    EXPECT_EQ(out.find("Allocated"), std::string::npos) << out;   // no tables, so no start-up
    EXPECT_EQ(out.find("ABSOLUTELY NO WARRANTY"), std::string::npos) << out;
    EXPECT_TRUE(folder_is_empty(engine.dir())) << out;
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kQuickExits),
                         [](const ::testing::TestParamInfo<QuickExit>& info) { return std::string(info.param.name); });

// The engine line of a GUI names the data folder; the GUI's own working folder stays clean.
TEST(DataFolder, NamedFolderHoldsTheBooksSettingsAndLearning) {
    const fs::path data = e2e::make_temp_dir();
    { std::ofstream(data / "normal.opn") << "e2e4 e7e5\nd2d4 d7d5\n"; }
    fs::copy_file(fs::path(TAVIK_SOURCE_DIR) / "data" / "tavik.rc", data / "tavik.rc");
    for (const std::string& arg : {std::string("--data=") + data.string(), std::string("--data")}) {
        std::vector<std::string> args = {arg};
        if (arg == "--data") args.push_back(data.string());
        e2e::Engine engine({}, 0, args);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
        EXPECT_NE(engine.output().find("Opening book normal.opn: 2 lines.\n"), std::string::npos) << engine.output();
        EXPECT_EQ(engine.output().find("No configuration file!"), std::string::npos) << engine.output();
        EXPECT_TRUE(folder_is_empty(engine.dir())) << engine.output();
        for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn", "losers.lrn"})
            EXPECT_TRUE(fs::exists(data / name)) << name;
    }
    fs::remove_all(data);
}

// A tavik.rc and a suite in the folder Tavik was started from still hold over the data folder's.
TEST(DataFolder, TheWorkingFolderComesFirstForFilesOnlyRead) {
    const fs::path data = e2e::make_temp_dir();
    { std::ofstream(data / "tavik.rc") << "1000\n"; }
    const fs::path started = e2e::make_temp_dir();   // given to the Engine, so removed below
    { std::ofstream(started / "tavik.rc") << "2000\n"; }
    { std::ofstream(started / "mine.epd") << "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3;\n"; }
    e2e::Engine engine(started, 0, {"--data", data.string()});
    for (const char* line : {"d", "force", "sd 1", "test", "mine.epd", "1", "ping 3"}) engine.send(line);
    std::string out = engine.wait_for("pong 3\n");
    EXPECT_NE(out.find("Allocated 2*2000 hash entries"), std::string::npos) << out;
    EXPECT_NE(out.find("Solved: "), std::string::npos) << out;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    fs::remove_all(started);
    fs::remove_all(data);
}

}  // namespace
