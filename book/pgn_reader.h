// PGN games read one move at a time: tags, comments, variations, NAGs, move numbers and
// results are passed over, and each move comes out as the text that names it.
#pragma once

#include <cstdio>

namespace tavik {

enum PgnToken { PGN_MOVE, PGN_MOVE_TOO_LONG, PGN_GAME_END };

// Skips blanks; false when nothing but blanks is left in the file.
bool pgn_has_more(std::FILE* pgn);
// The tag section of the next game ("[Event ...]" lines and the blanks between them).
void skip_pgn_tags(std::FILE* pgn);
// To the next "[" (left unread) or the end of the file: the rest of the game is not read.
void skip_to_next_game(std::FILE* pgn);
// The next move of the game being read, as written, in `token` (buffer of `size` characters);
// PGN_MOVE_TOO_LONG when the text did not fit (its start is kept), PGN_GAME_END after the
// result, at the next game's tags or at the end of the file.
PgnToken next_pgn_move(std::FILE* pgn, char* token, int size);
// Removes the check, mate and annotation marks (+ # ! ?) that may follow a move.
void strip_move_marks(char* text);

}  // namespace tavik
