// Proof-number search: proves or disproves a win from the current position.
#pragma once

namespace tavik {

inline int pn_node_pool = 200000;      // nodes a proof-number search may allocate (tavik.rc)

inline int forced_win_announced = 0;   // a forced win was announced this game

}  // namespace tavik
