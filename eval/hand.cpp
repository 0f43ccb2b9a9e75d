// Values of the pieces in hand, which the bughouse partner may raise or lower.
#include <cstring>

#include "eval/eval.h"

namespace tavik {

void reset_hand_values() {
    std::memcpy(hand_piece_value, hand_piece_default, sizeof(int) * 13);
}

}  // namespace tavik
