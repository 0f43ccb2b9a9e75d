// Opening books (text and binary) and position learning files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"

namespace tavik {

inline int book_learning = 0;     // the result command adjusts the binary book (tavik.rc)
inline long engine_rating = 2000;   // ratings from the rating command, for book learning
inline long opponent_rating = 2000;

// ---- Position learning files, one per variant group.
inline FILE* learn_file[4];

const char* text_book_name();      // the .opn file of the current variant
int load_text_book();              // 1 when the variant's book file was found and read

// ---- Random numbers for the book choices: 0..32767, seeded with the time of day.
void seed_book_random();
int book_random();

// ---- Binary book (BinBook): a gdbm file of positions counted from PGN games.
inline constexpr int BOOK_MOVE_LIMIT = 400;
inline int book_move_count = 0;                      // BinBook moves played this game
inline uint32_t book_move_keys[BOOK_MOVE_LIMIT];     // position_key after each of them
inline int book_move_black[BOOK_MOVE_LIMIT];         // 1 when Black was then to move

const char* binbook_name();        // the gdbm file of the current variant
// The book command: asks for a PGN file and a KeyCache size and builds the variant's BinBook.
// Returns 0 when play goes on, 1 when the program must end with status 1.
int binbook_build();
Move binbook_move();               // all zero when the BinBook knows no move here
void binbook_learn(int result);    // 1 the engine won, 0 it lost, 2 draw

}  // namespace tavik
