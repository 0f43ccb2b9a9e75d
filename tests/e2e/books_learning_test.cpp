// Opening books and learning files through the running engine: the shipped books in play,
// the reloads by new, reset and variant, and learning records that survive a killed process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

namespace fs = e2e::fs;

fs::path dir_with_books(std::initializer_list<const char*> names) {
    fs::path dir = e2e::make_temp_dir();
    for (const char* name : names) fs::copy_file(fs::path(TAVIK_SOURCE_DIR) / "data" / name, dir / name);
    return dir;
}

TEST(Books, StartupNamesTheBookItFound) {
    fs::path dir = dir_with_books({"normal.opn"});
    auto session = e2e::run_session({"quit"}, dir);
    EXPECT_EQ(session.status, 0);
    int lines = 0;
    const size_t at = session.output.find("Opening book normal.opn: ");
    ASSERT_NE(at, std::string::npos) << session.output;
    char end[16] = "";
    ASSERT_EQ(std::sscanf(session.output.c_str() + at, "Opening book normal.opn: %d lines%15[.\n]", &lines, end), 2);
    EXPECT_STREQ(end, ".\n");
    EXPECT_GE(lines, 100);
    EXPECT_EQ(session.output.find("No .OPN opening book found."), std::string::npos);
    fs::remove_all(dir);
}

TEST(Books, NewGamesFromTheShippedBookVaryTheFirstMove) {
    fs::path dir = dir_with_books({"normal.opn"});
    std::vector<std::string> lines = {"xboard", "protover 2", "easy"};
    const int games = 300;
    for (int i = 0; i < games; ++i) {
        lines.push_back("new");
        lines.push_back("go");
    }
    lines.push_back("quit");
    auto session = e2e::run_session(lines, dir);
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(e2e::count_of(session.output, "(Book Move)\n"), games);
    std::map<std::string, int> first;
    for (size_t at = session.output.find("\nmove "); at != std::string::npos; at = session.output.find("\nmove ", at + 1))
        ++first[session.output.substr(at + 6, session.output.find('\n', at + 1) - at - 6)];
    int played = 0;
    for (const auto& [m, n] : first) played += n;
    EXPECT_EQ(played, games);
    EXPECT_GE(first.size(), 4u) << "first moves played: " << first.size();
    fs::remove_all(dir);
}

TEST(Books, NewResetAndVariantReloadTheBook) {
    fs::path dir = e2e::make_temp_dir();
    std::ofstream(dir / "normal.opn") << "e2e4\n";
    std::ofstream(dir / "suicide.opn") << "b2b3\n";
    e2e::Engine engine(dir);
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("easy");
    engine.send("sd 2");
    engine.send("go");
    engine.wait_for("move e2e4\n");

    std::ofstream(dir / "normal.opn") << "d2d4\n";
    engine.send("fritz");   // new keeps the book it has
    engine.send("new");
    engine.send("go");
    engine.wait_for("move e2e4\n");
    engine.send("reset");   // reset always reads it again
    engine.send("go");
    engine.wait_for("move d2d4\n");

    engine.send("new");
    engine.send("variant suicide");
    engine.send("go");
    std::string got = engine.wait_for("move b2b3\n");
    EXPECT_NE(got.find("Book moves: 1\n0 0 0 0 b3 (Book Move)\n"), std::string::npos) << got;

    engine.send("new");
    engine.send("variant losers");   // no losers book here: the engine searches
    engine.send("go");
    got = engine.wait_for("move ");
    EXPECT_EQ(got.find("Book Move"), std::string::npos) << got;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    fs::remove_all(dir);
}

// In suicide and giveaway 1. e3 b6 2. Ba6 Bxa6 loses by force for Black, Nxa6 does not. The
// classic style plays the book as it stands; the strong style asks the proof search first in
// giveaway and leaves the losing book move for a searched one; in suicide it searches from the
// first move and never consults the book.
TEST(Books, TheStrongStyleLeavesABookMoveTheProofSearchRefutes) {
    struct Case {
        const char* style;
        const char* variant;
        const char* move;
        bool book;
        bool refuted;
    };
    const Case cases[] = {
        {"classic", "suicide", "move c8a6\n", true, false},
        {"classic", "giveaway", "move c8a6\n", true, false},
        {"strong", "giveaway", "move b8a6\n", false, true},
        {"strong", "suicide", "move b8a6\n", false, false},
    };
    for (const Case& c : cases) {
        fs::path dir = e2e::make_temp_dir();
        std::ofstream(dir / "suicide.opn") << "e2e3 b7b6 f1a6 c8a6\n";
        e2e::Engine engine(dir);
        engine.send("xboard");
        engine.send("protover 2");
        engine.send(std::string("option Style=") + c.style);
        engine.send(std::string("variant ") + c.variant);
        engine.send("level 0 1 0");
        engine.send("force");
        for (const char* m : {"e2e3", "b7b6", "f1a6"}) engine.send(m);
        engine.send("go");
        std::string got = engine.wait_for(std::string("\n") + c.move);
        const std::string name = std::string(c.style) + " " + c.variant;
        EXPECT_NE(got.find(c.move), std::string::npos) << name << ":\n" << got;
        EXPECT_EQ(got.find("(Book Move)") != std::string::npos, c.book) << name << ":\n" << got;
        EXPECT_EQ(got.find("book move refuted") != std::string::npos, c.refuted) << name << ":\n" << got;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
        fs::remove_all(dir);
    }
}

