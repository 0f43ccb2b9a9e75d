// Search speed in the variants where losing material is the aim (suicide, giveaway, losers):
// deeper fixed-depth searches than bench_search's, under both styles, each line its move, score,
// nodes and rate. The move, score and node columns must not move under an exact speed-up; the
// last line, every node count summed, says so at a glance.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/position.h"
#include "eval/eval.h"
#include "bench/bench_support.h"
#include "search/search.h"

using namespace tavik;

namespace {

struct BenchCase {
    const char* name;
    int variant;
    int giveaway;   // giveaway_mode: 0 suicide, GIVEAWAY
    const char* fen;
    int classic_depth;
    int strong_depth;
};

const BenchCase kCases[] = {
    {"suicide opening", SUICIDE, 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 7, 11},
    {"suicide e3 b5", SUICIDE, 0, "rnbqkbnr/p1pppppp/8/1p6/8/4P3/PPPP1PPP/RNBQKBNR w - - 0 2", 9, 11},
    {"suicide middlegame", SUICIDE, 0, "2b1kb2/p3p2p/8/8/8/8/P2P3P/1N2KB2 w - - 0 1", 10, 13},
    {"giveaway opening", SUICIDE, GIVEAWAY, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7, 11},
    {"giveaway pawns", SUICIDE, GIVEAWAY, "r1bqkb1r/pp1ppppp/2n5/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 4", 9, 11},
    {"losers opening", LOSERS, 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8, 10},
    {"losers middlegame", LOSERS, 0, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 10, 11},
    {"losers italian", LOSERS, 0, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1", 11, 11},
};

const char* only_cases = nullptr;   // a name prefix: "losers" runs the losers cases only

long run_cases(bool strong) {
    long total = 0;
    double total_seconds = 0;
    for (const BenchCase& c : kCases) {
        if (only_cases && std::strncmp(c.name, only_cases, std::strlen(only_cases)) != 0) continue;
        bench::set_bench_position(c.variant, c.fen);
        giveaway_mode = c.giveaway;
        const int depth = strong ? c.strong_depth : c.classic_depth;
        Move best;
        auto start = std::chrono::steady_clock::now();
        {
            bench::Quiet quiet;
            best = search_fixed_depth(depth);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char text[16];
        move_to_coord(text, best);
        std::printf("%-8s %-20s depth %2d  %-6s %8d  nodes %10ld  nps %10.0f  time %6.2f\n",
                    strong ? "strong" : "classic", c.name, depth, text, root_score, nodes,
                    seconds > 0 ? nodes / seconds : 0.0, seconds);
        total += nodes;
        total_seconds += seconds;
    }
    std::printf("%s total nps %.0f  time %.2f\n", strong ? "strong" : "classic",
                total_seconds > 0 ? total / total_seconds : 0.0, total_seconds);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    bench::start_bench_engine();
    // "classic" or "strong" runs one style only, and a second word the cases whose name begins
    // with it (for an instruction count of one style or one variant).
    const bool only_classic = argc > 1 && argv[1][0] == 'c';
    const bool only_strong = argc > 1 && argv[1][0] == 's';
    if (argc > 2) only_cases = argv[2];
    long classic = 0, strong = 0;
    if (!only_strong) classic = run_cases(false);
    if (!only_classic) {
        search_style = STYLE_STRONG;
        strong = run_cases(true);
        search_style = STYLE_CLASSIC;
    }
    std::printf("nodes classic %ld strong %ld\n", classic, strong);
    return 0;
}
