// Position text: a FEN (with hands in brackets in the drop variants), and on a second line
// the holdings text of the holding command. The first byte picks the variant.
#include <string>

#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    fuzz::choose_variant(data[0]);
    std::string text = fuzz::as_text(data + 1, size - 1);
    std::string hands;
    if (size_t newline = text.find('\n'); newline != std::string::npos) {
        hands = text.substr(newline + 1);
        text.resize(newline);
    }
    tavik::set_from_fen(text.c_str());
    tavik::report_pieces_left_out();
    tavik::reset_game_record();
    if (!hands.empty()) tavik::parse_holdings(hands.c_str());
    fuzz::exercise_position();
    return 0;
}
