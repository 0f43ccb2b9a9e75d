// The transposition tables: mate adjustment, bounds, the threat flag, the side bit, the
// replacement rule, the quiescence table and learned entries.
#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

// Every test starts from two bare kings with white to move, ply 0 and emptied tables, so whatever
// a probe finds was stored by the test itself. Position key, hand key, side and ply are globals,
// and the tests change them directly to ask about another node without making a move.
class Table : public ::testing::Test {
protected:
    void SetUp() override { setup(NORMAL, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"); }
    void TearDown() override {
        ply = 0;
        pondering = 0;
    }
    // The results land in the fixture's members, where they stay until a later probe overwrites
    // them. Read them before probing again.
    int probe(int beta, int depth) { return tt_probe(beta, depth, &score, &move, &threat, &try_null); }
    int score = 0, move = 0, threat = 0, try_null = 0;
};

// Both totals come to 20 bytes an entry: 40000 over 2 * 1000 entries in the main tables and 20000
// over 1000 in the quiescence table.
TEST_F(Table, AllocationReportsBothSizes) {
    tt_size = 1000;
    testing::internal::CaptureStdout();
    tt_alloc();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Allocated 2*1000 hash entries, totalling 40000 bytes.\n"
              "Allocated 1000 quiescenthash entries, totalling 20000 bytes.\n");
    EXPECT_EQ(tt_slots, 1000u);
    // The size now differs from TEST_TABLE_SIZE, which makes fresh_tables allocate again, so later
    // tests do not inherit 1000 slots.
    fresh_tables();
}

// A mate score counts plies from the root, so the store turns it into a distance from the stored
// node and the probe turns it back for the ply it is read at. Here 999993 at ply 3 is kept as
// 999996 and reads 999988 at ply 8. For the side being mated the signs are reversed: -999993 at
// ply 4 is kept as -999997 and reads -999995 at ply 2.
TEST_F(Table, ExactMateCountsFromTheStoredPosition) {
    const int m = 7;
    ply = 3;
    tt_store(1000000 - m, NO_SCORE, WIN_SCORE, 12, 0, 4);
    EXPECT_EQ(raw_entry()->score, 1000000 - m + 3);
    ply = 8;
    EXPECT_EQ(probe(WIN_SCORE, 4), TT_EXACT);
    EXPECT_EQ(score, 1000000 - m + 3 - 8);
    EXPECT_EQ(move, 12);

    ply = 4;
    tt_store(m - 1000000, NO_SCORE, WIN_SCORE, 3, 0, 4);
    EXPECT_EQ(raw_entry()->score, m - 1000000 - 4);
    ply = 2;
    EXPECT_EQ(probe(WIN_SCORE, 4), TT_EXACT);
    EXPECT_EQ(score, m - 1000000 - 4 + 2);
}

// A bound does not give the exact distance to mate, so a mate score stored as a bound is cut to
// 999500 on either side of zero. A score at that limit is outside the ply adjustment, and it reads
// the same at ply 9 as it was stored at ply 5.
TEST_F(Table, MateBoundsAreCutToTheMateLimit) {
    ply = 5;
    tt_store(999990, 0, 100, 1, 0, 3);   // at or above beta: a lower bound
    EXPECT_EQ(raw_entry()->bound, TT_LOWER);
    EXPECT_EQ(raw_entry()->score, 999500);
    ply = 9;
    EXPECT_EQ(probe(WIN_SCORE, 3), TT_LOWER);
    EXPECT_EQ(score, 999500);   // not beyond 999500, so not adjusted

    // raw_entry looks in the depth table first, so the lower bound has to go before the upper
    // bound can be examined.
    tt_clear();
    tt_store(-999990, 0, 100, 1, 0, 3);   // at or below alpha: an upper bound
    EXPECT_EQ(raw_entry()->bound, TT_UPPER);
    EXPECT_EQ(raw_entry()->score, -999500);
    EXPECT_EQ(probe(WIN_SCORE, 3), TT_UPPER);
    EXPECT_EQ(score, -999500);
}

// With the threat flag set, an entry of depth 6 answers a probe for depth 5 but not one for 6;
// without the flag it answers 6. A TT_SHALLOW result still delivers the move and the flag, though
// the score may not be used as a result.
TEST_F(Table, ThreatEntryNeedsOnePlyMoreDepth) {
    tt_store(40, 0, 100, 9, 1, 6);
    EXPECT_EQ(probe(WIN_SCORE, 6), TT_SHALLOW);
    EXPECT_EQ(move, 9);
    EXPECT_EQ(threat, 1);
    EXPECT_EQ(probe(WIN_SCORE, 5), TT_EXACT);
    EXPECT_EQ(score, 40);
    EXPECT_EQ(threat, 1);

    tt_clear();
    tt_store(40, 0, 100, 9, 0, 6);
    EXPECT_EQ(probe(WIN_SCORE, 6), TT_EXACT);
    EXPECT_EQ(probe(WIN_SCORE, 7), TT_SHALLOW);
}

TEST_F(Table, EntryIsReadWhateverItsDepthWithoutCountingAProbe) {
    int depth = 0, stored = 0;
    EXPECT_EQ(tt_entry(&depth, &stored), TT_MISS);
    tt_store(250, 100, 200, 3, 0, 5);   // above beta: a lower bound
    const long probes = tt_probes;
    EXPECT_EQ(tt_entry(&depth, &stored), TT_LOWER);
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(stored, 250);
    EXPECT_EQ(tt_probes, probes);
    EXPECT_EQ(probe(200, 9), TT_SHALLOW);   // too shallow for a probe, still there for tt_entry
    // Changing the side leaves position_key as it was, so the miss comes from the side kept in the
    // entry.
    white_on_move = 0;
    EXPECT_EQ(tt_entry(&depth, &stored), TT_MISS);
    white_on_move = 1;
}

TEST_F(Table, OtherSideToMoveNeverMatches) {
    tt_store(40, 0, 100, 9, 0, 6);
    EXPECT_EQ(raw_entry()->side, 0);
    white_on_move = 0;
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_MISS);
    // This is an upper bound at the same depth, so it goes to the always-replace table and white's
    // exact entry stays in the depth table. Both sides' entries can then be found under one key.
    tt_store(-40, 0, 100, 2, 0, 6);
    EXPECT_EQ(raw_entry()->side, 1);
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_UPPER);
    white_on_move = 1;
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_EXACT);
    EXPECT_EQ(score, 40);
}

