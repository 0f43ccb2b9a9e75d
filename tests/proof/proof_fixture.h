// Shared set-up for the proof-number tests: a position in a variant, and a check of the whole
// tree that a search leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "proof/proof.h"
#include "tests/search/search_fixture.h"

namespace proof_test {

using namespace tavik;
using search_test::coord;

inline void setup(int v, const char* fen, int giveaway = 0) {
    search_test::setup(v, fen);
    giveaway_mode = giveaway;
    pn_node_pool = 200000;
    forced_win_announced = 0;
    pn_time_limit = 1000;
    pn_move = Move{};
    pn_decided = pn_refuted = 0;
    ply = 1;
}

// A fresh tree for the current position, rooted as the searches root it.
inline PnNode* fresh_root() {
    root_side_black = white_on_move ? 0 : 1;
    pn_nodes = 1;
    pn_iters = pn_generated = pn_max_depth = pn_tt_stores = 0;
    EXPECT_TRUE(pn_allocate());
    pn_evaluate_node(pn_root);
    pn_set_numbers(pn_root);
    return pn_root;
}

inline std::string quietly(void (*f)()) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Every expanded node's numbers are those its children give, none passes pn_infinity, and the
// board comes back as it was. Returns the number of nodes seen.
inline int check_tree(const PnNode* node) {
    EXPECT_GE(node->proof, 0);
    EXPECT_LE(node->proof, pn_infinity);
    EXPECT_GE(node->disproof, 0);
    EXPECT_LE(node->disproof, pn_infinity);
    if (!node->expanded) return 1;
    const bool or_node = pn_is_or_node();
    long long sum = 0;
    int least = pn_infinity;
    int seen = 1;
    for (int i = 0; i < node->child_count; ++i) {
        PnNode* c = pn_child(node, i);
        EXPECT_EQ(pn_parent(c), node);
        const int minimised = or_node ? c->proof : c->disproof;
        if (minimised < least) least = minimised;
        sum += or_node ? c->disproof : c->proof;
        make_move(&c->move, 0);
        seen += check_tree(c);
        unmake_move(&c->move, 0);
    }
    if (sum > pn_infinity) sum = pn_infinity;
    EXPECT_EQ(or_node ? node->proof : node->disproof, least);
    EXPECT_EQ(or_node ? node->disproof : node->proof, sum);
    return seen;
}

}  // namespace proof_test
