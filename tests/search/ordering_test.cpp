// Exchange evaluation of captures and the ordering scores of a move list.
#include <vector>

#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

struct ExchangeCase {
    const char* name;
    const char* fen;
    int from, target;
    int value;
};

// Values worked out by hand from the attacker lists.
const ExchangeCase kExchanges[] = {
    // Nothing defends the knight: it is simply won.
    {"UndefendedPiece", "4k3/8/8/n7/8/8/8/R3K3 w - - 0 1", A1, 26 + 0 + 12 * 4, 310},
    // 100 - 900: the pawn on c6 takes the queen back.
    {"QueenTakesPawnDefendedByPawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", 26 + 3, 26 + 3 + 12 * 4, -800},
    {"QueenTakesPawnDefendedByRook", "3rk3/8/8/3p4/3Q4/8/8/4K3 w - - 0 1", 26 + 3 + 12 * 3, 26 + 3 + 12 * 4, -800},
    // With the queen lifted the rook behind it recaptures: 100 - 900 + 500.
    {"RookBehindTheMovingQueenCounts", "3rk3/8/8/3p4/3Q4/8/8/3RK3 w - - 0 1", 26 + 3 + 12 * 3, 26 + 3 + 12 * 4,
     -300},
    // The rook on d8 stands behind the one on d7 and is not seen; counted, it would give -800.
    {"RookBehindADefenderIsNotSeen", "3rk3/3r4/8/3p4/3Q4/8/8/3RK3 w - - 0 1", 26 + 3 + 12 * 3,
     26 + 3 + 12 * 4, -300},
    // The black king on d6 ends the line scan: the rook on a5 stays hidden, and the king
    // cannot take back against the second knight.
    {"AdjacentKingHidesTheRooks", "8/8/3k4/r2p4/5N2/2N5/8/4K3 w - - 0 1", 26 + 2 + 12 * 2, 26 + 3 + 12 * 4, 100},
    // The same king on the diagonal hides nothing: rook and king both take back.
    {"DiagonalKingHidesNothing", "8/8/2k5/r2p4/5N2/2N5/8/4K3 w - - 0 1", 26 + 2 + 12 * 2, 26 + 3 + 12 * 4, -20},
    // Black captures: the white pawn on e4 defends d5 from below.
    {"BlackCapturesDefendedPawn", "4k3/8/8/3P4/4P3/8/8/3qK3 b - - 0 1", 26 + 3, 26 + 3 + 12 * 4, -800},
};

class Exchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, GivesTheExpectedGainAndLeavesTheBoard) {
    const ExchangeCase& c = GetParam();
    setup(NORMAL, c.fen);
    int before[BOARD_SIZE];
    std::memcpy(before, board, sizeof(board));
    EXPECT_EQ(see_exchange(white_on_move ? 0 : 1, c.target, c.from), c.value);
    EXPECT_EQ(std::memcmp(before, board, sizeof(board)), 0);
}

INSTANTIATE_TEST_SUITE_P(Captures, Exchange, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExchangeLists, OneSideCanHoldSeventeenAttackers) {
    // Crazyhouse drops can crowd a square: the rook on d4 takes, the queen behind it is seen,
    // and every other line, diagonal and knight square holds a white piece.
    setup(CRAZYHOUSE, "k7/2N1N3/1NBRBN2/2RpR3/1NBRBN2/2NQN3/8/K7 w - - 0 1");
    const int d5 = 26 + 3 + 12 * 4;
    EXPECT_EQ(see_exchange(0, d5, d5 - 12), 100);
    EXPECT_EQ(see_count[0], 17);
    EXPECT_EQ(see_count[1], 0);
}

// Ordering scores of a list, by coordinate text.
struct Ordered {
    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    int count = 0;
    int score_of(const char* text) const {
        for (int i = 0; i < count; ++i)
            if (coord(moves[i]) == text) return scores[i];
        ADD_FAILURE() << "no move " << text;
        return 0;
    }
    int index_of(const char* text) const {
        for (int i = 0; i < count; ++i)
            if (coord(moves[i]) == text) return i;
        return -1;
    }
};

Ordered generate_and_order(int best) {
    Ordered o;
    generate_moves(o.moves);
    o.count = gen_count;
    order_moves(o.moves, o.scores, o.exchange, o.count, best);
    return o;
}

// White: the rook can take an undefended knight, the queen a pawn the c6 pawn defends.
const char kCaptures[] = "4k3/8/2p5/3p4/n7/8/8/R2QK3 w - - 0 1";

TEST(Ordering, GoodCapturesFirstLosingCapturesBelowQuietMoves) {
    setup(NORMAL, kCaptures);
    ply = 2;
    iteration_depth = 1;
    follow_pv = 0;
    Ordered o = generate_and_order(-1);
    EXPECT_EQ(o.score_of("a1a4"), 50000 + 310);
    EXPECT_EQ(o.exchange[o.index_of("a1a4")], 310);
    EXPECT_EQ(o.score_of("d1d5"), -800);
    EXPECT_EQ(o.score_of("e1f2"), 0);
    ply = 0;
}

