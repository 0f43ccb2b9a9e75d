// Two engines started in one folder at once, as a GUI playing the engine against itself does:
// both probe and learn the same BinBook and store into the same learning file, and nothing
// either of them learns may be lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

namespace fs = e2e::fs;

struct Folder {
    fs::path path = e2e::make_temp_dir();
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A BinBook whose only first move is 1.e4, played about a hundred times.
void build_e4_book(const fs::path& dir) {
    std::ofstream pgn(dir / "e4.pgn");
    for (int g = 0; g < 101; ++g) pgn << "[Event \"e4\"]\n\n1. e4 e5 *\n\n";
    pgn.close();
    auto session = e2e::run_session({"force", "book", "e4.pgn", "100003", "quit"}, dir);
    ASSERT_EQ(session.status, 0) << session.output;
    ASSERT_NE(session.output.find("Done.\n"), std::string::npos) << session.output;
}

struct Learnt {
    int lines = 0;
    long long change = 0;   // the sum of new minus old score over all lines
};

// Adds up what the "Learning opening" lines of one engine's output say.
void add_learning_lines(const std::string& output, Learnt* learnt) {
    for (size_t at = output.find("Learning opening "); at != std::string::npos;
         at = output.find("Learning opening ", at + 1)) {
        unsigned long key, played;
        long old_score, new_score;
        ASSERT_EQ(std::sscanf(output.c_str() + at, "Learning opening %lu, played %lu, old score %ld, new score %ld",
                              &key, &played, &old_score, &new_score),
                  4);
        ++learnt->lines;
        learnt->change += new_score - old_score;
    }
}

TEST(SharedFolder, TwoEnginesLearnEveryResultIntoOneBook) {
    Folder dir;
    ASSERT_TRUE(e2e::enable_book_learning(dir.path));
    build_e4_book(dir.path);

    // Each engine opens with the book move and is told the result at once, alternately a draw
    // and a loss against a stronger opponent: the learned score then stays well inside its limits.
    const int games = 40;
    std::vector<std::string> lines = {"xboard", "protover 2", "easy"};
    for (int g = 0; g < games; ++g) {
        for (const char* line : {"new", "rating 1800 2200", "go"}) lines.push_back(line);
        lines.push_back(g % 2 ? "result 0-1 {Black mates}" : "result 1/2-1/2 {Draw}");
    }
    lines.push_back("quit");

    std::unique_ptr<e2e::Engine> engines[2];
    for (auto& engine : engines) engine = std::make_unique<e2e::Engine>(dir.path);
    for (auto& engine : engines)
        for (const auto& line : lines) engine->send(line);
    Learnt learnt;
    for (auto& engine : engines) {
        EXPECT_EQ(engine->wait_exit(60000), 0);
        const std::string& out = engine->output();
        EXPECT_EQ(e2e::count_of(out, "Book moves: raw: 1 cut : 1\n"), games) << out;
        EXPECT_EQ(e2e::count_of(out, "\nmove e2e4\n"), games) << out;
        EXPECT_EQ(e2e::count_of(out, "Error ("), 0) << out;
        add_learning_lines(out, &learnt);
    }
    EXPECT_EQ(learnt.lines, 2 * games);

    // The book holds exactly what the two engines say they learnt.
    auto check = e2e::run_session({"new", "go", "quit"}, dir.path);
    long played = 0, learned = 0;
    const size_t at = check.output.find("Move e2e4: ");
    ASSERT_NE(at, std::string::npos) << check.output;
    ASSERT_EQ(std::sscanf(check.output.c_str() + at, "Move e2e4: %ld times played, %ld learned", &played, &learned), 2);
    EXPECT_EQ(learned, learnt.change);
}

// The position keys of the "Learning score" lines of one engine's output, counted.
void add_stored_keys(const std::string& output, std::map<uint32_t, int>* keys) {
    for (size_t at = output.find("Learning score: "); at != std::string::npos;
         at = output.find("Learning score: ", at + 1)) {
        int score, best, depth;
        unsigned key;
        ASSERT_EQ(std::sscanf(output.c_str() + at, "Learning score: %d  best: %d  depth:%d  hash: %X", &score, &best,
                              &depth, &key),
                  4);
        ++(*keys)[key];
    }
}

TEST(SharedFolder, TwoEnginesStoringIntoOneLearningFileLoseNoRecord) {
    Folder dir;
    std::unique_ptr<e2e::Engine> engines[2];
    for (auto& engine : engines) {
        engine = std::make_unique<e2e::Engine>(dir.path);
        for (const char* line : {"xboard", "protover 2", "easy"}) engine->send(line);
    }
    // Both search at once, each move after the other engine's has begun; a line waiting in
    // the input would cut a search short of the depth that is learnt.
    const int games = 8, moves = 12;
    for (int g = 0; g < games; ++g) {
        for (auto& engine : engines) {
            engine->send("new");
            engine->send("sd 3");
        }
        for (int m = 0; m < moves; ++m) {
            for (auto& engine : engines) engine->send("go");
            for (auto& engine : engines) engine->wait_for("\nmove ");
        }
    }
    std::map<uint32_t, int> stored;
    int stores = 0;
    for (auto& engine : engines) {
        engine->send("quit");
        EXPECT_EQ(engine->wait_exit(), 0);
        add_stored_keys(engine->output(), &stored);
        stores += e2e::count_of(engine->output(), "Learning score: ");
    }
    ASSERT_GE(stores, games * moves);

    // One record for every store, none of them a hole.
    const std::string bytes = e2e::read_file(dir.path / "standard.lrn");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(e2e::le32(bytes, 0), static_cast<uint32_t>(stores));
    EXPECT_EQ(e2e::le32(bytes, 4), static_cast<uint32_t>(stores));
    ASSERT_EQ(bytes.size(), 8u + 20u * stores);
    std::map<uint32_t, int> on_disk;
    for (size_t at = 8; at < bytes.size(); at += 20) ++on_disk[e2e::le32(bytes, at + 8)];
    EXPECT_EQ(on_disk, stored);
}

}  // namespace
