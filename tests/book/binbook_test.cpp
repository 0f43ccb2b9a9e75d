// The BinBook: counting PGN games into gdbm records, weeding, the book move and learning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "book/binbook_db.h"
#include "book/book.h"
#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

namespace {

using namespace tavik;
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(TAVIK_SOURCE_DIR) / "tests/book/openings.pgn";

std::string coord(const Move& m) {
    char text[16];
    move_to_coord(text, m);
    return text;
}

// Each test works in a directory of its own, where the book files are looked for.
class BinBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavik-book-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        init_keys();
        variant = NORMAL;
        set_material_table(NORMAL);
        new_position();
        book_move_count = 0;
        engine_rating = opponent_rating = 2000;
    }
    void TearDown() override {
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    static void new_position() {
        reset_position();
        compute_keys();
        reset_game_record();
    }

    // The BinBook key after the coordinate moves, played from the initial position.
    static uint32_t key_after(const std::string& moves) {
        new_position();
        std::istringstream in(moves);
        std::string text;
        while (in >> text) {
            Move m;
            EXPECT_TRUE(parse_user_move(text.c_str(), &m)) << text;
            record_game_move(m);
        }
        uint32_t key = binbook_key();
        new_position();
        return key;
    }

    // Counts the fixture into `name` with a KeyCache of `size` bytes; weeds when asked.
    static BuildTally count_fixture(const char* name, uint64_t size, bool weed) {
        std::FILE* pgn = std::fopen(kFixture.c_str(), "r");
        EXPECT_NE(pgn, nullptr);
        GDBM_FILE db = open_binbook(name, GDBM_NEWDB);
        EXPECT_NE(db, nullptr);
        std::vector<unsigned char> keycache(size);
        testing::internal::CaptureStdout();
        BuildTally tally = count_pgn_games(pgn, db, keycache.data(), size);
        if (weed) weed_binbook(db);
        testing::internal::GetCapturedStdout();
        gdbm_close(db);
        std::fclose(pgn);
        new_position();
        return tally;
    }

    // played of the record after `moves`, or -1 when there is none.
    static long played_after(const char* name, const std::string& moves) {
        BookEntry entry{};
        uint32_t key = key_after(moves);
        GDBM_FILE db = open_binbook(name, GDBM_READER);
        EXPECT_NE(db, nullptr);
        bool found = fetch_book_entry(db, key, &entry);
        gdbm_close(db);
        return found ? static_cast<long>(entry.played) : -1;
    }

    static void put(const std::string& moves, uint32_t played, int32_t learned) {
        uint32_t key = key_after(moves);
        GDBM_FILE db = open_binbook("nbook.bin", GDBM_WRCREAT);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(store_book_entry(db, key, BookEntry{played, learned}, GDBM_REPLACE), 0);
        gdbm_close(db);
    }

    static BookEntry get(const std::string& moves) {
        uint32_t key = key_after(moves);
        BookEntry entry{0, -999999};
        GDBM_FILE db = open_binbook("nbook.bin", GDBM_READER);
        EXPECT_NE(db, nullptr);
        EXPECT_TRUE(fetch_book_entry(db, key, &entry)) << moves;
        gdbm_close(db);
        return entry;
    }

    fs::path dir_, old_dir_;
};

// In the fixture 15 games open 1.e4, 8 of them 1...e5; 4 open 1.d4, 3 of them 1...d5; 3 open
// 1.c4 and 2 1.Nf3. Four copies each of two long games, written with and without check signs,
// comments, variations and NAGs, show every move of them is read up to half-move 40.
const char* const kImmortalTo40 =
    "e2e4 e7e5 f2f4 e5f4 f1c4 d8h4 e1f1 b7b5 c4b5 g8f6 g1f3 h4h6 d2d3 f6h5 f3h4 h6g5 h4f5 c7c6 "
    "g2g4 h5f6 h1g1 c6b5 h2h4 g5g6 h4h5 g6g5 d1f3 f6g8 c1f4 g5f6 b1c3 f8c5 c3d5 f6b2 f4d6 c5g1 "
    "e4e5 b2a1 f1e2 b8a6";
const std::string kOperaToMate =
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 "
    "c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8";

