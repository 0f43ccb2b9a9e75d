// The proof-number tree: terminal tests per variant, leaf and interior numbers, expansion,
// the arena and its stop rule.
#include <gtest/gtest.h>

#include <string>

#include "tests/proof/proof_fixture.h"

using namespace tavik;
using namespace proof_test;

namespace {

// Runs iterations until the root settles, the arena is full or the tree cannot grow.
void search_tree(int max_iterations = 100000) {
    for (int i = 0; i < max_iterations; ++i) {
        if (pn_root->proof == 0 || pn_root->disproof == 0 || pn_pool_full()) return;
        if (!pn_iterate(pn_root)) return;
    }
}

struct TerminalCase {
    const char* name;
    int variant;
    int giveaway;
    const char* fen;
    int value;   // of the root, after the terminal test and, when needed, the expansion
};

// The root side is the side to move. A position without a move is settled by its expansion.
const TerminalCase kTerminals[] = {
    {"NormalRootSideMated", NORMAL, 0, "8/8/8/8/8/8/1q6/K1k5 w - - 0 1", PN_DISPROVED},
    {"NormalStalemateDraws", NORMAL, 0, "k7/8/1Q6/8/8/8/8/7K b - - 0 1", PN_DRAWN},
    {"SuicideNoPiecesWins", SUICIDE, 0, "8/8/8/8/8/8/8/k7 w - - 0 1", PN_PROVED},
    {"SuicideOpponentWithoutPiecesWins", SUICIDE, 0, "8/8/8/8/8/8/8/K7 w - - 0 1", PN_DISPROVED},
    {"SuicideBlockedWithFewerPiecesWins", SUICIDE, 0, "8/7p/8/8/p7/P7/8/8 w - - 0 1", PN_PROVED},
    {"SuicideBlockedWithMorePiecesLoses", SUICIDE, 0, "8/8/8/8/p7/P7/P7/8 w - - 0 1", PN_DISPROVED},
    {"SuicideBlockedWithEqualPiecesDraws", SUICIDE, 0, "8/8/8/8/p7/P7/8/8 w - - 0 1", PN_DRAWN},
    {"GiveawayBlockedWithFewerPiecesWins", SUICIDE, 1, "8/7p/8/8/p7/P7/8/8 w - - 0 1", PN_PROVED},
    {"GiveawayBlockedWithMorePiecesWins", SUICIDE, 1, "8/8/8/8/p7/P7/P7/8 w - - 0 1", PN_PROVED},
    {"GiveawayBlockedWithEqualPiecesWins", SUICIDE, 1, "8/8/8/8/p7/P7/8/8 w - - 0 1", PN_PROVED},
    {"LosersCheckmatedSideWins", LOSERS, 0, "8/8/8/8/8/8/1qk4P/K7 w - - 0 1", PN_PROVED},
    {"LosersStalematedSideWins", LOSERS, 0, "8/8/8/8/8/p7/P1k5/K7 w - - 0 1", PN_PROVED},
    {"LosersBareKingWins", LOSERS, 0, "8/8/8/8/8/8/7p/K6k w - - 0 1", PN_PROVED},
    {"LosersOpponentsBareKingWins", LOSERS, 0, "8/8/8/8/8/8/7p/K6k b - - 0 1", PN_DISPROVED},
};

class Terminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(Terminal, SettlesTheRootForTheVariantsRule) {
    const TerminalCase& c = GetParam();
    setup(c.variant, c.fen, c.giveaway);
    PnNode* root = fresh_root();
    if (root->value == PN_UNKNOWN) {
        pn_expand(root);
        EXPECT_EQ(root->child_count, 0);
        EXPECT_EQ(root->expanded, 0u);
        pn_set_numbers(root);
    }
    EXPECT_EQ(root->value, static_cast<uint32_t>(c.value));
    switch (c.value) {
        case PN_PROVED: EXPECT_EQ(root->proof, 0); EXPECT_EQ(root->disproof, pn_infinity); break;
        case PN_DISPROVED: EXPECT_EQ(root->proof, pn_infinity); EXPECT_EQ(root->disproof, 0); break;
        default: EXPECT_EQ(root->proof, PN_DRAW_NUMBER); EXPECT_EQ(root->disproof, PN_DRAW_NUMBER); break;
    }
    pn_release();
}

INSTANTIATE_TEST_SUITE_P(Variants, Terminal, ::testing::ValuesIn(kTerminals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PnLeaf, LosersSideWithoutMovesIsOpenUntilExpanded) {
    setup(LOSERS, "8/8/8/8/8/p7/P1k5/K7 w - - 0 1");
    PnNode* root = fresh_root();
    EXPECT_EQ(root->value, static_cast<uint32_t>(PN_UNKNOWN));
    EXPECT_EQ(root->proof, 1);
    EXPECT_EQ(root->disproof, 1);
    pn_release();
}

TEST(PnLeaf, NumbersGrowWithDepthAndMoves) {
    // Twelve moves for White: the king's eight and two for each knight.
    setup(SUICIDE, "8/7p/8/8/4K3/8/8/N6N w - - 0 1");
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    ASSERT_EQ(gen_count, 12);
    root_side_black = 0;
    PnNode leaf{};
    ply = 150;
    pn_evaluate_node(&leaf);
    pn_set_numbers(&leaf);
    EXPECT_EQ(leaf.proof, 2);
    EXPECT_EQ(leaf.disproof, 13);
    // The same position seen from the other side is an AND node.
    root_side_black = 1;
    pn_set_numbers(&leaf);
    EXPECT_EQ(leaf.proof, 13);
    EXPECT_EQ(leaf.disproof, 2);
    ply = 1;
}

TEST(PnLeaf, RepetitionScoresAsADraw) {
    // The knights have gone out and come back: the position repeats the one four plies up.
    setup(NORMAL, "4k3/8/8/8/8/8/8/4K1N1 w - - 8 1");
    const uint32_t start = position_key;
    key_history[1] = start;
    game_ply = 0;
    ply = 5;
    key_history[3] = start ^ 1;
    key_history[5] = start;
    PnNode leaf{};
    root_side_black = 0;
    halfmove_clock = 8;
    pn_evaluate_node(&leaf);
    pn_set_numbers(&leaf);
    EXPECT_EQ(leaf.proof, PN_DRAW_NUMBER);
    EXPECT_EQ(leaf.disproof, PN_DRAW_NUMBER);
    // It is a draw for good: expanded, its children would forget the repetition, and a line
    // through it could prove a win that the game draws.
    pn_node_pool = 1000;
    ASSERT_TRUE(pn_allocate());
    pn_expand(&leaf);
    EXPECT_FALSE(leaf.expanded);
    EXPECT_EQ(leaf.value, static_cast<uint32_t>(PN_DRAWN));
    pn_set_numbers(&leaf);
    EXPECT_EQ(leaf.proof, PN_DRAW_NUMBER);
    pn_release();
    ply = 1;
}

TEST(PnTree, MateInTwoEndsInACheckmateAtAnAndNode) {
    setup(NORMAL, "r5k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1");
    PnNode* root = fresh_root();
    search_tree();
    ASSERT_EQ(root->proof, 0);
    EXPECT_GT(check_tree(root), 1);
    // Follow the proof down: it ends at a leaf where the root side's opponent is mated.
    const PnNode* n = root;
    int depth = 0;
    while (n->expanded) {
        const PnNode* next = nullptr;
        for (int i = 0; i < n->child_count && !next; ++i) {
            const PnNode* c = pn_child(n, i);
            if (c->proof == 0) next = c;
        }
        ASSERT_NE(next, nullptr);
        n = next;
        ++depth;
    }
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(n->value, static_cast<uint32_t>(PN_PROVED));
    pn_release();
}

TEST(PnTree, StaysConsistentInEveryVariant) {
    const struct { int variant; const char* fen; } cases[] = {
        {NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR b KQkq - 3 3"},
        {CRAZYHOUSE, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[Pp] w KQkq - 4 4"},
        {SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
        {LOSERS, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    };
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        const uint32_t key = position_key;
        PnNode* root = fresh_root();
        search_tree(400);
        EXPECT_EQ(position_key, key) << c.fen;
        EXPECT_EQ(ply, 1) << c.fen;
        const int seen = check_tree(root);
        EXPECT_GT(seen, 100) << c.fen << " " << seen << " " << root->proof << "/" << root->disproof;
        EXPECT_TRUE(position_ok()) << c.fen;
        pn_release();
    }
}

TEST(PnTree, SumsOfChildrenStopAtInfinity) {
    // More than 255 moves: a full hand of drops on an almost empty board.
    setup(CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3[QRBNP] w - - 0 1");
    PnNode* root = fresh_root();
    pn_expand(root);
    ASSERT_GT(root->child_count, 255);
    for (int i = 0; i < root->child_count; ++i) pn_child(root, i)->disproof = pn_infinity - 1;
    pn_set_numbers(root);
    EXPECT_EQ(root->disproof, pn_infinity);
    EXPECT_EQ(root->proof, 1);
    // A sum held at infinity settles nothing: the table hears of no win.
    EXPECT_EQ(pn_tt_stores, 0);

    // The same for an AND node, whose proof numbers are summed.
    root_side_black = 1;
    for (int i = 0; i < root->child_count; ++i) {
        pn_child(root, i)->proof = pn_infinity - 1;
        pn_child(root, i)->disproof = 1;
    }
    pn_set_numbers(root);
    EXPECT_EQ(root->proof, pn_infinity);
    EXPECT_EQ(root->disproof, 1);
    EXPECT_EQ(pn_tt_stores, 0);
    pn_release();
}

TEST(PnArena, TinyPoolsNeverOverflow) {
    for (int pool : {1, 10000, 10001, 10600, 12000}) {
        setup(CRAZYHOUSE, "4k3/8/8/8/8/8/8/4K3[QRBNP] w - - 0 1");
        pn_node_pool = pool;
        PnNode* root = fresh_root();
        int iterations = 0;
        while (!pn_pool_full() && root->proof != 0 && root->disproof != 0 && iterations < 1000) {
            pn_iterate(root);
            ++iterations;
            ASSERT_LE(pn_pool_used, pn_pool_size) << pool;
        }
        if (pool <= 10000) EXPECT_EQ(iterations, 0) << pool;
        else EXPECT_GT(iterations, 0) << pool;
        check_tree(root);
        pn_release();
        EXPECT_EQ(pn_pool_used, 0u);
    }
    pn_node_pool = 200000;
}

TEST(PnArena, ExpansionThatDoesNotFitIsTakenBackWhole) {
    // Twenty moves need 80 bytes of links and 880 of nodes.
    for (int pool : {1, 2, 20}) {
        setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        pn_node_pool = pool;
        PnNode* root = fresh_root();
        pn_expand(root);
        EXPECT_EQ(root->expanded, 0u) << pool;
        EXPECT_EQ(root->child_count, 0) << pool;
        EXPECT_EQ(pn_pool_used, 0u) << pool;
        EXPECT_EQ(ply, 1);
        pn_release();
    }
    pn_node_pool = 200000;
}

TEST(PnArena, NodesAreTakenFromTheArenaAtTheirRecordSize) {
    setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    PnNode* root = fresh_root();
    pn_expand(root);
    // Twenty legal moves of twenty generated: 44 bytes a node and 4 for its link.
    EXPECT_EQ(root->child_count, 20);
    EXPECT_EQ(pn_pool_used, 20u * 48u);
    pn_release();
}

TEST(PnTable, SettledNodesStoreATrueBoundForTheSideToMove) {
    // After b3 Black mates with Ra1: the node after b3 is disproved for White, the root side,
    // and the table must not tell the side to move there, Black, that it has lost.
    setup(NORMAL, "r5k1/5ppp/8/8/8/8/1P3PPP/6K1 w - - 0 1");
    PnNode* root = fresh_root();
    pn_expand(root);
    PnNode* after_b3 = nullptr;
    for (int i = 0; i < root->child_count; ++i)
        if (coord(pn_child(root, i)->move) == "b2b3") after_b3 = pn_child(root, i);
    ASSERT_NE(after_b3, nullptr);
    make_move(&after_b3->move, 0);
    pn_expand(after_b3);
    pn_set_numbers(after_b3);
    EXPECT_EQ(after_b3->disproof, 0);
    EXPECT_EQ(pn_tt_stores, 1);
    const TTEntry* e = search_test::raw_entry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bound, TT_UPPER);
    EXPECT_EQ(e->score, MATE_BOUND);
    unmake_move(&after_b3->move, 0);
    pn_release();

    // The root side to move and lost: a true upper bound of a loss.
    setup(NORMAL, "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    Move mate = search_test::find_move("a8a1");
    make_move(&mate, 0);
    root = fresh_root();   // White to move, mated
    EXPECT_EQ(root->value, static_cast<uint32_t>(PN_DISPROVED));
    pn_expand(root);
    EXPECT_EQ(root->child_count, 0);
    pn_release();
    unmake_move(&mate, 0);
}

}  // namespace
