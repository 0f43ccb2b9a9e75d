// Probing: square maps, colour swaps and symmetries, the cache, the files and their faults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "tests/egtb/egtb_fixture.h"

using namespace egtb_test;

namespace {

// Checks how a position is turned into a table entry, and what happens when the table behind it is
// missing or damaged. The lookup tests plant one marked byte in a zeroed table at an offset worked
// out by hand, so a probe that reads any other entry returns 0 and fails. The file tests write
// tables into stb/ under a temporary directory, then compare both the value probed and the exact
// text printed. All of them share the global board, cache and refusal marks, which SetUp clears,
// so a test that loops over several files has to clear the marks itself between cases.
int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Only files a to d are kept for the first piece: the folded number is rank * 4 + file, so a2 is 4
// and d8 is 31, and files e to h give -1. A piece there has to be mirrored first, which turns g1
// into b1. Rotating takes n to 63 - n, so d6 (43) becomes e3 (20).
TEST(SquareMaps, FoldMirrorAndRotate) {
    EXPECT_EQ(fold32[sq("a1")], 0);
    EXPECT_EQ(fold32[sq("d1")], 3);
    EXPECT_EQ(fold32[sq("a2")], 4);
    EXPECT_EQ(fold32[sq("d8")], 31);
    EXPECT_EQ(fold32[sq("e1")], -1);
    EXPECT_EQ(fold32[sq("h8")], -1);
    EXPECT_EQ(egtb_mirror(sq("g1")), sq("b1"));
    EXPECT_EQ(egtb_mirror(sq("b7")), sq("g7"));
    EXPECT_EQ(egtb_rotate(sq("a1")), sq("h8"));
    EXPECT_EQ(egtb_rotate(sq("d6")), sq("e3"));
    // Going to the mailbox board and back must lose nothing, and mirroring twice must give the
    // same square again.
    for (int n = 0; n < 64; ++n) {
        EXPECT_EQ(egtb_square_of(egtb_mailbox_of(n)), n);
        EXPECT_EQ(egtb_mirror(egtb_mirror(n)), n);
    }
    EXPECT_EQ(egtb_mailbox_of(sq("a1")), A1);
    EXPECT_EQ(egtb_mailbox_of(sq("h8")), H8);
}

// Types run pawn, knight, bishop, rook, queen, king. Each row starts at its own diagonal, so the
// rows hold 6, 5, 4, 3, 2 and 1 pairs and row 3 starts at 6 + 5 + 4 = 15. Pairs below the diagonal
// are -1: the caller must put the lower type first.
TEST(PairTable, NumbersTheTypePairsRowByRow) {
    EXPECT_EQ(pair_table[0][0], 0);
    EXPECT_EQ(pair_table[0][5], 5);
    EXPECT_EQ(pair_table[1][1], 6);
    EXPECT_EQ(pair_table[1][5], 10);
    EXPECT_EQ(pair_table[2][2], 11);
    EXPECT_EQ(pair_table[3][3], 15);
    EXPECT_EQ(pair_table[4][5], 19);
    EXPECT_EQ(pair_table[5][5], 20);
    EXPECT_EQ(pair_table[5][1], -1);
    EXPECT_EQ(pair_table[3][0], -1);
    EXPECT_EQ(piece_type_of[WP], 0);
    EXPECT_EQ(piece_type_of[BN], 1);
    EXPECT_EQ(piece_type_of[WB], 2);
    EXPECT_EQ(piece_type_of[BR], 3);
    EXPECT_EQ(piece_type_of[WQ], 4);
    EXPECT_EQ(piece_type_of[BK], 5);
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        suicide_setup();
        forget_tables();
        std::memset(egtb_two_piece, 0, sizeof(egtb_two_piece));
        egtb_two_piece_loaded = 1;
    }
    void TearDown() override {
        egtb_two_piece_loaded = 0;
        forget_tables();
    }
    // Puts a composition's table in slot 0 with one marked entry.
    void cache_marked(int key, int offset, int8_t mark) {
        // The rest of the table is zero, so only a probe of exactly this offset sees the mark.
        egtb_cache_key[0] = key;
        std::memset(egtb_cache[0], 0, EGTB_TRIPLE_BYTES);
        egtb_cache[0][offset] = mark;
    }
};