TEST_F(Table, OtherHandNeverMatches) {
    tt_store(40, 0, 100, 9, 0, 6);
    // The hand has a key of its own beside position_key, and an entry must match both. Applying
    // the same XOR a second time restores the original key.
    holding_key ^= piece_keys[WN][1];
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_MISS);
    holding_key ^= piece_keys[WN][1];
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_EXACT);
}

TEST_F(Table, ShallowFailLowSaysANullMoveWouldNotFailHigh) {
    tt_store(-30, 0, 100, NO_MOVE_INDEX, 0, 4);   // upper bound -30 at depth 4
    probe(10, 7);                                 // 4 >= 7 - 3 and -30 < 10
    EXPECT_EQ(try_null, 0);
    probe(10, 8);                                 // too shallow for this rule
    EXPECT_EQ(try_null, 1);
    probe(-40, 7);                                // the bound is not below beta
    EXPECT_EQ(try_null, 1);
}

// The stores build on one another: each expectation depends on what the earlier ones left in the
// slot, so their order matters. Both tables use the same slot number for a key.
TEST_F(Table, DeeperEntriesStayInTheDepthTable) {
    const uint32_t slot = position_key % tt_slots;
    tt_store(10, 0, 100, 1, 0, 5);
    EXPECT_EQ(tt_depth_table[slot].depth, 5);
    tt_store(20, 0, 100, 2, 0, 3);   // shallower: goes to the always-replace table
    EXPECT_EQ(tt_depth_table[slot].score, 10);
    EXPECT_EQ(tt_always_table[slot].score, 20);
    tt_store(30, 0, 100, 3, 0, 5);   // equal depth, exact result: replaces
    EXPECT_EQ(tt_depth_table[slot].score, 30);
    // A score of 200 is above beta 100 and therefore a lower bound, which does not displace an
    // exact score of equal depth.
    tt_store(200, 0, 100, 4, 0, 5);  // equal depth, only a bound: kept aside
    EXPECT_EQ(tt_depth_table[slot].score, 30);
    EXPECT_EQ(tt_always_table[slot].score, 200);
    tt_store(40, 0, 100, 5, 0, 6);   // deeper: replaces
    EXPECT_EQ(tt_depth_table[slot].score, 40);

    // An upper bound at equal depth gives way to any score above alpha.
    tt_clear();
    tt_store(-5, 0, 100, 1, 0, 5);
    tt_store(-7, 0, 100, 2, 0, 5);
    EXPECT_EQ(tt_depth_table[slot].score, -5);
    EXPECT_EQ(tt_always_table[slot].score, -7);
    tt_store(50, 0, 100, 3, 0, 5);
    EXPECT_EQ(tt_depth_table[slot].score, 50);
}