TEST(Ordering, TableMoveKillersAndHistory) {
    setup(NORMAL, kCaptures);
    ply = 2;
    iteration_depth = 2;
    follow_pv = 0;
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    killer1[2] = find_move("e1f2");
    killer2[2] = find_move("e1e2");
    killer3[2] = find_move("e1d2");
    const Move h = find_move("d1d3");
    history[h.from][h.target] = 400;   // shifted right by the iteration depth: 100
    Ordered probe = generate_and_order(-1);
    const int table = probe.index_of("d1b3");
    Ordered o = generate_and_order(table);
    EXPECT_EQ(o.score_of("d1b3"), 1000000);
    EXPECT_EQ(o.score_of("e1f2"), 10000);
    EXPECT_EQ(o.score_of("e1e2"), 5000);
    EXPECT_EQ(o.score_of("e1d2"), 2500);
    EXPECT_EQ(o.score_of("d1d3"), 100);
    EXPECT_EQ(o.score_of("d1c2"), 0);
    EXPECT_FALSE(follow_pv);
    ply = 0;
}

TEST(Ordering, PrincipalVariationMoveKeepsTheWalkGoing) {
    setup(NORMAL, kCaptures);
    ply = 2;
    iteration_depth = 3;
    follow_pv = 1;
    pv[1][2] = find_move("e1f2");
    Ordered o = generate_and_order(-1);
    EXPECT_EQ(o.score_of("e1f2"), 1000000);
    EXPECT_TRUE(follow_pv);
    EXPECT_EQ(o.score_of("a1a4"), 50000 + 310);   // off the root: the usual scores

    pv[1][2] = Move{};
    o = generate_and_order(-1);
    EXPECT_FALSE(follow_pv);   // the line has left the principal variation
    ply = 0;
}

TEST(Ordering, RootMovesFollowTheirNodeCountsAfterThePrincipalMove) {
    setup(NORMAL, kCaptures);
    ply = 1;
    iteration_depth = 2;
    follow_pv = 1;
    nodes = 5000;
    pv[1][1] = find_move("d1d3");
    Ordered probe = generate_and_order(-1);
    root_nodes[probe.index_of("e1f2")] = 12345;
    root_nodes[probe.index_of("a1a4")] = 700;
    follow_pv = 1;
    Ordered o = generate_and_order(-1);
    EXPECT_EQ(o.score_of("d1d3"), 1000000);
    EXPECT_EQ(o.score_of("e1f2"), 123);
    EXPECT_EQ(o.score_of("a1a4"), 7);     // the good capture counts by its nodes too
    EXPECT_EQ(o.score_of("e1e2"), 0);
    // From a hundred million nodes on the counts are divided by a thousand.
    nodes = 200000000;
    follow_pv = 1;
    o = generate_and_order(-1);
    EXPECT_EQ(o.score_of("e1f2"), 12);
    ply = 0;
    nodes = 0;
}

TEST(Ordering, HistoryShiftStaysDefinedForDeepIterations) {
    setup(NORMAL, kCaptures);
    ply = 2;
    iteration_depth = 40;
    follow_pv = 0;
    const Move h = find_move("d1d3");
    history[h.from][h.target] = 1 << 30;
    Ordered o = generate_and_order(-1);
    EXPECT_EQ(o.score_of("d1d3"), 0);
    ply = 0;
}

// The strong style's picker hands out the same moves in the same order as repeated best-first
// picks, over lists with ties, negative scores, moves already taken and lists shorter than the
// scanned picks; each move it hands out is marked as taken.
struct PickCase {
    const char* name;
    std::vector<int> scores;
};

const PickCase kPickCases[] = {
    {"Empty", {}},
    {"ShorterThanTheScans", {5, 9}},
    {"Descending", {90, 80, 70, 60, 50, 40, 30}},
    {"Ascending", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"AllEqual", {7, 7, 7, 7, 7, 7}},
    {"TiesAfterTheScans", {1 << 30, 3, -5, 3, 1 << 27, 3, -5, 0, 1 << 28, 3, 0}},
    {"TakenMovesAreSkipped", {4, NO_SCORE, 8, NO_SCORE, 8, 1, -500000, 2, NO_SCORE, 4}},
    {"LosingCapturesLast", {-499990, 120, -500000, 40, -16000, 40, 900, -499990, 15000, -16000}},
};

class Picks : public ::testing::TestWithParam<PickCase> {};

TEST_P(Picks, FollowTheBestFirstOrder) {
    std::vector<int> expected_scores = GetParam().scores;
    std::vector<int> picked_scores = GetParam().scores;
    const int count = static_cast<int>(expected_scores.size());
    std::vector<int> expected, picked;
    for (int i; (i = pick_next(expected_scores.data(), count)) >= 0;) expected.push_back(i);
    MovePicks picks(picked_scores.data(), count);
    for (int i; (i = picks.next()) >= 0;) {
        picked.push_back(i);
        EXPECT_EQ(picked_scores[i], NO_SCORE);
    }
    EXPECT_EQ(picked, expected);
    EXPECT_EQ(picks.next(), -1);
}

INSTANTIATE_TEST_SUITE_P(Lists, Picks, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Picks, LongListsOfRandomScoresFollowTheBestFirstOrder) {
    uint32_t seed = 12345;
    for (int round = 0; round < 50; ++round) {
        const int count = 1 + round * 5;
        std::vector<int> a(count), b;
        for (int& v : a) {
            seed = seed * 1103515245 + 12345;
            v = static_cast<int>(seed >> 16) % 64 - 32;   // many ties
        }
        b = a;
        std::vector<int> expected, picked;
        for (int i; (i = pick_next(a.data(), count)) >= 0;) expected.push_back(i);
        MovePicks picks(b.data(), count);
        for (int i; (i = picks.next()) >= 0;) picked.push_back(i);
        ASSERT_EQ(picked, expected) << "list of " << count;
    }
}

}  // namespace