// Each position must read exactly the entry named: table, side, stored squares.
struct PairCase {
    const char* name;
    std::initializer_list<Placed> pieces;
    int white_to_move;
    int table, side, stored_white, stored_black;
};

// The first two cases share an entry, as g1 and b7 mirror to b1 and g7: 7 * 4096 + 2048 + 1 * 64 +
// 54 = 30838. A swap of colours flips the side, and the board is turned only when a pawn is
// involved, since only pawns have a direction. Two pieces of the same type are not swapped.
TEST_F(ProbeTest, TwoPiecesReadTheirStoredEntry) {
    const PairCase cases[] = {
        {"knight b1, bishop g7", {{WN, "b1"}, {BB, "g7"}}, 1, 7, 1, sq("b1"), sq("g7")},
        {"knight g1, bishop b7: both mirrored", {{WN, "g1"}, {BB, "b7"}}, 1, 7, 1, sq("b1"), sq("g7")},
        {"black knight, white king: colours swapped, not rotated", {{WK, "f6"}, {BN, "c3"}}, 1, 10, 0,
         sq("c3"), sq("f6")},
        {"black knight on f3: swapped and mirrored", {{WK, "c6"}, {BN, "f3"}}, 0, 10, 1, sq("c3"),
         sq("f6")},
        {"black pawn, white rook: swapped and rotated", {{WR, "b2"}, {BP, "d6"}}, 1, 3, 0, sq("d3"),
         sq("b7")},
        {"white pawn, black rook: as stored", {{WP, "c2"}, {BR, "h8"}}, 0, 3, 0, sq("c2"), sq("h8")},
        {"two pawns are not swapped", {{WP, "f2"}, {BP, "a7"}}, 1, 0, 1, sq("c2"), sq("h7")},
        {"two kings", {{WK, "h8"}, {BK, "a1"}}, 0, 20, 0, sq("a8"), sq("h1")},
    };
    for (const PairCase& c : cases) {
        std::memset(egtb_two_piece, 0, sizeof(egtb_two_piece));
        int offset = EGTB_PAIR_BYTES * c.table + c.side * 2048 + fold32[c.stored_white] * 64 + c.stored_black;
        egtb_two_piece[offset] = 77;
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), 77) << c.name;
    }
}

// x is the lone piece and y and z the pair in type order, all as stored. side is 1 when the lone
// piece is to move, whatever its colour on the board.
struct TripleCase {
    const char* name;
    std::initializer_list<Placed> pieces;
    int white_to_move;
    int key, side, x, y, z;
};

// Take the rook h1 and pawn e2 against the king a8. The lone king is black, so colours are
// swapped, and the pawn makes the board turn: a8 becomes h1, e2 becomes d7 and h1 becomes a8. The
// king now stands on the h-file, so all three are mirrored, to a1, e7 and h8. The pawn has the
// lower type and comes first in the pair, and Black to move means the lone side moves.
TEST_F(ProbeTest, ThreePiecesReadTheirStoredEntry) {
    const TripleCase cases[] = {
        {"lone white knight; the pair in scan order", {{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1,
         egtb_triple_key(1, 1, 2), 1, sq("b1"), sq("a3"), sq("h8")},
        {"the pair out of type order is swapped", {{WN, "b1"}, {BB, "a3"}, {BN, "h8"}}, 0,
         egtb_triple_key(1, 1, 2), 0, sq("b1"), sq("h8"), sq("a3")},
        {"lone piece on files e..h: all mirrored", {{WQ, "g5"}, {BR, "a1"}, {BR, "c8"}}, 1,
         egtb_triple_key(4, 3, 3), 1, sq("b5"), sq("h1"), sq("f8")},
        {"two white pieces: colours swapped, side flipped", {{WR, "a1"}, {WR, "b2"}, {BK, "c3"}}, 1,
         egtb_triple_key(5, 3, 3), 0, sq("c3"), sq("a1"), sq("b2")},
        {"two white pieces with a pawn: also rotated", {{WR, "h1"}, {WP, "e2"}, {BK, "a8"}}, 0,
         egtb_triple_key(5, 0, 3), 1, sq("a1"), sq("e7"), sq("h8")},
        {"lone black pawn", {{WB, "c1"}, {WN, "d1"}, {BP, "f7"}}, 1, egtb_triple_key(0, 1, 2), 0,
         sq("c2"), sq("e8"), sq("f8")},
    };
    for (const TripleCase& c : cases) {
        forget_tables();
        int offset = c.side * 131072 + fold32[c.x] * 4096 + c.y * 64 + c.z;
        // 55 is odd, which no real win is, but tables put straight into memory are not checked;
        // only files are.
        cache_marked(c.key, offset, 55);
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), 55) << c.name;
    }
}

