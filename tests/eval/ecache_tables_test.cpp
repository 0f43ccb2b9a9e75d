// The evaluation cache, the scaled tables, the hand values and the side-to-move symmetry.
#include <cstring>
#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

// Each test picks its own cache size with allocate(). The helpers write the global position_key
// and holding_key directly, so slots and hits can be tested with chosen numbers and no board, and
// those keys stay overwritten afterwards.
class ECacheTest : public EvalTest {
protected:
    void TearDown() override { ecache_free(); }

    // ecache_alloc() takes no argument, so ecache_size has to be set before the call. Its report
    // goes to standard output, which is captured around that one call.
    static void allocate(int entries) {
        ecache_size = entries;
        testing::internal::CaptureStdout();
        ecache_alloc();
        allocation_message = testing::internal::GetCapturedStdout();
    }
    // found starts at 0, so a miss reads as false even where the probe leaves it untouched.
    static int probe(uint32_t key, uint32_t hold, int* score) {
        position_key = key;
        holding_key = hold;
        int found = 0;
        ecache_probe(score, &found);
        return found;
    }
    static void store(uint32_t key, uint32_t hold, int score) {
        position_key = key;
        holding_key = hold;
        ecache_store(score);
    }
    static inline std::string allocation_message;
};

TEST_F(ECacheTest, AllocationReportsEntriesAndBytes) {
    allocate(200000);
    // 2400000 / 200000 pins an entry at 12 bytes; a change to the entry's size changes this text.
    EXPECT_EQ(allocation_message, "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n");
    EXPECT_EQ(ecache_slots, 200000u);
}

TEST_F(ECacheTest, KeysOneTableSizeApartShareASlot) {
    allocate(200000);
    int score = 0;
    store(12345, 7, 11);
    // 212345 % 200000 is 12345 again, so this store replaces the first entry. The full key kept in
    // the entry then tells the two apart.
    store(12345 + 200000, 7, 22);
    EXPECT_FALSE(probe(12345, 7, &score));
    EXPECT_TRUE(probe(12345 + 200000, 7, &score));
    EXPECT_EQ(score, 22);
}

TEST_F(ECacheTest, EveryKeyLandsInItsRemainderSlot) {
    for (int entries : {7, 1000, 200000}) {
        allocate(entries);
        // The last two keys have the top bit set: a signed index would turn negative, while
        // unsigned 0xffffffff % 1000 gives slot 295. With 7 entries, keys 0 and 7 share slot 0, so
        // each store is checked before the next one.
        for (uint32_t key : {0u, 6u, 7u, 199999u, 200000u, 0x80000000u, 0xffffffffu}) {
            store(key, 3, 41);
            EXPECT_EQ(ECache[key % static_cast<uint32_t>(entries)].key, key) << key << " in " << entries;
        }
    }
    // The spare slot of a freed cache takes every key.
    ecache_free();
    store(0xfffffff0u, 3, 42);
    EXPECT_EQ(ecache_spare[0].key, 0xfffffff0u);
    EXPECT_EQ(ecache_spare[0].score, 42);
}

TEST_F(ECacheTest, HoldingKeyMustMatchButDoesNotChooseTheSlot) {
    allocate(1000);
    int score = 0;
    store(77, 1, 5);
    EXPECT_FALSE(probe(77, 2, &score));
    store(77, 2, 6);   // same slot: replaces the first
    EXPECT_FALSE(probe(77, 1, &score));
    EXPECT_TRUE(probe(77, 2, &score));
    EXPECT_EQ(score, 6);
}

TEST_F(ECacheTest, TwoZeroKeysHitAnUnusedEntry) {
    allocate(1000);
    int score = 99;
    EXPECT_TRUE(probe(0, 0, &score));
    // The 99 put in beforehand shows that the hit really wrote the empty entry's 0.
    EXPECT_EQ(score, 0);
    store(5, 9, 123);
    ecache_clear();
    EXPECT_FALSE(probe(5, 9, &score));
    EXPECT_TRUE(probe(0, 0, &score));
}

