// Start-up in an empty directory, the console prompt and the ways the program ends.
#include <gtest/gtest.h>

#include "tests/e2e/engine_process.h"

namespace {

// Matched as one unbroken block, so wording, order and blank lines all count. The byte totals
// follow from the entry counts: 2*300000 entries in 12000000 bytes is 20 bytes each, and 200000 in
// 2400000 is 12, so a change of table size or entry layout changes this text too.
const char kStartupText[] =
    "No configuration file!\n"
    "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
    "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
    "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n"
    "No .OPN opening book found.\n"
    "No standard learn file.\n"
    "No crazyhouse learn file.\n"
    "No suicide learn file.\n"
    "No losers learn file.\n"
    "\nTavik version 11.2.Quendral\n\n";

TEST(Startup, EmptyDirectoryPrintsMessagesBannerAndPrompt) {
    e2e::Engine engine;
    std::string got = engine.wait_for("Tavik: ");
    EXPECT_NE(got.find(kStartupText), std::string::npos) << got;
    EXPECT_NE(got.find("warranty"), std::string::npos);
    EXPECT_NE(got.find("distribution"), std::string::npos);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    // Checked only after the exit, when nothing was learnt: the files are there but hold no bytes.
    // The existence check is fatal because file_size throws on a missing file.
    for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn", "losers.lrn"}) {
        ASSERT_TRUE(e2e::fs::exists(engine.dir() / name)) << name;
        EXPECT_EQ(e2e::fs::file_size(engine.dir() / name), 0u) << name;
    }
}

TEST(Startup, ExistingLearnFilesAreOpenedSilently) {
    auto dir = e2e::make_temp_dir();
    // Each temporary stream closes at the end of its statement, so the empty files are complete
    // before the engine starts.
    for (const char* name : {"standard.lrn", "bug.lrn", "suicide.lrn", "losers.lrn"})
        std::ofstream(dir / name) << "";
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    // The fragment is common to the "No ... learn file." and "Error creating ... learn file."
    // messages, so one search rules out both.
    EXPECT_EQ(session.output.find("learn file"), std::string::npos) << session.output;
    e2e::fs::remove_all(dir);
}

TEST(Startup, LearnFileThatCannotBeCreatedIsReported) {
    // A directory in the file's place can be neither opened nor created, even by root.
    auto dir = e2e::make_temp_dir();
    e2e::fs::create_directory(dir / "standard.lrn");
    e2e::fs::create_directory(dir / "losers.lrn");
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    // Searching across the line ends shows that the error comes right after its own notice and
    // that start-up then goes on to the next file.
    EXPECT_NE(session.output.find("No standard learn file.\nError creating standard learn file.\n"
                                  "No crazyhouse learn file.\n"), std::string::npos) << session.output;
    EXPECT_NE(session.output.find("No losers learn file.\nError creating losers learn file.\n"),
              std::string::npos) << session.output;
    e2e::fs::remove_all(dir);
}

TEST(Startup, EndOfInputEndsLikeQuit) {
    e2e::Engine engine;
    // Waiting for the prompt puts the end of input at the command loop, not in the middle of
    // start-up.
    engine.wait_for("Tavik: ");
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(Startup, ExitEndsOutsideAnalysis) {
    auto session = e2e::run_session({"exit", "this line is never read"});
    EXPECT_EQ(session.status, 0);
    // Had the second line been read, it would have been echoed as an illegal move.
    EXPECT_EQ(session.output.find("Illegal move: this line"), std::string::npos);
}

TEST(Startup, UnknownLineIsReportedAtTheConsole) {
    auto session = e2e::run_session({"frobnicate", "quit"});
    EXPECT_EQ(session.status, 0);
    // The prompt ends without a newline, so the reply stands on the same line.
    EXPECT_NE(session.output.find("Tavik: Illegal move: frobnicate\n"), std::string::npos) << session.output;
}

TEST(Startup, OverlongLineIsRefusedAndTheEngineGoesOn) {
    auto session = e2e::run_session({std::string(1000, 'q'), "quit"});
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find("Error (line too long)"), std::string::npos) << session.output;
}

TEST(Startup, CrlfLineEndsAreAccepted) {
    e2e::Engine engine;
    // The input stays open, so only a recognised quit can end the engine here, not the end of
    // input.
    engine.write_raw("quit\r\n");
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
