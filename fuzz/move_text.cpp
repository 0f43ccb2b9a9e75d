// Move text as a user or GUI types it, against positions that allow every kind of move:
// castling, en passant, promotions, drops, and the captures that suicide and losers force.
// The first byte picks the variant and the position; the rest is the move.
#include <strings.h>

#include <string>

#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"

namespace {
constexpr const char* kPositions[8] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/pPpp1ppp/8/3Pp3/8/8/PpPP1PPP/R3K2R w KQkq e6 0 9",
    "r3k2r/pPpp1ppp/8/3Pp3/8/8/PpPP1PPP/R3K2R b KQkq - 0 9",
    "rnbqkb1r/ppp2ppp/8/3pP3/8/8/PPP2PPP/RNBQKBNR[QNp] w KQkq d6 0 5",
    "4k3/P6P/8/8/8/8/p6p/4K3[PNBRQpnbrq] b - - 0 40",
    "8/2k5/8/3q4/4P3/8/5K2/8 w - - 0 30",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 50",
    "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    fuzz::choose_variant(data[0]);
    tavik::set_from_fen(kPositions[(data[0] / 6) % 8]);
    tavik::reset_game_record();
    std::string text = fuzz::as_text(data + 1, size - 1);
    tavik::Move m{};
    tavik::looks_like_move(text.c_str());
    if (tavik::parse_user_move(text.c_str(), &m)) {
        // What was accepted is a legal move whose text reads back the same, case aside.
        char coord[16];
        tavik::move_to_coord(coord, m);
        FUZZ_CHECK(strcasecmp(coord, text.c_str()) == 0);
        FUZZ_CHECK(tavik::record_game_move(m));
        FUZZ_CHECK(tavik::position_ok());
        tavik::take_back_move();
    }
    FUZZ_CHECK(tavik::position_ok());
    return 0;
}
