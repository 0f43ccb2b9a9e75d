// Proof-number search speed: forced results in suicide and losers proved from fixed positions,
// and open positions searched until the arena is full. Each line gives the time, the tree
// nodes, the nodes per second and the arena bytes per tree node; the last line, the total of
// tree nodes over all positions, is the signature: it moves only when the search changes.
#include <chrono>
#include <cstdio>

#include "core/position.h"
#include "eval/eval.h"
#include "proof/proof.h"
#include "bench/bench_support.h"
#include "search/search.h"

using namespace tavik;

namespace {

struct BenchCase {
    const char* name;
    int variant;
    const char* fen;
};

const BenchCase kCases[] = {
    {"suicide win in 5", SUICIDE, "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1"},
    {"suicide win in 6", SUICIDE, "3n4/1p6/QQb5/2q5/2Q5/8/1P6/8 w - - 0 1"},
    {"suicide all lose", SUICIDE, "8/8/8/8/3P4/r7/N1p5/5r2 w - - 0 1"},
    {"suicide opening", SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
    {"losers win in 5", LOSERS, "8/8/1Q3n2/8/8/1p2K3/2N5/5k2 w - - 0 1"},
    {"losers win in 4", LOSERS, "K7/8/2Q2b2/8/2p5/4Q3/k7/8 w - - 0 1"},
    {"losers all lose", LOSERS, "1b6/1k6/3n4/8/8/5K2/8/5R2 w - - 0 1"},
    {"losers opening", LOSERS, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
};

void set_position(const BenchCase& c) {
    bench::set_bench_position(c.variant, c.fen);
    key_history[1] = position_key;
}

long count_nodes(const PnNode* node) {
    long n = 1;
    for (int i = 0; node->expanded && i < node->child_count; ++i) n += count_nodes(pn_child(node, i));
    return n;
}

const char* verdict(const PnNode* root) {
    if (root->proof == 0) return "won";
    if (root->disproof == 0) return "lost";
    return "open";
}

}  // namespace

int main() {
    bench::start_bench_engine();
    long total_nodes = 0;
    double total_seconds = 0;
    for (const BenchCase& c : kCases) {
        set_position(c);
        ply = 1;
        root_side_black = white_on_move ? 0 : 1;
        pn_nodes = 1;
        pn_iters = pn_generated = pn_max_depth = pn_tt_stores = 0;
        auto start = std::chrono::steady_clock::now();
        if (!pn_allocate()) return 1;
        pn_evaluate_node(pn_root);
        pn_set_numbers(pn_root);
        while (pn_root->proof != 0 && pn_root->disproof != 0 && !pn_pool_full()) {
            if (!pn_iterate(pn_root)) break;
            ++pn_iters;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long tree = count_nodes(pn_root);
        const size_t used = pn_pool_used;
        std::printf("%-18s %-4s  iters %7d  depth %3d  nodes %8ld  %8.3f s  nodes/s %9.0f  bytes/node %5.1f\n",
                    c.name, verdict(pn_root), pn_iters, pn_max_depth, tree, seconds,
                    seconds > 0 ? tree / seconds : 0.0, tree > 1 ? static_cast<double>(used) / (tree - 1) : 0.0);
        pn_release();
        ply = 0;
        total_nodes += tree;
        total_seconds += seconds;
    }
    std::printf("proof nodes/s %.0f\n", total_seconds > 0 ? total_nodes / total_seconds : 0.0);
    std::printf("%ld\n", total_nodes);
    return 0;
}
