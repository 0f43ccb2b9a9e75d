// Effective branching factor from the start position of every variant, for both search
// styles: each style deepens for at most ten seconds, and the factor is the growth of the node
// count per ply from depth 6 to the deepest finished depth. Then the time to depth 10 in
// normal chess under each style. Not part of `make bench`: it takes minutes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_support.h"
#include "core/position.h"
#include "search/search.h"

using namespace tavik;

namespace {

struct VariantCase {
    const char* name;
    int variant;
    int giveaway;
};

const VariantCase kVariants[] = {
    {"normal", NORMAL, 0}, {"crazyhouse", CRAZYHOUSE, 0}, {"suicide", SUICIDE, 0},
    {"giveaway", SUICIDE, 1}, {"losers", LOSERS, 0},
};
const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

void search_start_position(const VariantCase& v, int depth, int centis) {
    bench::set_bench_position(v.variant, kStart);
    giveaway_mode = v.giveaway;
    bench::Quiet quiet;
    search_fixed_depth_within(depth, centis);
}

}  // namespace

int main(int argc, char** argv) {
    bench::start_bench_engine();
    // Optional: the seconds per search, then one variant's name to measure it alone, with the
    // node count of each iteration.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const char* only = argc > 2 ? argv[2] : nullptr;
    for (const VariantCase& v : kVariants) {
        if (only && std::strcmp(only, v.name) != 0) continue;
        for (int style : {STYLE_CLASSIC, STYLE_STRONG}) {
            search_style = style;
            search_start_position(v, MAX_SEARCH_DEPTH, seconds * 100);
            const int deepest = depth_reached;
            std::printf("%-10s %-7s depth %2d in %5.2f s, nodes %11ld", v.name, style_name(style), deepest,
                        iteration_millis[deepest] / 1000.0, iteration_nodes[deepest]);
            if (deepest > 6)
                std::printf("  branching %.2f\n",
                            std::pow(static_cast<double>(iteration_nodes[deepest]) / iteration_nodes[6],
                                     1.0 / (deepest - 6)));
            else
                std::printf("  branching -\n");
            if (only)
                for (int d = 2; d <= deepest; ++d)
                    std::printf("    depth %2d nodes %10ld  ratio %.2f\n", d, iteration_nodes[d],
                                static_cast<double>(iteration_nodes[d]) / iteration_nodes[d - 1]);
            std::fflush(stdout);
        }
    }
    for (int style : {STYLE_CLASSIC, STYLE_STRONG}) {
        if (only) break;
        search_style = style;
        search_start_position(kVariants[0], 10, 2000000000);
        std::printf("normal     %-7s depth 10 in %.2f s, nodes %ld\n", style_name(style),
                    iteration_millis[10] / 1000.0, iteration_nodes[10]);
        std::fflush(stdout);
    }
    search_style = STYLE_CLASSIC;
    return 0;
}