TEST_F(Table, BackgroundSearchesStoreOnlyInTheAlwaysTable) {
    const uint32_t slot = position_key % tt_slots;
    pondering = 1;
    tt_store(10, 0, 100, 1, 0, 5);
    // A bound of 0 is what an emptied slot holds, so the depth table was not touched.
    EXPECT_EQ(tt_depth_table[slot].bound, 0);
    EXPECT_EQ(tt_always_table[slot].score, 10);
}

// The depth 5 entry sits in the depth table and the depth 3 entry in the always-replace table, so
// clearing the first leaves a score of 20 to be found. tt_clear empties both but not the
// quiescence table, which is why fresh_tables wipes that one itself.
TEST_F(Table, ClearingLeavesTheQuiescenceTable) {
    tt_store(10, 0, 100, 1, 0, 5);
    tt_store(20, 0, 100, 2, 0, 3);
    qhash_store(30, 0, 100, 4);
    tt_clear_depth_table();
    EXPECT_EQ(probe(WIN_SCORE, 3), TT_EXACT);
    EXPECT_EQ(score, 20);   // the always-replace entry survives
    tt_clear();
    EXPECT_EQ(probe(WIN_SCORE, 1), TT_MISS);
    int qscore = 0, qmove = 0;
    EXPECT_EQ(qhash_probe(&qscore, &qmove), TT_EXACT);
    EXPECT_EQ(qscore, 30);
}

TEST_F(Table, QuiescenceTableKeepsScoresAsGiven) {
    int qscore = 0, qmove = 0;
    EXPECT_EQ(qhash_probe(&qscore, &qmove), TT_MISS);
    ply = 6;
    // The main tables would cut this lower bound to 999500; here neither the limit nor the ply
    // changes it.
    qhash_store(999990, 0, 100, 7);
    EXPECT_EQ(qhash_probe(&qscore, &qmove), TT_LOWER);
    EXPECT_EQ(qscore, 999990);
    EXPECT_EQ(qmove, 7);
    qhash_store(-3, 0, 100, -1);
    EXPECT_EQ(qhash_probe(&qscore, &qmove), TT_UPPER);
    EXPECT_EQ(qmove, 65535);   // no move: an index no list reaches
    white_on_move = 0;
    EXPECT_EQ(qhash_probe(&qscore, &qmove), TT_MISS);
    white_on_move = 1;
    // The quiescence table counts in the same counters as the main tables: four probes, of which
    // the first and the last missed, and two stores.
    EXPECT_EQ(tt_probes, 4);
    EXPECT_EQ(tt_hits, 2);
    EXPECT_EQ(tt_stores, 2);
}

// The key, hand key and side come from the arguments, not from the current position. The last
// store shows it: side 1 is recorded while white is on move.
TEST_F(Table, LearnedEntriesAreExactOrBoundsByVariant) {
    tt_store_learned(250, position_key, holding_key, 0, 11, 9);
    EXPECT_EQ(probe(WIN_SCORE, 9), TT_EXACT);
    EXPECT_EQ(score, 250);
    EXPECT_EQ(move, 11);
    variant = SUICIDE;
    tt_store_learned(999990, position_key, holding_key, 0, 11, 9);
    EXPECT_EQ(probe(WIN_SCORE, 9), TT_UPPER);
    EXPECT_EQ(score, 999990 - ply);   // stored as given, read back like any mate score
    variant = NORMAL;
    tt_store_learned(250, position_key, holding_key, 1, 11, 9);
    EXPECT_EQ(tt_always_table[position_key % tt_slots].side, 1);
}

