// The main search: mate scores and their stored forms, positions without moves in every
// variant, repetition on the line, the null-move threat extension and the drop reduction.
#include <cstring>
#include <sstream>
#include <string>

#include "egtb/egtb.h"
#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

// A node below the root: ply 2, no principal variation to follow, the in-check flag its
// parent would have written.
int search_node(int depth, int is_null = 0, int alpha = NO_SCORE, int beta = WIN_SCORE) {
    ply = 2;
    key_history[game_ply + ply] = position_key;
    in_check_at[ply] = side_in_check();
    follow_pv = 0;
    iteration_depth = depth;
    nodes = 1;   // off the clock check's multiples of 8192
    int v = alpha_beta(alpha, beta, depth, is_null);
    ply = 0;
    return v;
}

// Whether `move` is one of the blank-separated moves in `list`.
bool among(const char* list, const std::string& move) {
    std::istringstream in(list);
    for (std::string listed; in >> listed;)
        if (listed == move) return true;
    return false;
}

struct MateCase {
    const char* name;
    int variant;
    const char* fen;
    int depth;
    const char* moves;   // the mating first moves, blank-separated
    int score;
};

// First moves and mate lengths checked with an independent engine.
const MateCase kMates[] = {
    {"BackRankInOne", NORMAL, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8", 999998},
    {"SmotheredInOne", NORMAL, "r5rk/6pp/7N/8/8/1Q6/8/6K1 w - - 0 1", 1, "h6f7", 999998},
    // A quiet first move: the null move hides the mate below depth 5.
    {"KingStepThenRookInTwo", NORMAL, "7k/8/5K2/8/8/8/8/R7 w - - 0 1", 5, "f6g6 f6f7", 999996},
    {"QueenSacrificeInTwo", NORMAL, "r1bq2r1/b4pk1/p1pp1p2/1p2pP2/1P2P1PB/3P4/1PPQ2P1/R3K2R w - - 0 1", 3,
     "d2h6", 999996},
    {"BlackMatesInTwo", NORMAL, "3r2k1/5ppp/8/8/8/5N2/5PPP/3R2K1 b - - 0 1", 3, "d8d1", 999996},
    {"TripledRooksInThree", NORMAL, "2rr2k1/5ppp/8/8/8/4R3/4RPPP/4R1K1 w - - 0 1", 5, "e3e8", 999994},
    {"QuietQueenMoveInThree", NORMAL, "6k1/6pp/8/8/8/8/1Q3PPP/1R4K1 w - - 0 1", 6, "b2a2", 999994},
};

class Mates : public ::testing::TestWithParam<MateCase> {};

TEST_P(Mates, AreFoundWithTheExactMateScore) {
    const MateCase& c = GetParam();
    setup(c.variant, c.fen);
    Move best = search(c.depth);
    EXPECT_EQ(root_score, c.score);
    EXPECT_TRUE(among(c.moves, coord(best))) << coord(best);
    EXPECT_EQ(game_result, RESULT_NONE);
}

INSTANTIATE_TEST_SUITE_P(Positions, Mates, ::testing::ValuesIn(kMates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MateScores, MatedPositionIsStoredCountingFromItself) {
    setup(NORMAL, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Move best = search(1);
    ASSERT_EQ(coord(best), "a1a8");
    // Replay the mate at the ply the search met it.
    Move line[1] = {best};
    ply = 1;
    make_move(line, 0);
    const TTEntry* e = raw_entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bound, TT_EXACT);
    EXPECT_EQ(e->score, -1000000);   // mated with no move to make: 0 plies from here
    int score = 0, move = 0, threat = 0, try_null = 0;
    EXPECT_EQ(tt_probe(WIN_SCORE, 1, &score, &move, &threat, &try_null), TT_EXACT);
    EXPECT_EQ(score, -999998);       // back at ply 2
    unmake_move(line, 0);
    ply = 0;
}

TEST(RootSearch, FirstIterationPrintsNothing) {
    setup(NORMAL, "r3k3/pp6/8/3N4/8/8/PP6/4K3 w - - 0 1");
    testing::internal::CaptureStdout();
    search_fixed_depth(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(RootSearch, RepeatedGamePositionEndsTheGame) {
    setup(NORMAL, "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
    // The position stood twice before in the game, an even number of half-moves back.
    game_ply = 8;
    halfmove_clock = 8;
    for (int j = 1; j <= game_ply; ++j) key_history[j] = position_key + 1000 + j;
    key_history[7] = key_history[3] = position_key;
    Move best = search(2);
    EXPECT_TRUE(is_null_move(best));
    EXPECT_EQ(root_score, 0);
    EXPECT_EQ(game_result, RESULT_REPETITION);
    EXPECT_EQ(pv_length[1], 0);
}

TEST(RootSearch, FiftyMovesEndTheGameWithMovesLeft) {
    setup(NORMAL, "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
    halfmove_clock = 101;
    Move best = search(2);
    EXPECT_TRUE(is_null_move(best));
    EXPECT_EQ(root_score, 0);
    EXPECT_EQ(game_result, RESULT_FIFTY_MOVES);
}

TEST(RootSearch, LosersSearchesOnlyTheCompulsoryCapture) {
    // Taking the defended pawn loses the queen, but a capture must be made.
    setup(LOSERS, "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1");
    Move best = search(3);
    EXPECT_EQ(coord(best), "d1d5");
    EXPECT_EQ(legal_root_moves, 1);
    EXPECT_EQ(root_move_total, 1);
}

// The leaf asks for losers' moves without the quiet list: it must learn the same things (a
// capture is compulsory, the captures themselves, whether any move exists) as from the list.
TEST(LosersMoves, UnlistedQuietMovesTellWhatTheListWould) {
    struct Case { const char* fen; int captures; };
    const Case cases[] = {
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", 1},     // a capture is compulsory
        {"4k3/4r3/8/8/8/4N3/2p5/4K3 w - - 0 1", 0},    // the only capture is pinned
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},          // quiet moves only
        {"4k3/8/8/8/8/1pp5/pp6/Kn5r w - - 0 1", 0},     // in check, every capture defended
        {"4k3/8/8/8/8/8/PPP5/KN6 w - - 0 1", 0},        // walled in, yet the pawns move
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 1},         // in check, the king takes
    };
    for (const auto& c : cases) {
        setup(LOSERS, c.fen);
        const int in_check = side_in_check();
        Move listed[MOVE_LIST_SIZE], unlisted[MOVE_LIST_SIZE];
        int listed_captures = -1, unlisted_captures = -1;
        const int full = generate_losers_moves(listed, in_check, &listed_captures);
        const int counted = generate_losers_moves(unlisted, in_check, &unlisted_captures, false);
        EXPECT_EQ(listed_captures, c.captures) << c.fen;
        EXPECT_EQ(unlisted_captures, c.captures) << c.fen;
        EXPECT_GT(full, 0) << c.fen;
        EXPECT_EQ(counted > 0, full > 0) << c.fen;
        if (c.captures) {
            ASSERT_EQ(counted, full) << c.fen;
            for (int i = 0; i < full; ++i) EXPECT_EQ(coord(unlisted[i]), coord(listed[i])) << c.fen;
        }
    }
}

// The list is what the captures-only generator writes when one of its captures is legal, else
// the whole list, move for move in the same order, with the same flag and count.
TEST(LosersMoves, ListIsTheCapturesWhenOneIsLegalElseEveryMove) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R b KQkq - 0 1",
        "4k3/4r3/8/8/8/4N3/2p5/4K3 w - - 0 1",          // the only capture is pinned
        "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1",            // en passant is the capture
        "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1",             // promotions, one of them taking
        "4k3/8/8/8/8/1pp5/pp6/Kn5r w - - 0 1",          // in check, every capture defended
        "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",              // in check, the king takes
    };
    int lists_of_captures = 0;
    for (const char* fen : fens) {
        setup(LOSERS, fen);
        const int in_check = side_in_check();
        Move expected[MOVE_LIST_SIZE], listed[MOVE_LIST_SIZE];
        captures_only = 1;
        generate_moves(expected);
        captures_only = 0;
        int count = gen_count;
        const int expect_captures = first_legal_move(expected, count, in_check) >= 0;
        if (!expect_captures) {
            generate_moves(expected);
            count = gen_count;
        }
        int captures = -1;
        ASSERT_EQ(generate_losers_moves(listed, in_check, &captures), count) << fen;
        EXPECT_EQ(gen_count, count) << fen;
        EXPECT_EQ(captures, expect_captures) << fen;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(std::memcmp(&listed[i], &expected[i], sizeof(Move)), 0) << fen << " move " << i;
        }
        lists_of_captures += expect_captures;
    }
    // Both kinds of list are met.
    EXPECT_GT(lists_of_captures, 0);
    EXPECT_LT(lists_of_captures, static_cast<int>(sizeof fens / sizeof fens[0]));
}

struct NoMoveCase {
    const char* name;
    int variant;
    int giveaway;      // suicide chosen under the name giveaway
    const char* fen;
    int node_score;    // alpha_beta at ply 2
    int root_result;   // game_result after a root search
};

const NoMoveCase kNoMoves[] = {
    {"StalemateIsDrawn", NORMAL, 0, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, RESULT_DRAW},
    {"CheckmateIsLost", NORMAL, 0, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 2 - 1000000, RESULT_WHITE_MATES},
    {"SuicideSideWithoutPiecesWins", SUICIDE, 0, "8/8/8/8/8/8/8/k7 w - - 0 1", 1000000 - 2, RESULT_WHITE_MATES},
    // Suicide counts the pieces of a side that cannot move: fewer wins, more loses, equal draws.
    {"SuicideBlockedWithFewerWins", SUICIDE, 0, "8/8/8/7p/p6p/P6P/8/8 w - - 0 1", 1000000 - 2, RESULT_WHITE_MATES},
    {"SuicideBlockedWithMoreLoses", SUICIDE, 0, "4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", 2 - 1000000,
     RESULT_BLACK_MATES},
    {"SuicideBlockedBlackWithMoreLoses", SUICIDE, 0, "8/8/8/p6p/p6p/P6P/8/8 b - - 0 1", 2 - 1000000,
     RESULT_WHITE_MATES},
    {"SuicideBlockedWithEqualDraws", SUICIDE, 0, "8/8/8/8/8/p7/P7/8 b - - 0 1", 0, RESULT_DRAW},
    {"SuicideBlockedPawnsEqualDraw", SUICIDE, 0, "8/8/8/8/p6p/P6P/8/8 w - - 0 1", 0, RESULT_DRAW},
    // Giveaway rewards the side that cannot move, whatever it has left.
    {"GiveawayBlockedWithFewerWins", SUICIDE, 1, "8/8/8/7p/p6p/P6P/8/8 w - - 0 1", 1000000 - 2, RESULT_WHITE_MATES},
    {"GiveawayBlockedWithMoreWins", SUICIDE, 1, "4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", 1000000 - 2,
     RESULT_WHITE_MATES},
    {"GiveawayBlockedWithEqualWins", SUICIDE, 1, "8/8/8/8/8/p7/P7/8 b - - 0 1", 1000000 - 2, RESULT_BLACK_MATES},
    {"LosersStalematedSideWins", LOSERS, 0, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1000000 - 2, RESULT_BLACK_MATES},
    {"LosersCheckmatedSideWins", LOSERS, 0, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1000000 - 2, RESULT_BLACK_MATES},
};

class NoMoves : public ::testing::TestWithParam<NoMoveCase> {};

TEST_P(NoMoves, ScoreBelowTheRootAndEndTheGameAtIt) {
    const NoMoveCase& c = GetParam();
    setup(c.variant, c.fen);
    giveaway_mode = c.giveaway;
    EXPECT_EQ(search_node(2), c.node_score);
    setup(c.variant, c.fen);
    giveaway_mode = c.giveaway;
    Move best = search(2);
    EXPECT_TRUE(is_null_move(best)) << coord(best);
    EXPECT_EQ(game_result, c.root_result);
}

INSTANTIATE_TEST_SUITE_P(Positions, NoMoves, ::testing::ValuesIn(kNoMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoMoves, SuicideMoveThatLeavesTheOpponentNoMoveLoses) {
    // The capture is compulsory and takes Black's last piece: Black has won.
    setup(SUICIDE, "8/8/8/8/8/8/p7/R7 w - - 0 1");
    Move best = search(2);
    EXPECT_EQ(coord(best), "a1a2");
    EXPECT_EQ(root_score, -999998);
}

// h5h4 blocks every pawn and leaves White, with more pieces, without a move.
constexpr char kBlockingMove[] = "4k3/8/8/7p/p7/P6P/P6P/8 b - - 0 1";

TEST(NoMoves, SuicideMoveThatLeavesTheOpponentBlockedWithMoreWins) {
    setup(SUICIDE, kBlockingMove);
    Move best = search(8);
    EXPECT_EQ(coord(best), "h5h4");
    EXPECT_EQ(root_score, 999998);
    EXPECT_EQ(game_result, RESULT_NONE);   // the game ends once the move is played
}

TEST(NoMoves, GiveawayAvoidsTheMoveThatLeavesTheOpponentBlocked) {
    setup(SUICIDE, kBlockingMove);
    giveaway_mode = 1;
    Move best = search(8);
    EXPECT_FALSE(is_null_move(best));
    EXPECT_NE(coord(best), "h5h4");
    EXPECT_GT(root_score, -999000);
}

TEST(NoMoves, SuicideBlockedPositionIsStoredByItsOutcome) {
    struct Case {
        const char* fen;
        int stored;   // counted from the stored position itself
    };
    const Case cases[] = {
        {"4k3/8/8/8/p6p/P6P/P6P/8 w - - 0 1", -1000000},   // more pieces: lost
        {"8/8/8/7p/p6p/P6P/8/8 w - - 0 1", 1000000},      // fewer pieces: won
        {"8/8/8/8/p6p/P6P/8/8 w - - 0 1", 0},             // equal: drawn
    };
    for (const auto& c : cases) {
        setup(SUICIDE, c.fen);
        search_node(2);
        const TTEntry* e = raw_entry();
        ASSERT_NE(e, nullptr) << c.fen;
        EXPECT_EQ(e->score, c.stored) << c.fen;
        EXPECT_EQ(e->bound, TT_EXACT) << c.fen;
    }
}

// The suicide tables as the search sees them: the entry of the position is set by hand.
TEST(SuicideTables, AnswerJustBelowTheRootWithTheDistanceOffset) {
    for (const auto& c : kTableEntryCases) {
        const int offset = hand_set_pair_entry(c.value);
        ASSERT_GE(offset, 0);
        EXPECT_EQ(search_node(3), c.score) << c.value;
        EXPECT_EQ(egtb_probes, 1);
        EXPECT_EQ(egtb_hits, 1);
        EXPECT_EQ(nodes, 1);   // answered without a search
        egtb_two_piece[EGTB_SUICIDE][offset] = 0;
    }
    egtb_available = egtb_two_piece_loaded[EGTB_SUICIDE] = 0;
}

TEST(SuicideTables, AreProbedOnlyAfterCapturesDeeperDown) {
    setup(SUICIDE, "8/8/8/8/8/1k6/8/R7 w - - 0 1");
    egtb_available = egtb_two_piece_loaded[EGTB_SUICIDE] = 1;
    ply = 3;
    key_history[game_ply + ply] = position_key;
    path_moves[3] = Move{A1 + 12, A1, EMPTY, 0, 0, 0};   // a quiet move led here
    in_check_at[3] = 0;
    follow_pv = 0;
    nodes = 1;
    alpha_beta(NO_SCORE, WIN_SCORE, 1, 0);   // the rook's moves capture nothing either
    ply = 0;
    EXPECT_EQ(egtb_probes, 0);
    egtb_available = egtb_two_piece_loaded[EGTB_SUICIDE] = 0;
}

TEST(Repetition, PerpetualCheckScoresZero) {
    // A queen and a rook down, White checks for ever: g5, f6, g5, ...
    setup(NORMAL, "5rk1/q4p1p/8/8/8/8/3Q2PP/7K w - - 0 1");
    Move best = search(6);
    EXPECT_EQ(coord(best), "d2g5");
    EXPECT_EQ(root_score, 0);
}

TEST(Repetition, RepeatedPositionOnTheLineIgnoresTheTable) {
    setup(NORMAL, "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
    const uint32_t root_key = position_key;
    // Out and back with both kings: the position at ply 5 stood at the root.
    const char* line[] = {"b1c3", "e8d8", "c3b1", "d8e8"};
    Move made[4];
    nodes = 1;
    ply = 1;
    for (int i = 0; i < 4; ++i) {
        made[i] = find_move(line[i]);
        ASSERT_NE(made[i].target, 0) << line[i];
        make_move(made, i);
        key_history[game_ply + ply] = position_key;
    }
    ASSERT_EQ(position_key, root_key);
    ASSERT_EQ(halfmove_clock, 4);
    tt_store(777, NO_SCORE, WIN_SCORE, NO_MOVE_INDEX, 0, 20);
    follow_pv = 0;
    in_check_at[ply] = 0;
    EXPECT_EQ(alpha_beta(NO_SCORE, WIN_SCORE, 3, 0), 0);
    // Outside the fifty-move window the same line is no repetition: the table answers.
    halfmove_clock = 0;
    EXPECT_EQ(alpha_beta(NO_SCORE, WIN_SCORE, 3, 0), 777);
    halfmove_clock = 4;
    for (int i = 3; i >= 0; --i) unmake_move(made, i);
    ply = 0;
}

// White to move is not in check, but passing allows ...Re1 mate. The window is near the
// score (a queen against a rook), so that the null move's search has to find the mate.
const char kBackRankThreat[] = "4r1k1/5ppp/8/8/3Q4/8/5PPP/6K1 w - - 0 1";
int search_threat_node(int depth, int is_null) { return search_node(depth, is_null, -50, 50); }

TEST(NullMove, MateThreatExtendsTheNodeAndMarksItsEntry) {
    setup(NORMAL, kBackRankThreat);
    search_threat_node(4, 0);
    EXPECT_GE(threat_extensions, 1);
    EXPECT_GE(null_tries, 1);
    const TTEntry* e = raw_entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->threat, 1);
    EXPECT_EQ(e->depth, 5);   // searched one ply deeper than asked
}

TEST(NullMove, MarkedEntryExtendsALaterVisitWithoutANullMove) {
    // Without the mark, a node that may not make a null move is not extended.
    setup(NORMAL, kBackRankThreat);
    search_threat_node(5, 1);
    const TTEntry* plain = raw_entry();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->threat, 0);
    EXPECT_EQ(plain->depth, 5);

    // With it, the same visit is extended by the table alone.
    setup(NORMAL, kBackRankThreat);
    search_threat_node(4, 0);
    ASSERT_EQ(raw_entry()->threat, 1);
    search_threat_node(5, 1);
    const TTEntry* marked = raw_entry();
    EXPECT_EQ(marked->threat, 1);
    EXPECT_EQ(marked->depth, 6);
}

// Is the position after the drop of a knight on d4 in a main table after a depth-2 search?
bool drop_child_in_main_table(int reduction) {
    setup(CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3[N] w - - 0 1");
    drop_reduction = reduction;
    razoring = 0;
    search_node(2, 1);   // no null move at the node itself
    Move drop[1] = {find_move("N@d4")};
    EXPECT_EQ(drop[0].promoted, WN);
    ply = 1;
    make_move(drop, 0);
    const TTEntry* e = raw_entry();
    bool stored = e != nullptr;
    if (stored) {
        EXPECT_EQ(e->depth, 1);
    }
    unmake_move(drop, 0);
    ply = 0;
    return stored;
}

TEST(DropReduction, QuietDropAtDepthTwoGoesStraightIntoQuiescence) {
    EXPECT_FALSE(drop_child_in_main_table(1));
    EXPECT_GT(razor_drops, 0);
    EXPECT_TRUE(drop_child_in_main_table(0));
    EXPECT_EQ(razor_drops, 0);
}

TEST(DepthLimit, LinesStayInsideThePerPlyTables) {
    // A depth setting beyond the tables: a node at the deepest allowed ply is a leaf, and its
    // captures still fit.
    const char fen[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    setup(NORMAL, fen);
    max_depth = 100000;
    EXPECT_EQ(search_depth_limit(), MAX_SEARCH_DEPTH);
    ply = MAX_SEARCH_DEPTH - 1;
    key_history[game_ply + ply] = position_key;
    in_check_at[ply] = 0;
    follow_pv = 0;
    nodes = 1;
    const int deep = alpha_beta(NO_SCORE, WIN_SCORE, 6, 0);
    ply = 0;

    setup(NORMAL, fen);
    max_depth = MAX_SEARCH_DEPTH;
    ply = MAX_SEARCH_DEPTH - 1;
    key_history[game_ply + ply] = position_key;
    in_check_at[ply] = 0;
    follow_pv = 0;
    nodes = 1;
    EXPECT_EQ(alpha_beta(NO_SCORE, WIN_SCORE, 6, 0), deep);
    ply = 0;
    EXPECT_TRUE(position_ok());
    max_depth = 40;
}

}  // namespace
