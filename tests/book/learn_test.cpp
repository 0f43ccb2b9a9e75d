// Position learning files: the header and ring of records, reloading into the table, damaged
// files, and the driver's stores and loads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/book/book_fixture.h"
#include "tests/search/search_fixture.h"

using namespace book_test;

namespace {

// Builds the value from the highest byte down, so the bytes 01 02 00 00 give 0x0201 = 513 whatever
// the byte order of the machine. at() throws when the offset runs past the end, so a file that is
// too short fails the test instead of being read out of bounds.
uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// The inverse of le32. Headers and records made with it have the same bytes on any host.
std::string le32_bytes(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// A record as a store writes it.
std::string record_bytes(int depth_byte, int best, uint32_t key, uint32_t hold, int32_t score) {
    // Bytes 1 to 3 and 5 to 7 stay zero. The first store test compares all 20 bytes, so this
    // padding is part of the expected layout.
    std::string r(20, '\0');
    r[0] = static_cast<char>(depth_byte);
    r[4] = static_cast<char>(best);
    // Twelve bytes replace twelve, so the record keeps its length of 20: key at offset 8, holding
    // key at 12, score at 16. The tests add these offsets to the start of a record.
    return r.replace(8, 12, le32_bytes(key) + le32_bytes(hold) + le32_bytes(static_cast<uint32_t>(score)));
}

// Opens the standard group's learning file on a scratch file holding `bytes`.
class LearnFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Trouble with a file is reported once, so a flag left set by an earlier test in the same
        // process would hide the message a later one expects.
        for (auto& reported : learn_trouble_reported) reported = 0;
        open_with("");
    }
    void TearDown() override {
        close_all();
        variant = NORMAL;
    }
    // The old stream is closed before the file is rewritten, so nothing it still buffers can land
    // in the new contents. Mode "rb+" needs an existing file and does not truncate it, which is
    // why the bytes are written first.
    void open_with(const std::string& bytes, int index = 0) {
        if (learn_file[index]) std::fclose(learn_file[index]);
        paths_[index] = write_file("learn" + std::to_string(index) + ".lrn", bytes);
        learn_file[index] = std::fopen(paths_[index].c_str(), "rb+");
        ASSERT_NE(learn_file[index], nullptr);
    }
    void close_all() {
        for (auto& f : learn_file) {
            if (f) std::fclose(f);
            // The null lets a test call close_all itself: TearDown calls it again, and a stale
            // pointer would be closed twice.
            f = nullptr;
        }
    }
    // The file as another reader sees it now, without closing or flushing it here.
    std::string on_disk(int index = 0) const { return read_bytes(paths_[index]); }
    static std::string store(int score, int best, int depth) {
        testing::internal::CaptureStdout();
        learn_store(score, best, depth);
        return testing::internal::GetCapturedStdout();
    }
    // Indexed like learn_file. The paths outlive close_all, so on_disk still works after the
    // streams are gone.
    fs::path paths_[4];
};

// The size is an 8-byte header plus one 20-byte record. The depth byte 0x8C is 128 + 12: the high
// bit marks Black to move, the low seven bits hold the depth.
TEST_F(LearnFile, FirstStoreWritesHeaderOneOneAndTheRecord) {
    new_game_in(NORMAL);
    set_from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    char line[96];
    std::snprintf(line, sizeof line, "Learning score: -123  best: 7  depth:12  hash: %X\n", position_key);
    EXPECT_EQ(store(-123, 7, 12), line);
    const std::string bytes = on_disk();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(le32(bytes, 0), 1u);
    EXPECT_EQ(le32(bytes, 4), 1u);
    EXPECT_EQ(bytes.substr(8), record_bytes(0x8C, 7, position_key, holding_key, -123));
}

TEST_F(LearnFile, DepthAndBestKeepTheirLowBits) {
    new_game_in(NORMAL);
    store(-999500, 300, 200);
    const std::string bytes = on_disk();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 72);        // White to move, 200 & 127
    // The best index is cut to one byte: 300 becomes 44.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), 300 & 255);
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 24)), -999500);
}

