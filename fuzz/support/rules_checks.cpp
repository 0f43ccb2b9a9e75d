/*
 * Turns a broken engine rule into an abort that names the failed condition. The position lives in
 * the engine's globals, so a caller sets up the variant and the board first. The walk then copies
 * those globals, makes and unmakes the generated moves one by one, compares after each, and
 * finally holds its own count of legal moves against perft.
 */
#include "fuzz/support/rules_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

namespace fuzz {

// Goes to stderr because prepare_process sends stdout to /dev/null.
void check_failed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

void choose_variant(uint8_t selector) {
    using namespace tavik;
    static constexpr const char* kLines[6] = {"variant normal",  "variant crazyhouse", "variant bughouse",
                                              "variant suicide", "variant giveaway",   "variant losers"};
    char line[32];
    // The selector wraps: 9 % 6 = 3 picks suicide.
    std::snprintf(line, sizeof(line), "%s", kLines[selector % 6]);
    set_variant_from_line(line);
}

namespace {
struct Snapshot {
    int board[tavik::BOARD_SIZE];
    int holdings[2][16];
    uint32_t key, hold_key;
    int material, ep, clock, on_move, pieces;
};

Snapshot take_snapshot() {
    using namespace tavik;
    Snapshot s;
    // The length is that of the engine's array, so the snapshot's array must never be smaller.
    std::memcpy(s.board, board, sizeof(board));
    std::memcpy(s.holdings, holdings, sizeof(holdings));
    s.key = position_key;
    s.hold_key = holding_key;
    s.material = material;
    s.ep = ep_target;
    s.clock = halfmove_clock;
    s.on_move = white_on_move;
    s.pieces = piece_count;
    return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(a.board, b.board, sizeof(a.board)) == 0 &&
           std::memcmp(a.holdings, b.holdings, sizeof(a.holdings)) == 0 && a.key == b.key &&
           a.hold_key == b.hold_key && a.material == b.material && a.ep == b.ep && a.clock == b.clock &&
           a.on_move == b.on_move && a.pieces == b.pieces;
}
bool one_king_each() {
    using namespace tavik;
    int white = 0, black = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        white += board[sq] == WK;
        black += board[sq] == BK;
    }
    return white == 1 && black == 1;
}
}  // namespace

void exercise_position() {
    using namespace tavik;
    FUZZ_CHECK(position_ok());
    const Snapshot before = take_snapshot();
    Move moves[MOVE_LIST_SIZE];
    // Read before any move is made, since move_was_legal needs to know whether the mover started
    // in check.
    const int in_check = side_in_check();
    generate_moves(moves);
    const int count = gen_count;
    FUZZ_CHECK(count >= 0 && count <= MOVE_LIST_SIZE);
    long legal_moves = 0;
    const bool sound = one_king_each();
    for (int i = 0; i < count; ++i) {
        char san[16], coord[16];
        move_to_san(san, moves[i]);   // leaves the position as it was, legal move or not
        make_move(moves, i);
        const int legal = move_was_legal(moves, i, in_check);
        unmake_move(moves, i);
        // Compared before the legality filter below, so illegal moves must also be undone exactly.
        FUZZ_CHECK(same(before, take_snapshot()));
        legal_moves += legal ? 1 : 0;
        // Reading a text back searches the whole list: a dozen spread over it is enough.
        if (!legal || !sound || variant == LOSERS || variant == SUICIDE || i % (count / 12 + 1) != 0) continue;
        // With 30 moves the step is 30 / 12 + 1 = 3, so only moves 0, 3, 6 up to 27 can get here;
        // with fewer than 12 the step is 1.
        move_to_coord(coord, moves[i]);
        Move parsed;
        FUZZ_CHECK(parse_user_move(coord, &parsed));
        FUZZ_CHECK(parsed.from == moves[i].from && parsed.target == moves[i].target &&
                   parsed.promoted == moves[i].promoted);
    }
    FUZZ_CHECK(position_ok());
    update_game_phase();
    evaluate();
    // The counter is global and perft adds to it, so an old count would spoil the comparison
    // below.
    perft_count = 0;
    perft(1);
    FUZZ_CHECK(same(before, take_snapshot()));
    // With one king a side, perft and the legality test agree; a broken position has no rules.
    if (variant != SUICIDE && variant != LOSERS && sound) FUZZ_CHECK(perft_count == legal_moves);
}

}  // namespace fuzz