TEST_F(ECacheTest, ProbesAndHitsAreCounted) {
    allocate(1000);
    // The counters are global, so they start from zero here to make the exact counts below
    // independent of earlier probes.
    ecache_probes = ecache_hits = 0;
    int score = 0;
    store(40, 40, 1);
    probe(40, 40, &score);
    probe(41, 40, &score);
    // Right slot, wrong holding key: it counts as a probe but not as a hit, like the different
    // position key before it.
    probe(40, 41, &score);
    EXPECT_EQ(ecache_probes, 3);
    EXPECT_EQ(ecache_hits, 1);
}

TEST_F(ECacheTest, FreedCacheStillServesEvaluations) {
    allocate(1000);
    ecache_free();
    setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(evaluate(), 0);
    // The keys have not changed since the first call, so this one also covers reading back what
    // that call left in the spare slot.
    EXPECT_EQ(evaluate(), 0);
}

TEST_F(ECacheTest, HoldingsCommandEmptiesTheCache) {
    allocate(1000);
    int score = 0;
    store(300, 300, 8);
    parse_holdings("holding [P] []");
    // probe() sets both keys itself, so the miss comes from the emptied entry and not from keys
    // the command may have changed.
    EXPECT_FALSE(probe(300, 300, &score));
}

class EvalTables : public EvalTest {
protected:
    // Resetting the switches is not enough: the global tables keep their scaled values until
    // eval_tables_setup() fills them again.
    void TearDown() override {
        config_loaded = 0;
        eval_scale = 1.0f;
        eval_tables_setup();
    }
};

TEST_F(EvalTables, DefaultsStandWithoutAConfigurationFile) {
    config_loaded = 0;
    eval_scale = 0.5f;   // ignored without a file
    eval_tables_setup();
    EXPECT_EQ(king_attack_table[0][0], -5);
    EXPECT_EQ(king_attack_table[14][8], 900);
    // The index is the king distance. Two squares of the board are at most 7 apart, so index 8 is
    // a border entry like index 0.
    const int pawn[9] = {9999, 40, 20, 10, 3, 1, 1, 0, 9999};
    const int bishop[9] = {9999, 50, 25, 15, 5, 2, 2, 2, 9999};
    for (int d = 0; d < 9; ++d) {
        EXPECT_EQ(zh_distance_tropism[TROP_PAWN][d], pawn[d]) << d;
        EXPECT_EQ(zh_distance_tropism[TROP_BISHOP][d], bishop[d]) << d;
    }
    EXPECT_EQ(zh_distance_tropism[TROP_KNIGHT][2], 70);
    EXPECT_EQ(zh_distance_tropism[TROP_ROOK][3], 15);
    EXPECT_EQ(zh_distance_tropism[TROP_QUEEN][1], 100);
    // Square tables by king distance: e4 to g5 is 2, e4 to e4 is 0 (9999 keeps its low byte).
    int e4 = square_at(4, 3), g5 = square_at(6, 4);
    EXPECT_EQ(zh_square_tropism[SQ_KNIGHT][e4][g5], 70);
    EXPECT_EQ(zh_square_tropism[SQ_QUEEN][e4][g5], 60);
    // 9999 is 39 * 256 + 15, so the byte holds 15.
    EXPECT_EQ(zh_square_tropism[SQ_PAWN][e4][e4], 9999 & 255);
}

TEST_F(EvalTables, ConfiguredValuesAreScaledAndTruncated) {
    // Starting from copies of the defaults leaves just the two cells changed below as special
    // cases.
    std::memcpy(config_tropism, default_config_tropism, sizeof(config_tropism));
    std::memcpy(config_king_attack, default_king_attack, sizeof(config_king_attack));
    // File columns begin at distance 1, so column 0 is read back at index 1 and column 6 at index
    // 7.
    config_tropism[1][0] = 300;   // file row 1 is the bishop; 150 after scaling
    config_tropism[4][6] = -7;    // queen at distance 7
    config_loaded = 1;
    eval_scale = 0.5f;
    eval_tables_setup();
    EXPECT_EQ(king_attack_table[0][3], 7);    // 15 * 0.5
    EXPECT_EQ(king_attack_table[0][0], -2);   // -5 * 0.5, towards zero
    EXPECT_EQ(zh_distance_tropism[TROP_BISHOP][1], 150);
    // -7 * 0.5 is -3.5; truncation gives -3, where rounding down would give -4.
    EXPECT_EQ(zh_distance_tropism[TROP_QUEEN][7], -3);
    EXPECT_EQ(zh_distance_tropism[TROP_KNIGHT][2], 35);
    // The entry for distance 0 is not scaled.
    EXPECT_EQ(zh_distance_tropism[TROP_KNIGHT][0], 9999);
    // A value that does not fit a byte keeps its low 8 bits.
    int a1 = square_at(0, 0), h8 = square_at(7, 7);
    // a1 and h8 are 7 apart, so this is the -3 from above, stored as 253.
    EXPECT_EQ(zh_square_tropism[SQ_QUEEN][a1][h8], static_cast<uint8_t>(-3));
    EXPECT_EQ(zh_square_tropism[SQ_BISHOP][a1][square_at(1, 1)], 150);
}