TEST(Learning, RecordSurvivesTheProcessBeingKilled) {
    e2e::Engine engine;
    engine.send("xboard");
    engine.send("protover 2");
    engine.send("easy");
    engine.send("sd 4");
    engine.send("e2e4");
    std::string got = engine.wait_for("\nmove ");
    engine.wait_for("\n");
    // The engine is killed as soon as it has announced its move: nothing closes the file.
    EXPECT_EQ(engine.kill_now(), 128 + SIGKILL);

    int score, best, depth;
    unsigned key;
    const size_t at = got.find("Learning score: ");
    ASSERT_NE(at, std::string::npos) << got;
    ASSERT_EQ(std::sscanf(got.c_str() + at, "Learning score: %d  best: %d  depth:%d  hash: %X", &score, &best, &depth, &key), 4);
    const std::string bytes = e2e::read_file(engine.dir() / "standard.lrn");
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(e2e::le32(bytes, 0), 1u);
    EXPECT_EQ(e2e::le32(bytes, 4), 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0x80 | depth);   // Black to move
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), best);
    EXPECT_EQ(e2e::le32(bytes, 16), key);
    EXPECT_EQ(static_cast<int32_t>(e2e::le32(bytes, 24)), score);
}

TEST(Learning, StoresAccumulateAcrossRuns) {
    fs::path dir = e2e::make_temp_dir();
    for (int run = 1; run <= 2; ++run) {
        e2e::Engine engine(dir);
        for (const char* line : {"xboard", "protover 2", "easy", "sd 3", "d2d4"}) engine.send(line);
        // Waiting input would stop the search before it is deep enough to be learned.
        std::string got = engine.wait_for("\nmove ");
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
        EXPECT_EQ(got.find("No standard learn file.") != std::string::npos, run == 1) << got;
        const std::string bytes = e2e::read_file(dir / "standard.lrn");
        ASSERT_EQ(bytes.size(), 8u + 20u * run);
        EXPECT_EQ(e2e::le32(bytes, 0), static_cast<uint32_t>(run));
        EXPECT_EQ(e2e::le32(bytes, 4), static_cast<uint32_t>(run));
    }
    fs::remove_all(dir);
}

// The position keys of the "Learning score" lines, in the order of the stores.
std::vector<uint32_t> stored_keys(const std::string& output) {
    std::vector<uint32_t> keys;
    for (size_t at = output.find("Learning score: "); at != std::string::npos;
         at = output.find("Learning score: ", at + 1)) {
        int score, best, depth;
        unsigned key;
        if (std::sscanf(output.c_str() + at, "Learning score: %d  best: %d  depth:%d  hash: %X", &score, &best, &depth,
                        &key) == 4)
            keys.push_back(key);
    }
    return keys;
}

// An engine in `dir` that makes `moves` searched moves from the initial position.
std::string play_learnt_moves(const fs::path& dir, int moves, long file_size_limit = 0) {
    e2e::Engine engine(dir, file_size_limit);
    for (const char* line : {"xboard", "protover 2", "easy", "new", "sd 3"}) engine.send(line);
    for (int m = 0; m < moves; ++m) {
        engine.send("go");
        engine.wait_for("\nmove ");
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << engine.output();
    return engine.output();
}

TEST(Learning, AFileThatCannotGrowIsReportedOnceAndKeepsItsCountTrue) {
    fs::path dir = e2e::make_temp_dir();
    // Room for the header, three records and half of a fourth, as on a disk that fills up.
    const std::string full = play_learnt_moves(dir, 6, 8 + 3 * 20 + 10);
    EXPECT_EQ(e2e::count_of(full, "Error (learning file write failed): standard.lrn: File too large\n"), 1) << full;
    std::string bytes = e2e::read_file(dir / "standard.lrn");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(e2e::le32(bytes, 0), 3u);
    EXPECT_EQ(e2e::le32(bytes, 4), 3u);

    // With room again, the next stores follow the records that were written, with no hole.
    const std::string later = play_learnt_moves(dir, 3);
    EXPECT_EQ(later.find("Error ("), std::string::npos) << later;
    std::vector<uint32_t> expected = stored_keys(full);
    ASSERT_EQ(expected.size(), 6u);
    expected.resize(3);
    for (uint32_t key : stored_keys(later)) expected.push_back(key);
    bytes = e2e::read_file(dir / "standard.lrn");
    ASSERT_EQ(bytes.size(), 8u + 6u * 20u);
    EXPECT_EQ(e2e::le32(bytes, 0), 6u);
    EXPECT_EQ(e2e::le32(bytes, 4), 6u);
    std::vector<uint32_t> on_disk;
    for (size_t at = 8; at < bytes.size(); at += 20) on_disk.push_back(e2e::le32(bytes, at + 8));
    EXPECT_EQ(on_disk, expected);
    fs::remove_all(dir);
}

}  // namespace
