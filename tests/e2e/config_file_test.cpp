// The configuration file as the engine reads it at start-up in its working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/e2e/engine_process.h"

namespace {

// The first value sizes both the main hash and the quiescence table, the second the eval cache.
TEST(ConfigFile, SizesFromTheFileReachTheAllocations) {
    auto dir = e2e::make_temp_dir();
    // Lines starting with # do not count as values, and the text after a number is ignored, so
    // this file holds two value lines.
    std::ofstream(dir / "tavik.rc") << "# small tables\n1000\n# the cache\n1000 entries\n";
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(session.output.find("No configuration file!"), std::string::npos) << session.output;
    // One unbroken string, so the order of the lines matters and nothing may be printed between
    // them. The bytes follow from the entry sizes: 2*1000*20 = 40000, 1000*20 = 20000 and 1000*12
    // = 12000.
    EXPECT_NE(session.output.find("tavik.rc ends after 2 of 33 value lines; the rest keep their defaults.\n"
                                  "Allocated 2*1000 hash entries, totalling 40000 bytes.\n"
                                  "Allocated 1000 quiescenthash entries, totalling 20000 bytes.\n"
                                  "Allocated 1000 eval cache entries, totalling 12000 bytes.\n"),
              std::string::npos)
        << session.output;
    // The session removes only a directory it made itself, so a test that passes its own must
    // delete it.
    e2e::fs::remove_all(dir);
}

TEST(ConfigFile, TheShippedExampleStartsQuietly) {
    auto dir = e2e::make_temp_dir();
    e2e::fs::copy_file(e2e::fs::path(TAVIK_SOURCE_DIR) / "data" / "tavik.rc", dir / "tavik.rc");
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    // rfind with position 0 matches only at the very start of the output, so a warning printed
    // ahead of the allocations fails the test.
    EXPECT_EQ(session.output.rfind("Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
                                   "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
                                   "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n", 0), 0u)
        << session.output;
    e2e::fs::remove_all(dir);
}

TEST(ConfigFile, TheStyleLineChoosesTheSearchStyle) {
    auto dir = e2e::make_temp_dir();
    std::ofstream(dir / "tavik.rc") << "style strong\n";
    auto session = e2e::run_session({"style", "quit"}, dir);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find("Search style: strong\n"), std::string::npos) << session.output;
    e2e::fs::remove_all(dir);
}

TEST(ConfigFile, AZeroCacheSizeIsRefused) {
    auto dir = e2e::make_temp_dir();
    std::ofstream(dir / "tavik.rc") << "300000\n0\n";
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find("tavik.rc: ecache_size 0 is below 1; using 200000.\n"), std::string::npos)
        << session.output;
    // The message alone would not show that the replacement value reached the allocation.
    EXPECT_NE(session.output.find("Allocated 200000 eval cache entries"), std::string::npos);
    e2e::fs::remove_all(dir);
}

// A first value of a thousand million would commit some 60 GB and bring the out-of-memory
// killer; it is refused and the default kept.
TEST(ConfigFile, ATableSizeBeyondTheMemoryIsRefused) {
    auto dir = e2e::make_temp_dir();
    std::ofstream(dir / "tavik.rc") << "1000000000\n";
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    // The limit depends on the machine's memory, so the message is checked in two parts around
    // that number.
    EXPECT_NE(session.output.find("tavik.rc: tt_size 1000000000 is above "), std::string::npos) << session.output;
    EXPECT_NE(session.output.find(", the most that half of this machine's memory holds; using 300000.\n"),
              std::string::npos) << session.output;
    EXPECT_NE(session.output.find("Allocated 2*300000 hash entries"), std::string::npos) << session.output;
    e2e::fs::remove_all(dir);
}

// Opening a FIFO for reading normally blocks until a writer appears, and here none ever does. An
// engine stuck there never answers the ping, and sync throws after its 20 seconds.
TEST(ConfigFile, AFifoDoesNotHoldUpStartUp) {
    auto dir = e2e::make_temp_dir();
    ASSERT_EQ(mkfifo((dir / "tavik.rc").c_str(), 0644), 0);
    e2e::Engine engine(dir);
    std::string got = engine.sync();
    EXPECT_NE(got.find("tavik.rc is a FIFO, not a regular file; using the defaults.\n"), std::string::npos) << got;
    // No quit is sent: wait_exit closes the input, and the engine must end by itself with status
    // 0.
    EXPECT_EQ(engine.wait_exit(), 0);
    e2e::fs::remove_all(dir);
}

}  // namespace
