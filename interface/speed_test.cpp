// The speed command: move generation, make/unmake, the legality test and the evaluation,
// each timed on one fixed middlegame position.
#include <climits>
#include <cstdio>

#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {

constexpr char SPEED_FEN[] = "r3kb1r/3n1pp1/p6p/2pPp2q/Pp2N3/3B2PP/1PQ2P2/R3K2R w KQkq";

// A run too fast for the millisecond clock counts as one millisecond: a lower bound, never a
// division by zero.
void print_rate(const char* format, long count, const ClockReading& start) {
    long millis = millis_between(read_clock(), start);
    if (millis < 1) millis = 1;
    double rate = count / (millis * 0.001);
    // LONG_MAX itself rounds up to 2^63 as a double, which no long holds.
    std::printf(format, rate >= static_cast<double>(LONG_MAX) ? LONG_MAX : static_cast<long>(rate));
}

}  // namespace

void speed_test_with(const SpeedCounts& counts) {
    set_from_fen(SPEED_FEN);
    // The game record belongs to another position now: undo must not replay it here.
    reset_game_record();
    ply = 0;
    Move list[MOVE_LIST_SIZE];

    ClockReading start = read_clock();
    for (long k = 0; k < counts.generations; ++k) generate_moves(list);
    const int count = gen_count;
    print_rate("Movegen speed: %ld/s\n", counts.generations, start);

    start = read_clock();
    for (long k = 0, i = 0; k < counts.make_unmakes && count > 0; ++k, i = i + 1 == count ? 0 : i + 1) {
        make_move(list, static_cast<int>(i));
        unmake_move(list, static_cast<int>(i));
    }
    print_rate("Make+unmake speed: %ld/s\n", counts.make_unmakes, start);

    const int in_check = side_in_check();
    start = read_clock();
    for (long k = 0, i = 0; k < counts.legality_cycles && count > 0; ++k, i = i + 1 == count ? 0 : i + 1) {
        make_move(list, static_cast<int>(i));
        move_was_legal(list, static_cast<int>(i), in_check);
        unmake_move(list, static_cast<int>(i));
    }
    print_rate("Movecycle speed: %ld/s\n", counts.legality_cycles, start);

    ecache_clear();
    start = read_clock();
    for (long k = 0; k < counts.evaluations; ++k) {
        evaluate();
        ++position_key;   // a new key every time: the cache never answers
    }
    print_rate("Eval speed: %ld/s\n", counts.evaluations, start);
    compute_keys();
    // The cache now holds the test position under keys that belong to other positions.
    ecache_clear();
}

void speed_test() { speed_test_with(SPEED_TEST_COUNTS); }

}  // namespace tavik
