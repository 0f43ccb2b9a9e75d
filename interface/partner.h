// Bughouse state driven by the partner's messages; the search driver reads the sit and
// hurry flags and sets must_sit when the engine is mated.
#pragma once

namespace tavik {

inline int must_sit = 0;
inline int sit_override = 1;
inline int play_fast = 0;
inline int partner_set = 0;
inline int partner_sits_for_me = 0;
inline int partner_dead = 0;
inline int drop_mate_state[5];    // pawn..queen: last drop-mate watch result, or its count-down

}  // namespace tavik