// The first header number counts stores up to 50000 and then stays there, so 50000 means a ring
// that has wrapped and not a number of records. The second is the slot written last, counted from
// 1. Slot n starts at 8 + (n - 1) * 20, so the scores of slots 1 and 2 are at 24 and 44.
TEST_F(LearnFile, RingWrapsAfter49999Stores) {
    new_game_in(NORMAL);
    testing::internal::CaptureStdout();
    for (int i = 1; i <= LEARN_SLOTS; ++i) learn_store(i, 0, 5);
    std::string bytes = on_disk();
    EXPECT_EQ(bytes.size(), 8u + 49999u * 20u);
    EXPECT_EQ(le32(bytes, 0), 49999u);
    EXPECT_EQ(le32(bytes, 4), 49999u);
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 8 + 16)), 1);

    learn_store(-77, 0, 5);   // overwrites the oldest record, in slot 1
    bytes = on_disk();
    EXPECT_EQ(bytes.size(), 8u + 49999u * 20u);
    EXPECT_EQ(le32(bytes, 0), 50000u);
    EXPECT_EQ(le32(bytes, 4), 1u);
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 8 + 16)), -77);
    // Slot 2 still holds its first score, so the wrapped store touched one record only.
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 28 + 16)), 2);

    learn_store(-78, 0, 5);
    testing::internal::GetCapturedStdout();
    bytes = on_disk();
    EXPECT_EQ(le32(bytes, 0), 50000u);
    EXPECT_EQ(le32(bytes, 4), 2u);
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 28 + 16)), -78);
}

TEST_F(LearnFile, LoadPutsEveryRecordIntoTheAlwaysReplaceTable) {
    search_test::fresh_tables();
    new_game_in(NORMAL);
    set_from_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    store(250, 11, 9);
    const uint32_t white_key = position_key;
    // Another position: the key has no side-to-move term, so the same board would share the slot.
    set_from_fen("4k3/8/8/8/8/4P3/8/4K3 b - - 0 1");
    store(-999500, 255, 200);
    // Emptied so that the entries found below can only have come from the file.
    tt_clear();

    learn_load();
    set_from_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    ASSERT_EQ(position_key, white_key);
    const TTEntry* e = search_test::raw_entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, &tt_always_table[position_key % tt_slots]);
    EXPECT_EQ(e->score, 250);
    EXPECT_EQ(e->move, 11);
    EXPECT_EQ(e->depth, 9);
    set_from_fen("4k3/8/8/8/8/4P3/8/4K3 b - - 0 1");
    e = search_test::raw_entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, -999500);
    EXPECT_EQ(e->move, 255);
    // The stored byte is 128 for Black plus 200 & 127 = 72, which makes 200 again; as a signed
    // byte that is 200 - 256 = -56.
    EXPECT_EQ(e->depth, -56);   // 200 keeps 7 bits, read back as a signed number
}

// Records whose keys name their own table slot, so that the load can be checked slot by slot.
std::string numbered_records(int from, int to) {
    // Key and score are both k, and depth byte 3 means White to move at depth 3. The caller puts
    // the 8-byte header in front.
    std::string s;
    for (int k = from; k <= to; ++k) s += record_bytes(3, 1, static_cast<uint32_t>(k), HOLD_KEY_BASE, k);
    return s;
}
// Counts the keys found in their own slot. This is exact only while the range is smaller than
// tt_slots; beyond that two keys would share a slot and one would hide the other.
int loaded_among(int from, int to) {
    int n = 0;
    for (int k = from; k <= to; ++k) n += tt_always_table[k % tt_slots].key == static_cast<uint32_t>(k);
    return n;
}

TEST_F(LearnFile, FullRingLoadsItsSlotsOnly) {
    search_test::fresh_tables();
    // Keeps keys 1 to 49999 and 60000 in separate slots, and makes the direct index 60000 below
    // valid. The header names slot 7 as the last written, yet a full ring must load all its slots,
    // not just the first seven.
    ASSERT_GT(static_cast<int>(tt_slots), 60000);
    // A record past the last slot is not part of the ring, whatever the file holds.
    open_with(le32_bytes(50000) + le32_bytes(7) + numbered_records(1, 49999) + record_bytes(3, 1, 60000, HOLD_KEY_BASE, 1));
    new_game_in(NORMAL);
    learn_load();
    EXPECT_EQ(loaded_among(1, 49999), 49999);
    EXPECT_NE(tt_always_table[60000].key, 60000u);
}

struct DamagedFile {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string bytes;
    int loaded;   // records 1..10 that reach the table
};