// The same entry holds 55 in the cache and 33 in the buffer, which shows that the buffer wins.
// Once the key is back to -1 the cached table answers again.
TEST_F(ProbeTest, TheCompositionBeingBuiltIsReadFromItsBuffer) {
    int key = egtb_triple_key(1, 1, 2);
    int offset = 1 * 131072 + fold32[sq("b1")] * 4096 + sq("a3") * 64 + sq("h8");
    cache_marked(key, offset, 55);
    std::vector<int8_t> building(EGTB_TRIPLE_BYTES, 0);
    building[offset] = 33;
    egtb_current_key = key;
    egtb_current_table = building.data();
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    EXPECT_EQ(egtb_probe(1), 33);
    egtb_current_key = -1;
    egtb_current_table = nullptr;
    EXPECT_EQ(egtb_probe(1), 55);
}

// A table needs both colours on the board and no more than three pieces.
TEST_F(ProbeTest, PositionsNoTableCoversAreUnknown) {
    struct Case {
        const char* name;
        std::initializer_list<Placed> pieces;
    };
    const Case cases[] = {
        {"one piece", {{WK, "e1"}}},
        {"two pieces of one side", {{WK, "e1"}, {WQ, "d1"}}},
        {"three pieces of one side", {{BK, "e8"}, {BQ, "d8"}, {BR, "a8"}}},
        {"four pieces", {{WK, "e1"}, {WQ, "d1"}, {BK, "e8"}, {BQ, "d8"}}},
    };
    for (const Case& c : cases) {
        place(c.pieces, 1);
        EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN) << c.name;
    }
}

// With Black to move, d4 can take on e3, a move the tables do not know, so the probe must decline.
// Without the target square the same placing is an ordinary entry, here a zero.
TEST_F(ProbeTest, AnEnPassantCaptureIsNotInTheTables) {
    set_from_fen("8/8/8/8/3pP3/8/8/8 b - e3");
    ASSERT_EQ(ep_target, square_from_text('e', '3'));
    EXPECT_EQ(egtb_probe(white_on_move), EGTB_UNKNOWN);
    ep_target = 0;
    EXPECT_EQ(egtb_probe(white_on_move), 0);
    // The square alone is no reason: White to move has no pawn to take with.
    set_from_fen("8/8/8/8/3pP3/8/8/8 w - e3");
    EXPECT_EQ(egtb_probe(white_on_move), 0);
}

TEST_F(ProbeTest, CastlingInGiveawayIsNotInTheTables) {
    place({{WK, "e1"}, {WR, "h1"}, {BN, "c6"}}, 1);
    egtb_cache_key[0] = egtb_triple_key(1, 3, 5);
    // With every byte the same, the value does not depend on the squares. A change from 9 to
    // unknown can then only mean that the probe declined.
    std::memset(egtb_cache[0], 9, EGTB_TRIPLE_BYTES);
    EXPECT_EQ(egtb_probe(1), 9);
    giveaway_mode = 1;
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    move_count_at[H1] = 1;   // the rook has moved: no castling left
    EXPECT_EQ(egtb_probe(1), 9);
    giveaway_mode = 0;
}