struct CountCase {
    const char* moves;
    long after_weeding;   // played, -1 for no record
};
const CountCase kCounts[] = {
    {"e2e4", 14},
    {"e2e4 e7e5", 7},
    {"e2e4 c7c5", 5},
    {"e2e4 c7c5 g1f3", 4},
    {"e2e4 c7c5 g1f3 d7d6", -1},   // 3 times: counted 2, weeded
    {"d2d4", 3},                   // 4 times: counted 3, kept
    {"d2d4 d7d5", -1},
    {"c2c4", -1},
    {"g1f3", -1},                  // twice: never left the KeyCache
    {"e2e4 e7e5 f2f4 e5f4 f1c4 d8h4 e1f1", 3},   // past the first check
    {kImmortalTo40, 3},            // half-move 40 counts
};

TEST_F(BinBookTest, CountsFollowTheKeyCacheAndWeedingRule) {
    BuildTally tally = count_fixture("nbook.bin", 1000003, true);
    EXPECT_EQ(tally.games, 25);
    EXPECT_FALSE(tally.write_failed);
    for (const auto& c : kCounts) EXPECT_EQ(played_after("nbook.bin", c.moves), c.after_weeding) << c.moves;
    // Half-move 41 of the long game is not counted, and check and mate signs are read.
    EXPECT_EQ(played_after("nbook.bin", std::string(kImmortalTo40) + " f5g7"), -1);
    EXPECT_EQ(played_after("nbook.bin", kOperaToMate), 3);
}

TEST_F(BinBookTest, WeedingRemovesWhatWasCountedBelowThree) {
    count_fixture("nbook.bin", 1000003, false);
    EXPECT_EQ(played_after("nbook.bin", "c2c4"), 2);
    EXPECT_EQ(played_after("nbook.bin", "d2d4 d7d5"), 2);
    EXPECT_EQ(played_after("nbook.bin", "d2d4"), 3);
    GDBM_FILE db = open_binbook("nbook.bin", GDBM_WRITER);
    ASSERT_NE(db, nullptr);
    testing::internal::CaptureStdout();
    long left = weed_binbook(db);
    std::string out = testing::internal::GetCapturedStdout();
    gdbm_close(db);
    EXPECT_EQ(out, "Weeded 4 moves.\nWeeded 0 moves.\n");
    EXPECT_EQ(left, 74);
    EXPECT_EQ(played_after("nbook.bin", "c2c4"), -1);
    EXPECT_EQ(played_after("nbook.bin", "d2d4"), 3);
}

// With a KeyCache of one byte every position shares the bucket: the first two positions of
// the file fill it, and from then on each position is recorded at first sight with 2.
TEST_F(BinBookTest, ASharedBucketLetsPositionsInEarly) {
    count_fixture("nbook.bin", 1, false);
    EXPECT_EQ(played_after("nbook.bin", "e2e4"), 15);        // first of 15 absorbed, 2 + 13
    EXPECT_EQ(played_after("nbook.bin", "e2e4 e7e5"), 8);    // first of 8 absorbed, 2 + 6
    EXPECT_EQ(played_after("nbook.bin", "d2d4"), 5);         // 2 + 3
    EXPECT_EQ(played_after("nbook.bin", "g1f3"), 3);         // 2 + 1
    EXPECT_EQ(played_after("nbook.bin", "e2e4 e7e5 f2f4"), 5);
}

// A token names a legal move or nothing: the text the notation gives illegal moves is no name.
TEST_F(BinBookTest, OnlyLegalMovesHaveNames) {
    std::FILE* pgn = std::tmpfile();
    // Black is in check: most of its moves are not legal.
    std::fputs("1. e4 d5 2. Bb5+ illg 3. Kd3 *\n", pgn);
    std::rewind(pgn);
    GDBM_FILE db = open_binbook("nbook.bin", GDBM_NEWDB);
    ASSERT_NE(db, nullptr);
    unsigned char keycache[16] = {};
    testing::internal::CaptureStdout();
    BuildTally tally = count_pgn_games(pgn, db, keycache, sizeof keycache);
    std::string out = testing::internal::GetCapturedStdout();
    gdbm_close(db);
    std::fclose(pgn);
    new_position();
    EXPECT_EQ(out, ".No move match! -illg-\n");
    EXPECT_EQ(tally.positions, 3);
}

