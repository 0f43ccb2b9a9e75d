// Search speed over fixed positions of every variant at fixed depths, under both search styles.
// The thinking lines are kept out of the way; each position prints its nodes, nodes per second
// and time. The strong style's total is the line "strong N"; the last line, the classic total,
// is the search signature: a change that claims not to alter the search must leave it as it was.
#include <chrono>
#include <cstdio>

#include "core/position.h"
#include "eval/eval.h"
#include "bench/bench_support.h"
#include "search/search.h"

using namespace tavik;

namespace {

struct BenchCase {
    const char* name;
    int variant;
    const char* fen;
    int depth;
};

const BenchCase kCases[] = {
    {"normal opening", NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8},
    {"normal middlegame", NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6},
    {"normal italian", NORMAL, "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1", 7},
    {"normal endgame", NORMAL, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 10},
    {"crazyhouse opening", CRAZYHOUSE, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[] w KQkq - 4 4", 6},
    {"crazyhouse hands", CRAZYHOUSE, "r1b1k2r/ppp2ppp/2n5/3np3/1b1q4/2N2N2/PPPB1PPP/R2QKB1R[PBp] w KQkq - 0 1", 5},
    {"suicide opening", SUICIDE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 7},
    {"suicide middlegame", SUICIDE, "2b1kb2/p3p2p/8/8/8/8/P2P3P/1N2KB2 w - - 0 1", 8},
    {"losers opening", LOSERS, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"losers middlegame", LOSERS, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
};

// Searches every case under the style in force; returns the total node count.
long run_cases() {
    long total = 0;
    double total_seconds = 0;
    for (const BenchCase& c : kCases) {
        bench::set_bench_position(c.variant, c.fen);
        Move best;
        auto start = std::chrono::steady_clock::now();
        {
            bench::Quiet quiet;
            best = search_fixed_depth(c.depth);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char text[16];
        move_to_coord(text, best);
        std::printf("%-20s depth %2d  %-6s %8d  nodes %10ld  nps %10.0f  time %6.2f\n", c.name, c.depth, text,
                    root_score, nodes, seconds > 0 ? nodes / seconds : 0.0, seconds);
        total += nodes;
        total_seconds += seconds;
    }
    std::printf("total nps %.0f  time %.2f\n", total_seconds > 0 ? total / total_seconds : 0.0, total_seconds);
    return total;
}

}  // namespace

// The classic style goes first, as it always has (the quiescence table carries over from one
// case to the next); then the strong style to the same depths with its own total. The classic
// total stays the last line.
int main() {
    bench::start_bench_engine();
    std::printf("classic style:\n");
    const long classic = run_cases();
    std::printf("\nstrong style:\n");
    search_style = STYLE_STRONG;
    const long strong = run_cases();
    search_style = STYLE_CLASSIC;
    std::printf("strong %ld\n%ld\n", strong, classic);
    return 0;
}