// The tables count pieces when a side cannot move; under antichess that side has won.
TEST_F(ProbeTest, AntichessDoesNotProbeTablesOfTheOtherRule) {
    place({{WK, "e1"}, {WR, "h1"}, {BN, "c6"}}, 1);
    // The rook counts as moved, so castling cannot be the reason why the probe declines below.
    move_count_at[H1] = 1;
    egtb_cache_key[0] = egtb_triple_key(1, 3, 5);
    std::memset(egtb_cache[0], 9, EGTB_TRIPLE_BYTES);
    EXPECT_EQ(egtb_probe(1), 9);
    giveaway_mode = ANTICHESS;
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    giveaway_mode = 0;
}

// ---- Files.

class TableFiles : public ProbeTest {
protected:
    TempWorkingDir dir_;
};

std::vector<char> filled(size_t size, char value) { return std::vector<char>(size, value); }

// A missing file is not an error: nothing is printed, no cache slot is taken and the composition
// is not marked as refused, so a file that turns up later is used.
TEST_F(TableFiles, AMissingCompositionIsUnknownAndTriedAgainAtEachProbe) {
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) EXPECT_EQ(egtb_cache_key[slot], -1);
    // 22 is even and so a valid entry. No checksum file is written beside it, and the table is
    // accepted without one.
    write_file("stb/NNB.bin", filled(EGTB_TRIPLE_BYTES, 22));
    EXPECT_EQ(egtb_probe(1), 22);
}

TEST_F(TableFiles, AShortFileIsReportedAndUnknown) {
    // One byte short, with valid values throughout, so only the length can be at fault.
    write_file("stb/NNB.bin", filled(EGTB_TRIPLE_BYTES - 1, 22));
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading stb/NNB.bin\n");
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) EXPECT_EQ(egtb_cache_key[slot], -1);
    // Said once: a search probes the same composition thousands of times, and the file is
    // not opened again this session, even once it has been mended.
    write_file("stb/NNB.bin", filled(EGTB_TRIPLE_BYTES, 22));
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(egtb_probe(0), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TableFiles, AnUnreadableFileIsUnknown) {
    fs::create_directories("stb/NNB.bin");   // a directory opens but cannot be read
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading stb/NNB.bin\n");
}

TEST_F(TableFiles, AFifoIsNotOpenedForReading) {
    fs::create_directories("stb");
    ASSERT_EQ(mkfifo("stb/NNB.bin", 0644), 0);   // opening it to read would wait for a writer
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    testing::internal::CaptureStdout();
    // No writer ever opens the pipe, so a probe that opened it for reading would hang here instead
    // of failing.
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading stb/NNB.bin\n");
}

TEST_F(TableFiles, AnEmptyFileIsReportedOnce) {
    write_file("stb/NNB.bin", {});
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    testing::internal::CaptureStdout();
    // Alternates the side to move, since the single message has to hold for the composition and
    // not for one entry.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(egtb_probe(i & 1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading stb/NNB.bin\n");
}

// Bytes from a fixed sequence, so that a failure can be repeated.
std::vector<char> noise(size_t size) {
    std::vector<char> bytes(size);
    uint32_t x = 12345;
    // The unsigned product wraps at 32 bits, which is well defined. The byte is taken from bit 16
    // upwards because the low bits of such a generator repeat after short cycles.
    for (char& b : bytes) b = char((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A table that holds values no generation writes, or has the wrong length, is refused with
// one message and the search goes on without it.
TEST_F(TableFiles, DamagedThreePieceFilesAreRefusedOnce) {
    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* message;
    };
    std::vector<char> odd_win = filled(EGTB_TRIPLE_BYTES, 22);
    // The bad value is the very last byte, so a check that stops early would miss it.
    odd_win[EGTB_TRIPLE_BYTES - 1] = 127;
    std::vector<char> even_loss = filled(EGTB_TRIPLE_BYTES, -127);
    // Losses are odd, so a single -2 among valid entries is enough to refuse the table.
    even_loss[4096] = -2;
    const Case cases[] = {
        {"longer", filled(EGTB_TRIPLE_BYTES + 1, 22),
         "stb/NNB.bin is longer than 262144 bytes: table not used\n"},
        {"twice as long", filled(2 * EGTB_TRIPLE_BYTES, 22),
         "stb/NNB.bin is longer than 262144 bytes: table not used\n"},
        {"random", noise(EGTB_TRIPLE_BYTES),
         "stb/NNB.bin holds values that are no table entries: table not used\n"},
        {"unknown entries", filled(EGTB_TRIPLE_BYTES, char(EGTB_UNKNOWN)),
         "stb/NNB.bin holds values that are no table entries: table not used\n"},
        {"an odd win", odd_win, "stb/NNB.bin holds values that are no table entries: table not used\n"},
        {"an even loss", even_loss, "stb/NNB.bin holds values that are no table entries: table not used\n"},
    };
    for (const Case& c : cases) {
        // Clears the refusal left by the case before. Without it the file would not be opened
        // again and no message would appear.
        forget_tables();
        write_file("stb/NNB.bin", c.bytes);
        place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN) << c.name;
        EXPECT_EQ(egtb_probe(0), EGTB_UNKNOWN) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
        for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) EXPECT_EQ(egtb_cache_key[slot], -1) << c.name;
    }
}