TEST_F(EvalTables, AbsurdScalesAreHeldToAFiniteRange) {
    std::memcpy(config_tropism, default_config_tropism, sizeof(config_tropism));
    std::memcpy(config_king_attack, default_king_attack, sizeof(config_king_attack));
    config_loaded = 1;
    eval_scale = 1e30f;
    eval_tables_setup();
    // 900 and -5 end at the same magnitude, so the limit holds for the scaled product and not
    // merely for the scale. Converting a float beyond the range of int would be undefined.
    EXPECT_EQ(king_attack_table[14][8], 100000);
    EXPECT_EQ(king_attack_table[0][0], -100000);
}

TEST(HandValues, ResetRestoresTheDefaults) {
    hand_piece_value[WN] = 360;
    hand_piece_value[BQ] = -1450;
    reset_hand_values();
    for (int code = 0; code < 13; ++code) EXPECT_EQ(hand_piece_value[code], hand_piece_default[code]) << code;
    // The loop compares two tables with each other; these literals also pin the defaults
    // themselves.
    EXPECT_EQ(hand_piece_value[WN], 210);
    EXPECT_EQ(hand_piece_value[BB], -230);
    EXPECT_EQ(hand_piece_value[WK], 0);
}

// Apart from the endgame square rule and the terms that read engine_white, the side to move
// only flips the sign.
struct SymmetryCase {
    const char* name;
    int variant;
    const char* fen;
    int phase;
};
const SymmetryCase kSymmetry[] = {
    {"opening_wings", NORMAL, "6k1/5p1p/3b2p1/8/1P2P3/1P2B2P/P2Q4/1K6 w - -", OPENING},
    {"middlegame_open", NORMAL, "r2q1rk1/pp1b1ppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - -", MIDDLEGAME},
    {"endgame_rooks", NORMAL, "8/5pk1/6p1/8/8/1R4P1/5PKr/8 w - -", ENDGAME},
    {"crazyhouse", CRAZYHOUSE, "r1bqk2r/ppp2ppp/2n5/3np3/1b6/2NP1N2/PPP1BPPP/R1BQK2R w KQkq -", OPENING},
    {"bughouse", BUGHOUSE, "6k1/5ppp/8/8/8/7b/5PnP/5BK1 w - -", OPENING},
    {"suicide", SUICIDE, "1nb1kb2/p1p2p1p/8/3p4/2P5/4P3/PP3PPP/RN2KB1R w - -", OPENING},
    {"losers", LOSERS, "r3k2r/pp3ppp/2n5/8/4P3/2N5/PP3PPP/R3K2R w - -", OPENING},
};

TEST_F(EvalTest, SideToMoveOnlyFlipsTheSign) {
    eval_hand_scaling = 0;   // the hand shifts follow engine_white
    for (const auto& c : kSymmetry) {
        setup(c.variant, c.fen, c.phase);
        // The two hand values differ in size, so they do not cancel out.
        hand_value[0] = 460;
        hand_value[1] = -310;
        int white = fresh_eval();
        // This assignment leaves position_key as it was, so the cache must be emptied before the
        // second evaluation, or the score stored for White could come back with its old sign.
        white_on_move = 0;
        EXPECT_EQ(fresh_eval(), -white) << c.name;
        // A score of 0 equals its own negation and would pass the sign check without proving
        // anything.
        EXPECT_NE(white, 0) << c.name;
    }
}

}  // namespace
