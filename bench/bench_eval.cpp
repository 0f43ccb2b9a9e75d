// Evaluation speed per variant and phase, with the cache defeated as the speed test does it.
// The last line, the sum of the scores of every position one legal move from each case, is
// the bench signature: a change that claims to alter nothing must leave it as it was.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/position.h"
#include "eval/eval.h"

using namespace tavik;

namespace {

struct BenchCase {
    int variant;
    int phase;
    const char* fen;
};

const BenchCase kCases[] = {
    {NORMAL, OPENING, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
    {NORMAL, MIDDLEGAME, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"},
    {NORMAL, ENDGAME, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"},
    {CRAZYHOUSE, OPENING, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"},
    {BUGHOUSE, OPENING, "r1b1k2r/ppp2ppp/2n5/3np3/1b1q4/2N2N2/PPPB1PPP/R2QKB1R w KQkq -"},
    {SUICIDE, OPENING, "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w - -"},
    {LOSERS, OPENING, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -"},
};

const char* kVariantNames[] = {"crazyhouse", "bughouse", "normal", "suicide", "losers"};
const char* kPhaseNames[] = {"opening", "middlegame", "endgame"};

void setup(const BenchCase& c) {
    variant = c.variant;
    set_material_table(c.variant);
    reset_position();
    compute_keys();
    set_from_fen(c.fen);
    game_phase = c.phase;
}

}  // namespace

int main() {
    init_keys();
    eval_tables_setup();
    ecache_size = 200000;
    ecache_alloc();
    constexpr int kRuns = 2000000;
    long signature = 0;
    for (const auto& c : kCases) {
        setup(c);
        ecache_clear();
        uint32_t key = position_key;
        volatile int sink = 0;
        auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < kRuns; ++k) {
            sink = sink + evaluate();
            ++position_key;   // never the same slot twice in a row: every call misses
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        position_key = key;
        std::printf("%-10s %-10s %10.0f evaluations/s\n", kVariantNames[c.variant], kPhaseNames[c.phase],
                    kRuns / seconds);

        Move moves[MOVE_LIST_SIZE];
        ply = 1;
        int in_check = side_in_check();
        generate_moves(moves);
        int n = gen_count;
        for (int i = 0; i < n; ++i) {
            make_move(moves, i);
            if (move_was_legal(moves, i, in_check)) {
                ecache_clear();
                signature += evaluate();
            }
            unmake_move(moves, i);
        }
        ply = 0;
    }
    std::printf("%ld\n", signature);
    ecache_free();
    return 0;
}
