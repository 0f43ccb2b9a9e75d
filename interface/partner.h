// Bughouse partner talk: the requests the partner's messages make of the engine.
#pragma once

#include "search/search.h"

namespace tavik {

// The sit, fast-play and partner flags the search reads are the search's (search/search.h);
// partner talk sets them.
inline constexpr int GO_MOVES = 4;   // engine moves a go covers
inline int partner_sits_for_me = 0;  // the partner sits because a drop would mate the engine
// Pawn, knight, bishop, rook, queen: 3 when the last watch found that a drop of one mates
// the engine, otherwise counting down by one per engine move.
inline constexpr int DROP_MATES = 3;
inline int drop_mate_state[5];

// `partner` and `$partner` pass the rest of their line: a blank and a handle register the
// partner, anything else forgets it.
void set_partner(const char* text);
// The whole ptell line, already lower-cased; the message starts at position 6.
void partner_command(const char* line);
// After each engine move in bughouse: tells the partner which drops would mate the engine now,
// and which no longer do.
void drop_mate_watch();
// A go, typed or from the partner: the engine moves again, for GO_MOVES moves even when it
// finds itself mated.
void release_sit();

}  // namespace tavik