// What loads is limited by both the count and the whole records present: a count of 10 over three
// records and nine stray bytes gives 3, a count of 2 over five records gives 2. A count with the
// top bit set, such as 0xfffffff0 or the junk's 0xa5a5a5a5, is negative and loads nothing. A bad
// slot number alone does not stop the load.
const DamagedFile kDamaged[] = {
    {"Empty", "", 0},
    {"HeaderCutShort", std::string("\x03\x00\x00", 3), 0},
    {"CountAboveTheRecords", le32_bytes(10) + le32_bytes(3) + numbered_records(1, 3) + std::string(9, '\x01'), 3},
    {"CountBelowTheRecords", le32_bytes(2) + le32_bytes(2) + numbered_records(1, 5), 2},
    {"NegativeCount", le32_bytes(0xfffffff0u) + le32_bytes(3) + numbered_records(1, 3), 0},
    {"HugeCountAndSlot", le32_bytes(0x7fffffffu) + le32_bytes(0x12345678u) + numbered_records(1, 4), 4},
    {"NegativeSlot", le32_bytes(4) + le32_bytes(0x80000000u) + numbered_records(1, 4), 4},
    {"Junk", std::string(1000, '\xa5'), 0},
};

// WithParamInterface is used because LearnFile already derives from Test; TestWithParam would
// bring in a second Test base.
class DamagedLearnFile : public LearnFile, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedLearnFile, IsReadAsFarAsItIsWholeAndStoresStayInTheRing) {
    const DamagedFile& c = GetParam();
    search_test::fresh_tables();
    open_with(c.bytes);
    new_game_in(NORMAL);
    learn_load();
    EXPECT_EQ(loaded_among(1, 10), c.loaded);

    store(42, 1, 6);
    const std::string bytes = on_disk();
    ASSERT_GE(bytes.size(), 28u);
    const uint32_t count = le32(bytes, 0), slot = le32(bytes, 4);
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, 50000u);
    EXPECT_GE(slot, 1u);
    EXPECT_LE(slot, 49999u);
    // A store may lengthen the file only up to the end of its own slot: slot 4 ends at 8 + 4 * 20
    // = 88 bytes. A damaged file that was already longer may keep its length.
    EXPECT_LE(bytes.size(), std::max<size_t>(c.bytes.size(), 8 + slot * 20)) << "written outside the ring";
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 8 + (slot - 1) * 20 + 16)), 42);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLearnFile, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// With the streams null the learning line is still printed, but the file on disk stays empty.
TEST_F(LearnFile, UnusableFileMakesStoreAndLoadDoNothing) {
    close_all();
    new_game_in(NORMAL);
    EXPECT_NE(store(5, 1, 4).find("Learning score: 5  best: 1  depth:4"), std::string::npos);
    learn_load();
    EXPECT_EQ(on_disk().size(), 0u);
}

TEST_F(LearnFile, AFileHeldElsewhereIsWaitedForThenReportedOnce) {
    new_game_in(NORMAL);
    // Another engine in the folder, in the middle of its store.
    const int other = open(paths_[0].c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file description, so this second open conflicts with the
    // fixture's stream even within one process.
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_NE(store(5, 1, 4).find("Error (learning file held by another process): standard.lrn\n"), std::string::npos);
    EXPECT_EQ(store(6, 1, 4).find("Error ("), std::string::npos) << "reported once";
    EXPECT_EQ(on_disk().size(), 0u);
    flock(other, LOCK_UN);
    store(7, 1, 4);
    const std::string bytes = on_disk();
    // One record, with score 7: the two stores made during the lock were dropped, not queued.
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 24)), 7);
    close(other);
}

TEST_F(LearnFile, EachVariantGroupHasItsFile) {
    for (int i = 0; i < 4; ++i) open_with("", i);
    const struct { int variant; int file; } kGroups[] = {
        {NORMAL, 0}, {CRAZYHOUSE, 1}, {BUGHOUSE, 1}, {SUICIDE, 2}, {LOSERS, 3},
    };
    size_t expected[4] = {0, 0, 0, 0};
    for (const auto& g : kGroups) {
        new_game_in(g.variant);
        store(1, 1, 3);
        // The first store in a file writes header and record, 28 bytes; a later one adds 20.
        // Bughouse follows crazyhouse in file 1 and brings it to 48. All four sizes are checked
        // each time, so a store into the wrong file shows up.
        expected[g.file] = expected[g.file] == 0 ? 28 : expected[g.file] + 20;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(on_disk(i).size(), expected[i]) << "variant " << g.variant << " file " << i;
    }
}

// ---- The driver: a store after each real search, a load before it.

class LearningDriver : public LearnFile {
protected:
    void SetUp() override {
        LearnFile::SetUp();
        fixed_time = 500;   // a budget large enough for the load
        // With no lines loaded the text book cannot answer in place of the search.
        book_line_count = 0;
    }
    void TearDown() override {
        fixed_time = 0;
        search_test::default_settings();
        LearnFile::TearDown();
    }
    static Move think(std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        Move m = find_best_move();
        std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return m;
    }
};