TEST_F(BinBookTest, TheBookMoveIsACountedCandidate) {
    count_fixture("nbook.bin", 1000003, true);
    for (int probe = 0; probe < 5; ++probe) {
        book_move_count = 0;
        testing::internal::CaptureStdout();
        ply = 1;
        Move m = binbook_move();
        ply = 0;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Move e2e4: 14 times played, 0 learned\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Move d2d4: 3 times played, 0 learned\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Book moves: raw: 2 cut : 2\n"), std::string::npos) << out;
        char text[8];
        move_to_coord(text, m);
        EXPECT_TRUE(std::string(text) == "e2e4" || std::string(text) == "d2d4") << text;
        // The move is remembered for learning with the key after it.
        ASSERT_EQ(book_move_count, 1);
        const uint32_t remembered = book_move_keys[0] ^ static_cast<uint32_t>(book_move_black[0]);
        EXPECT_EQ(book_move_black[0], 1);
        EXPECT_EQ(remembered, key_after(text));
    }
}

TEST_F(BinBookTest, WeightsDecideTheCandidates) {
    struct WeightCase {
        const char* name;
        uint32_t e4_played;
        int32_t e4_learned;
        uint32_t d4_played;
        int32_t d4_learned;
        const char* move;   // the only move the book may give, "" for none
        const char* counts;
    };
    const WeightCase cases[] = {
        {"AFifteenthOfTheBestIsDropped", 100, 0, 6, 0, "e2e4", "raw: 2 cut : 2"},
        {"BelowThreeIsNoCandidate", 2, 0, 1, 1, "", "raw: 2 cut : 0"},
        {"LearningLiftsAMoveIn", 2, 1, 40, -39, "e2e4", "raw: 2 cut : 1"},
        // The sum is tested unsigned: a deep negative score keeps a move with no weight.
        {"WeightsOfZeroOrBelowGiveNoMove", 3, -10, 4, -4, "", "raw: 2 cut : 1"},
    };
    for (const auto& c : cases) {
        fs::remove("nbook.bin");
        put("e2e4", c.e4_played, c.e4_learned);
        put("d2d4", c.d4_played, c.d4_learned);
        for (int probe = 0; probe < 3; ++probe) {
            book_move_count = 0;
            testing::internal::CaptureStdout();
            ply = 1;
            Move m = binbook_move();
            ply = 0;
            std::string out = testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find(std::string("Book moves: ") + c.counts + "\n"), std::string::npos) << c.name << out;
            char text[8] = "";
            if (m.target) move_to_coord(text, m);
            EXPECT_EQ(std::string(text), c.move) << c.name;
            EXPECT_EQ(book_move_count, m.target ? 1 : 0) << c.name;
        }
    }
}

TEST_F(BinBookTest, AMoveIntoARepetitionEndsTheBookForTheGame) {
    put("g1f3", 10, 0);
    // The knights went out and back once; g1f3 now would repeat a position for the third time.
    for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}) {
        Move m;
        ASSERT_TRUE(parse_user_move(text, &m));
        record_game_move(m);
    }
    opening_plies = 8;
    testing::internal::CaptureStdout();
    ply = 1;
    Move m = binbook_move();
    ply = 0;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Anti-book-rep-trick...\n");
    EXPECT_EQ(m.target, 0);
    EXPECT_EQ(opening_plies, 50);
    EXPECT_EQ(book_move_count, 0);
    new_position();
}