// Wins are even from 2 to 126 and losses odd from -127 to -1. With the draw that makes 1 + 63 + 64
// = 128 values, repeated through the whole table.
TEST_F(TableFiles, EveryValueAGenerationCanWriteIsAccepted) {
    std::vector<char> bytes(EGTB_TRIPLE_BYTES);
    std::vector<int> values = {0};
    for (int v = 2; v <= 126; v += 2) values.push_back(v);
    for (int v = -127; v <= -1; v += 2) values.push_back(v);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(values[i % values.size()]);
    write_file("stb/NNB.bin", bytes);
    place({{WN, "a1"}, {BN, "a2"}, {BB, "a3"}}, 0);   // entry 0 * 131072 + 0 * 4096 + 8 * 64 + 16
    testing::internal::CaptureStdout();
    // Entry 528 leaves 16 when divided by 128, and values[16] is 32, a win.
    EXPECT_EQ(egtb_probe(0), values[(8 * 64 + 16) % values.size()]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}


// The cache has eight slots and replaces the table that has gone unused longest, not the one
// loaded first. Each file is filled with its own even number, 10 to 26, so the value shows which
// table answered.
TEST_F(TableFiles, TheNinthCompositionReplacesTheLeastRecentlyUsed) {
    // Nine compositions of a lone knight against two pieces.
    const int thirds[9][2] = {{BN, BN}, {BN, BB}, {BN, BR}, {BN, BQ}, {BN, BK},
                              {BB, BB}, {BB, BR}, {BB, BQ}, {BB, BK}};
    auto file_of = [](int second, int third) {
        return std::string("stb/N") + PIECE_LETTERS[second] + PIECE_LETTERS[third] + ".bin";
    };
    auto probe = [](int second, int third) {
        // The lone knight on a1 needs no mirroring, and the pairs are listed in type order.
        place({{WN, "a1"}, {second, "c4"}, {third, "h8"}}, 1);
        return egtb_probe(1);
    };
    for (int i = 0; i < 9; ++i) write_file(file_of(thirds[i][0], thirds[i][1]), filled(EGTB_TRIPLE_BYTES, char(10 + 2 * i)));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(probe(thirds[i][0], thirds[i][1]), 10 + 2 * i);
    // Without this probe the first table would be the oldest. Using it again makes N vs N+B the
    // next to go.
    EXPECT_EQ(probe(thirds[0][0], thirds[0][1]), 10);   // the second is now the oldest
    int key_of_second = egtb_triple_key(1, 1, 2);
    int slot_of_second = int(std::find(egtb_cache_key, egtb_cache_key + 8, key_of_second) - egtb_cache_key);
    ASSERT_LT(slot_of_second, 8);
    EXPECT_EQ(probe(thirds[8][0], thirds[8][1]), 26);
    // The ninth table, N vs B+K, must sit in the very slot of the second, while the first is still
    // cached.
    EXPECT_EQ(egtb_cache_key[slot_of_second], egtb_triple_key(1, 2, 5));
    EXPECT_NE(std::find(egtb_cache_key, egtb_cache_key + 8, egtb_triple_key(1, 1, 1)), egtb_cache_key + 8);
    EXPECT_EQ(probe(thirds[1][0], thirds[1][1]), 12);   // evicted tables come back from their files
}

// ---- The two-piece file.

TEST_F(TableFiles, PreloadReadsTheTwoPieceFile) {
    std::vector<char> bytes = filled(EGTB_TWO_PIECE_BYTES, 0);
    // K vs K is table 20: with White to move, a1 folded to 0 and h8 as 63, the offset is 81920 +
    // 2048 + 63 = 84031.
    bytes[EGTB_PAIR_BYTES * 20 + 2048 + fold32[sq("a1")] * 64 + sq("h8")] = 100;
    write_file("stb/2pieces.bin", bytes);
    egtb_two_piece_loaded = 0;
    // A stale key, to show that preload also empties the three-piece cache.
    egtb_cache_key[3] = 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_preload(), 1);
    // 86016 bytes are 84 kB, and eight tables of 262144 bytes make 2048 kB.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Two-piece suicide endgame tables preloaded (using 84 kB of memory)\n"
              "Three-piece suicide endgame table cache 2048 kB\n");
    EXPECT_EQ(egtb_cache_key[3], -1);
    place({{WK, "a1"}, {BK, "h8"}}, 1);
    EXPECT_EQ(egtb_probe(1), 100);
}