// The rook on d2 can take the undefended queen on d5 along the open file, so a plain search has
// one clear best move, d2d5.
constexpr char kHangingQueen[] = "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";

TEST_F(LearningDriver, StoresTheSearchResult) {
    search_test::setup(NORMAL, kHangingQueen);
    max_depth = 4;
    fixed_time = 500;
    const uint32_t root_key = position_key;
    std::string out;
    think(&out);
    // A search to depth 2 stores nothing, so the checks below need at least 3. White is to move,
    // so the depth byte has no high bit and equals depth_reached.
    ASSERT_GE(depth_reached, 3);
    EXPECT_NE(out.find("Learning score: "), std::string::npos) << out;
    const std::string bytes = on_disk();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), depth_reached);
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), root_best_index);
    EXPECT_EQ(le32(bytes, 16), root_key);
}

TEST_F(LearningDriver, NoStoreInBughouseWhilePonderingOrWhenShallow) {
    struct Case { const char* name; int variant; int pondering; int depth; };
    const Case kCases[] = {{"bughouse", BUGHOUSE, 0, 4}, {"pondering", NORMAL, 1, 4}, {"depth 2", NORMAL, 0, 2}};
    for (const auto& c : kCases) {
        // Both files start empty in each case because bughouse would store in file 1 and normal
        // chess in file 0.
        open_with("");
        open_with("", 1);
        search_test::setup(c.variant, kHangingQueen);
        max_depth = c.depth;
        fixed_time = 500;
        pondering = c.pondering;
        think();
        pondering = 0;
        EXPECT_EQ(on_disk(0).size(), 0u) << c.name;
        EXPECT_EQ(on_disk(1).size(), 0u) << c.name;
    }
}

TEST_F(LearningDriver, LearnedLossChangesTheMove) {
    search_test::setup(NORMAL, kHangingQueen);
    max_depth = 4;
    fixed_time = 500;
    ASSERT_EQ(search_test::coord(think()), "d2d5");

    // A past game found the capture lost: Black, to move after it, stands to win.
    set_from_fen("4k3/8/8/3R4/8/8/8/4K3 b - - 0 1");
    // The score is from the side to move, so 3000 for Black makes d2d5 look lost for White. Depth
    // 20 is well above the 4 searched here.
    store(3000, 0, 20);
    search_test::setup(NORMAL, kHangingQueen);
    max_depth = 4;
    fixed_time = 500;
    EXPECT_NE(search_test::coord(think()), "d2d5");

    // Without the load (a budget too small for it) the search plays the capture again.
    search_test::setup(NORMAL, kHangingQueen);
    max_depth = 4;
    // The record is still in the file, so getting the capture back shows that the load, and
    // nothing else, changed the move above.
    fixed_time = 50;
    EXPECT_EQ(search_test::coord(think()), "d2d5");
}

// ---- The driver's book answer.

TEST_F(LearningDriver, BookAnswersBeforeAnySearch) {
    ASSERT_EQ(load_text_book_file(write_file("drive.opn", "e2e4\n").c_str()), 1);
    search_test::setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    opening_plies = 0;
    increment = 3;
    time_bank = 0;
    std::string out;
    Move m = think(&out);
    increment = 0;
    EXPECT_EQ(search_test::coord(m), "e2e4");
    EXPECT_EQ(out, "Book moves: 1\n0 0 0 0 e4 (Book Move)\n");
    // An increment of 3 is credited to the bank as 3 * 100 = 300, even though no search was run.
    EXPECT_EQ(time_bank, 300);
    EXPECT_EQ(on_disk().size(), 0u) << "a book move is not learned";
    time_bank = 0;

    struct Case { const char* name; int plies, analyze, ponder; };
    // The book line stays loaded and the position still matches it, so in each case the one
    // changed setting is what keeps the book silent.
    for (const Case& c : {Case{"after forty plies", 40, 0, 0}, Case{"analysis", 0, 1, 0}, Case{"pondering", 0, 0, 1}}) {
        search_test::setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        opening_plies = c.plies;
        analyze_mode = c.analyze;
        pondering = c.ponder;
        max_depth = 2;
        think(&out);
        analyze_mode = pondering = 0;
        EXPECT_EQ(out.find("Book Move"), std::string::npos) << c.name << "\n" << out;
    }
    // Drops the loaded line, so that tests run later in this process search instead of playing it.
    book_line_count = 0;
}

}  // namespace