// In losers a capture is owed when one exists: a book position reached by a quiet move then
// is no book move, however often it was played.
TEST_F(BinBookTest, LosersBookNeverSkipsAnOwedCapture) {
    variant = LOSERS;
    set_material_table(LOSERS);
    const char* const fen = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 2";
    // The book key after each of the two moves, played straight from the generated list.
    auto key_after_move = [&](const char* text) {
        set_from_fen(fen);
        reset_game_record();
        ply = 1;
        Move list[MOVE_LIST_SIZE];
        generate_moves(list);
        uint32_t key = 0;
        for (int i = 0; i < gen_count; ++i) {
            if (coord(list[i]) != text) continue;
            make_move(list, i);
            key = binbook_key();
            unmake_move(list, i);
        }
        EXPECT_NE(key, 0u) << text;
        return key;
    };
    struct Case {
        const char* name;
        bool capture_in_book;
        const char* move;   // the only move the book may give, "" for none
    };
    const Case cases[] = {{"OnlyTheQuietMoveIsInTheBook", false, ""}, {"TheCaptureIsChosen", true, "e4d5"}};
    for (const auto& c : cases) {
        fs::remove("lbook.bin");
        GDBM_FILE db = open_binbook("lbook.bin", GDBM_NEWDB);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(store_book_entry(db, key_after_move("g1f3"), BookEntry{1000, 0}, GDBM_INSERT), 0);
        if (c.capture_in_book) {
            ASSERT_EQ(store_book_entry(db, key_after_move("e4d5"), BookEntry{3, 0}, GDBM_INSERT), 0);
        }
        gdbm_close(db);
        set_from_fen(fen);
        reset_game_record();
        for (int probe = 0; probe < 5; ++probe) {
            book_move_count = 0;
            testing::internal::CaptureStdout();
            ply = 1;
            Move m = binbook_move();
            ply = 0;
            std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(m.target ? coord(m) : std::string(), c.move) << c.name << "\n" << out;
            EXPECT_EQ(out.find("Move g1f3"), std::string::npos) << c.name << "\n" << out;
        }
    }
    variant = NORMAL;
    set_material_table(NORMAL);
}

TEST_F(BinBookTest, MissingAndDamagedBooksGiveNoMove) {
    testing::internal::CaptureStdout();
    ply = 1;
    Move m = binbook_move();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "No BinBook found.\n");
    EXPECT_EQ(m.target, 0);

    const std::string junk = "[Event \"not a book\"]\n1. e4 e5 *\n";
    std::FILE* f = std::fopen("nbook.bin", "w");
    std::fputs(junk.c_str(), f);
    std::fclose(f);
    testing::internal::CaptureStdout();
    m = binbook_move();
    book_move_count = 1;
    binbook_learn(1);
    out = testing::internal::GetCapturedStdout();
    ply = 0;
    EXPECT_EQ(m.target, 0);
    EXPECT_EQ(out.rfind("Error (not a usable BinBook): nbook.bin: ", 0), 0u) << out;
    EXPECT_NE(out.find("\nError (not a usable BinBook): nbook.bin: "), std::string::npos) << out;
    EXPECT_EQ(fs::file_size("nbook.bin"), junk.size());
}

// Learning: the last book move weighs 1.0, the seventh back 0.03; the factor is 0.5 for a win,
// 0.25 against a weaker opponent; -0.5 for a loss, -0.25 against a stronger one; a draw
// gives 0.3 against a stronger opponent and -0.3 otherwise.
struct LearnCase {
    const char* name;
    int result;
    long engine, opponent;
    uint32_t played;
    int32_t learned;
    int back;             // 1 = the last book move
    int32_t expected;     // learned afterwards
};
const LearnCase kLearn[] = {
    {"WinAgainstAStrongerOpponent", 1, 2000, 2200, 10, 0, 1, 5},
    {"WinAgainstAWeakerOpponent", 1, 2200, 2000, 10, 0, 1, 2},
    {"LossAgainstAStrongerOpponent", 0, 2000, 2200, 3, 0, 1, -2},
    {"LossSevenMovesBack", 0, 2000, 2200, 3, 0, 7, 0},
    {"LossAgainstAnEqualOpponent", 0, 2000, 2000, 10, 0, 1, -5},
    {"WinSecondMoveBack", 1, 2000, 2000, 20, 4, 2, 10},   // 0.25 x 24 = 6
    {"DrawAgainstAStrongerOpponent", 2, 2000, 2100, 10, 0, 1, 3},
    {"DrawAgainstAnEqualOpponent", 2, 2000, 2000, 10, 0, 1, -3},
    {"ScoreThatWouldReachFiveTimesPlayedIsNotStored", 1, 2000, 2000, 3, 13, 1, 13},
    {"CountsThatWouldWrapAreLeftAlone", 1, 2000, 2000, 3, -10, 1, -10},
};