// With one slot each key leaves remainder 0, so two positions compete for it. Depth 4 does not
// displace the first position's depth 5 and goes to the other table; depth 6 takes the slot over.
TEST_F(Table, OneSlotServesEveryPosition) {
    tt_size = 1;
    testing::internal::CaptureStdout();
    tt_alloc();
    testing::internal::GetCapturedStdout();
    tt_store(10, 0, 100, 1, 0, 5);
    const uint32_t first = position_key;
    set_from_fen("3k4/8/8/8/8/8/8/3K4 w - - 0 1");
    tt_store(20, 0, 100, 2, 0, 4);
    EXPECT_EQ(tt_depth_table[0].key, first);
    EXPECT_EQ(tt_always_table[0].key, position_key);
    tt_store(30, 0, 100, 3, 0, 6);
    EXPECT_EQ(tt_depth_table[0].key, position_key);
    fresh_tables();
}

// The depth is capped at 127 instead of wrapping; as a signed byte, 200 would read as -56 and the
// entry would look shallower than an empty search.
TEST_F(Table, DepthBeyondEightBitsIsKeptAsTheDeepest) {
    tt_store(10, 0, 100, 1, 0, 200);
    EXPECT_EQ(raw_entry()->depth, 127);
    EXPECT_EQ(probe(WIN_SCORE, 127), TT_EXACT);
    EXPECT_EQ(probe(WIN_SCORE, 130), TT_SHALLOW);
}

TEST(TableWithoutAllocation, ProbesMissAndStoresAreDropped) {
    tt_free();
    int score = 0, move = 0, threat = 0, try_null = 0;
    tt_clear();
    tt_clear_depth_table();
    tt_store(1, 0, 2, 3, 0, 4);
    qhash_store(1, 0, 2, 3);
    tt_store_learned(1, position_key, holding_key, 0, 1, 1);
    EXPECT_EQ(tt_probe(100, 1, &score, &move, &threat, &try_null), TT_MISS);
    EXPECT_EQ(qhash_probe(&score, &move), TT_MISS);
    // Tests that run later count on tables being there, so they are allocated again here.
    fresh_tables();
}

// A key's slot comes from multiplications: it must be the remainder for every key and size,
// the table sizes in use and the extremes of 32 bits alike.
TEST(KeySlot, IsTheRemainderForEveryKeyAndSize) {
    // The sizes include 1, powers of two and values above 2^31, where a multiplication in place of
    // a division is most likely to go wrong at the edges. Keys such as 999, 1000 and 1001 lie on
    // both sides of a multiple of a size.
    const uint32_t sizes[] = {1, 2, 3, 7, 1000, 200000, 300000, 1u << 20, 0x7fffffffu, 0x80000001u, 0xffffffffu};
    const uint32_t keys[] = {0, 1, 2, 999, 1000, 1001, 299999, 300000, KEY_BASE, HOLD_KEY_BASE,
                             0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
    for (uint32_t d : sizes) {
        const uint64_t magic = key_slot_magic(d);
        for (uint32_t k : keys) EXPECT_EQ(key_slot(k, magic, d), k % d) << k << " % " << d;
        // The sequence starts from a fixed value for each size and wraps at 32 bits, so a failure
        // repeats on the next run. ASSERT ends the test at the first mismatch instead of printing
        // thousands.
        uint32_t k = 17;
        for (int n = 0; n < 2000; ++n) {
            k = k * 1664525u + 1013904223u;
            ASSERT_EQ(key_slot(k, magic, d), k % d) << k << " % " << d;
        }
    }
}

TEST_F(Table, StoresGoToTheKeysRemainderSlot) {
    tt_size = 1000;
    testing::internal::CaptureStdout();
    tt_alloc();
    testing::internal::GetCapturedStdout();
    // The expected slots are 0, 999, 0, 789 and 295. Key 1000 shares slot 0 with key 0 and
    // replaces it, being exact and of equal depth.
    for (uint32_t key : {0u, 999u, 1000u, 123456789u, 0xffffffffu}) {
        position_key = key;
        tt_store(25, 0, 100, 3, 0, 5);
        EXPECT_EQ(tt_depth_table[key % 1000].key, key);
        EXPECT_EQ(tt_depth_table[key % 1000].score, 25);
    }
    fresh_tables();
}

}  // namespace
