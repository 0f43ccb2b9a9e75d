// The statistics printed after every engine move, and the nodes and nps answers.
#include <cstdio>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {
// A forced move searches no nodes: its share of quiescence nodes is none, not 0/0.
double qnode_percent() { return nodes ? qnodes * 100.0 / nodes : 0.0; }
}  // namespace

// The rate is nodes over seconds, cut to a whole number: 50000 nodes in 250 ms print as 200000.
void print_nps_line(long searched_nodes, long millis) {
    // Dividing by zero seconds would give an infinity or NaN, and converting either to long is
    // undefined.
    if (millis == 0)
        std::printf("NPS: N/A\n");
    else
        std::printf("NPS: %ld\n", static_cast<long>(searched_nodes / (millis * 0.001)));
}

void print_nodes_line() {
    std::printf("Number of nodes: %ld (%0.2f%% qnodes)\n", static_cast<long>(nodes), qnode_percent());
}

void print_search_statistics() {
    std::printf("\nNodes: %ld (%0.2f%% qnodes)\n", static_cast<long>(nodes), qnode_percent());
    // This rate uses the last search's own node count and time, not the counter printed on the
    // line above, so the two need not match.
    print_nps_line(last_search_nodes, last_search_millis);
    // The 1.0 added to the probes keeps the rate defined before the first probe and makes the
    // division floating-point. It also lowers the rate a little: 3 hits in 4 probes print as 60%,
    // not 75%.
    std::printf("ECacheProbes : %ld   ECacheHits : %ld   HitRate : %f%%\n", static_cast<long>(ecache_probes),
                static_cast<long>(ecache_hits), ecache_hits / (ecache_probes + 1.0) * 100);
    std::printf("TTStores : %ld TTProbes : %ld   TTHits : %ld   HitRate : %f%%\n", static_cast<long>(tt_stores),
                static_cast<long>(tt_probes), static_cast<long>(tt_hits), tt_hits / (tt_probes + 1.0) * 100);
    // Here 100.0 comes first, so the product is already a double when divided: 50 cuts in 99 tries
    // give 50%.
    std::printf("NTries : %d  NCuts : %d  CutRate : %f%%  TExt: %d\n", static_cast<int>(null_tries),
                static_cast<int>(null_cuts), null_cuts * 100.0 / (null_tries + 1), static_cast<int>(threat_extensions));
    std::printf("Check extensions: %ld  Razor drops : %ld  Razor Material : %ld\n",
                static_cast<long>(check_extensions), static_cast<long>(razor_drops), static_cast<long>(razor_material));
    std::printf("EGTB Hits: %d  EGTB Probes: %d  Efficiency: %3.1f%%\n", static_cast<int>(egtb_hits),
                static_cast<int>(egtb_probes), egtb_hits * 100.0 / (egtb_probes + 1));
    std::printf("Move ordering : %f%%\n", first_move_cutoffs * 100.0 / (cutoffs + 1));
}

void print_statistics() {
    print_search_statistics();
    std::printf("Material score: %d   Eval : %d  White hand: %d  Black hand : %d\n", material, evaluate(),
                hand_value[0], hand_value[1]);
    // %X takes an unsigned int, so a wider key shows only its low bits.
    std::printf("Hash : %X  HoldHash : %X\n", static_cast<unsigned>(position_key), static_cast<unsigned>(holding_key));
}

}  // namespace tavik