TEST_F(BinBookTest, LearningChangesTheScoreByTheResultAndRatings) {
    // Seven book moves of White: the record under test sits `back` moves from the end.
    const char* const kLine[7] = {"e2e4", "e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3 b8c6 f1b5",
                                  "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4",
                                  "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1",
                                  "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1",
                                  "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3"};
    for (const auto& c : kLearn) {
        fs::remove("nbook.bin");
        for (int i = 0; i < 7; ++i) {
            put(kLine[i], 1000, 0);
            book_move_keys[i] = key_after(kLine[i]) ^ 1;
            book_move_black[i] = 1;
        }
        put(kLine[7 - c.back], c.played, c.learned);
        book_move_count = 7;
        engine_rating = c.engine;
        opponent_rating = c.opponent;
        testing::internal::CaptureStdout();
        binbook_learn(c.result);
        std::string out = testing::internal::GetCapturedStdout();
        BookEntry e = get(kLine[7 - c.back]);
        EXPECT_EQ(e.learned, c.expected) << c.name << "\n" << out;
        EXPECT_EQ(e.played, c.played) << c.name;
        // A record left alone is not reported; every other one is, with its stored key.
        const bool stored = c.expected != c.learned || c.learned == 0;
        char line[160];
        std::snprintf(line, sizeof line, "Learning opening %lu, played %lu, old score %ld, new score",
                      static_cast<unsigned long>(book_move_keys[7 - c.back]), static_cast<unsigned long>(c.played),
                      static_cast<long>(c.learned));
        if (stored) {
            EXPECT_NE(out.find(std::string(line) + " " + std::to_string(c.expected) + "\n"), std::string::npos)
                << c.name << "\n" << out;
        } else {
            EXPECT_EQ(out.find(line), std::string::npos) << c.name << "\n" << out;
        }
    }
}

TEST_F(BinBookTest, LearningSkipsWhatItCannotFind) {
    struct Case {
        const char* name;
        int variant;
        bool book;
        std::string output;
    };
    const Case cases[] = {
        {"NoBook", NORMAL, false, "No BinBook found, not learning.\n"},
        {"PositionNotInTheBook", NORMAL, true, "No hit in hashed book, not learning.\n"},
        {"BughouseNeverLearns", BUGHOUSE, true, ""},
    };
    for (const auto& c : cases) {
        fs::remove("nbook.bin");
        fs::remove("zbook.bin");
        variant = c.variant;
        if (c.book) {
            GDBM_FILE db = open_binbook(binbook_name(), GDBM_NEWDB);
            ASSERT_NE(db, nullptr);
            gdbm_close(db);
        }
        book_move_keys[0] = key_after("e2e4") ^ 1;
        book_move_black[0] = 1;
        book_move_count = 1;
        testing::internal::CaptureStdout();
        binbook_learn(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
    }
    variant = NORMAL;
}

TEST_F(BinBookTest, EachVariantGroupHasItsFile) {
    const std::pair<int, const char*> names[] = {
        {NORMAL, "nbook.bin"}, {SUICIDE, "sbook.bin"}, {LOSERS, "lbook.bin"},
        {CRAZYHOUSE, "zbook.bin"}, {BUGHOUSE, "zbook.bin"}};
    for (auto [v, name] : names) {
        variant = v;
        EXPECT_STREQ(binbook_name(), name);
    }
    variant = NORMAL;
}

// The record layout is fixed: 4-byte key, 8-byte value, little-endian.
TEST_F(BinBookTest, RecordsAreTwelveLittleEndianBytes) {
    GDBM_FILE db = open_binbook("nbook.bin", GDBM_NEWDB);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(store_book_entry(db, 0x01020304u, BookEntry{5, -2}, GDBM_INSERT), 0);
    EXPECT_EQ(store_book_entry(db, 0x01020304u, BookEntry{6, 0}, GDBM_INSERT), 1);
    const char key[4] = {4, 3, 2, 1};
    datum v = gdbm_fetch(db, datum{const_cast<char*>(key), 4});
    ASSERT_NE(v.dptr, nullptr);
    ASSERT_EQ(v.dsize, 8);
    const unsigned char expected[8] = {5, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::memcmp(v.dptr, expected, 8), 0);
    std::free(v.dptr);
    gdbm_close(db);
}

}  // namespace
