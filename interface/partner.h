// Bughouse partner talk: the flags the main loop and the search driver read, and the
// requests the partner's messages make of the engine.
#pragma once

namespace tavik {

// ---- Sit and go. While must_sit is set the engine does not start thinking; a move found
// while it is set is played only while a go is in force (sit_override above 0).
inline constexpr int GO_MOVES = 4;   // engine moves a go covers
inline int must_sit = 0;
inline int sit_override = 1;         // engine moves a go still covers; 0 after new and sit
inline int play_fast = 0;            // the partner asked for fast moves
inline int partner_set = 0;          // a partner is registered
inline int partner_sits_for_me = 0;  // the partner sits because a drop would mate the engine
inline int partner_dead = 0;         // the partner cannot avoid being mated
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
