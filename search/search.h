// The search: driver, alpha-beta, quiescence, ordering, transposition tables, output.
#pragma once

namespace tavik {

// ---- Configuration read by the search (tavik.rc; these are the defaults without a file).
inline int tt_size = 300000;            // entries of each hash table
inline int drop_reduction = 1;          // quiet drops are searched one ply shallower
inline int drop_futility = 0;           // at depth 1, skip drops onto squares defended too little
inline int razoring = 1;                // razoring and futility pruning
inline int single_reply_extension = 0;  // a node with at most one legal move is marked as a threat
inline int recapture_extension = 0;     // extend recaptures of like for like

void tt_clear();

}  // namespace tavik
