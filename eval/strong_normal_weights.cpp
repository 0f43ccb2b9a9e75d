// The fitted weights of the strong style's normal-chess corrections, by phase (opening,
// middlegame, endgame); bench/fit_strong_normal prints this table.
#include "eval/eval.h"

namespace tavik {

const int strong_normal_weights[3][FIT_TERMS] = {{}, {}, {}};

}  // namespace tavik
