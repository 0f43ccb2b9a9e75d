// Evaluation of every variant, its cache and the tables the configuration scales.
#pragma once

namespace tavik {

enum GamePhase : int { OPENING = 0, MIDDLEGAME = 1, ENDGAME = 2 };
inline int game_phase = OPENING;

// Value of a piece in hand per code (White's positive, Black's negative).
inline int hand_piece_value[17];

inline long ecache_probes = 0;
inline long ecache_hits = 0;

void reset_hand_values();     // hand_piece_value from hand_piece_default
void update_game_phase();
int evaluate();
void ecache_clear();

}  // namespace tavik