// A missing file is silent, as tables are optional, but one of the wrong length is reported. The
// filler 100 is a valid entry, so nothing but the length is wrong.
TEST_F(TableFiles, PreloadRefusesAMissingShortOrLongFile) {
    struct Case {
        const char* name;
        long size;   // -1: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", -1, ""},
        {"empty", 0, "stb/2pieces.bin is shorter than 86016 bytes: suicide endgame tables not used\n"},
        {"short", EGTB_TWO_PIECE_BYTES - 1,
         "stb/2pieces.bin is shorter than 86016 bytes: suicide endgame tables not used\n"},
        {"long", EGTB_TWO_PIECE_BYTES + 1,
         "stb/2pieces.bin is longer than 86016 bytes: suicide endgame tables not used\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all("stb");
        if (c.size >= 0) write_file("stb/2pieces.bin", filled(size_t(c.size), 100));
        // Pretends that tables are in use, so the unknown value below shows that a failed preload
        // switches them off.
        egtb_two_piece_loaded = 1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(egtb_preload(), 0) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
        place({{WK, "a1"}, {BK, "h8"}}, 1);
        EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN) << c.name;
    }
}

TEST_F(TableFiles, PreloadRefusesValuesThatAreNoTableEntries) {
    std::vector<char> odd_win = filled(EGTB_TWO_PIECE_BYTES, 0);
    // 5 would be an odd win, which no table holds. One such byte condemns the file.
    odd_win[EGTB_PAIR_BYTES * 7] = 5;
    const std::vector<char> damaged[] = {noise(EGTB_TWO_PIECE_BYTES),
                                         filled(EGTB_TWO_PIECE_BYTES, char(EGTB_UNKNOWN)), odd_win};
    for (const auto& bytes : damaged) {
        write_file("stb/2pieces.bin", bytes);
        egtb_two_piece[100] = 42;   // tables already in memory are not overwritten by a refused file
        testing::internal::CaptureStdout();
        EXPECT_EQ(egtb_preload(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "stb/2pieces.bin holds values that are no table entries: suicide endgame tables not used\n");
        // The old bytes are still there, yet the probe below must not use them once the file has
        // been refused.
        EXPECT_EQ(egtb_two_piece[100], 42);
        place({{WK, "a1"}, {BK, "h8"}}, 1);
        EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    }
}

// Nothing is printed here, whereas a directory in place of a three-piece file is reported when it
// is probed.
TEST_F(TableFiles, PreloadOfAnUnreadableFileIsSilent) {
    fs::create_directories("stb/2pieces.bin");
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_preload(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
