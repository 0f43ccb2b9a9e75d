// Opening books (text and binary) and position learning files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"

namespace tavik {

inline int book_learning = 0;     // the result command adjusts the binary book (tavik.rc)
inline long engine_rating = 2000;   // ratings from the rating command, for book learning
inline long opponent_rating = 2000;

// ---- Text books: lines of 4-character coordinate moves, each move with an optional mark.
inline constexpr int BOOK_MAX_LINES = 4000;
inline constexpr int BOOK_LINE_CHARS = 160;
inline constexpr int BOOK_MARKS_PER_LINE = 41;
enum BookMark : unsigned char {
    MARK_NONE = 0, MARK_GOOD = 1, MARK_BAD = 2, MARK_DUBIOUS = 3, MARK_EVEN = 4, MARK_FORBIDDEN = 5,
};
inline char book_lines[BOOK_MAX_LINES][BOOK_LINE_CHARS + 1];
inline unsigned char book_marks[BOOK_MAX_LINES][BOOK_MARKS_PER_LINE];
inline int book_line_count = 0;

const char* text_book_name();             // the .opn file of the current variant
int load_text_book();                     // 1 when the variant's book file was found and read
int load_text_book_file(const char* path);  // the same from a named file
// A move of the book's lines that continue opening_line, chosen at random; all-zero when none.
Move text_book_move();

// Books and learning files may be shared by engines started in one folder; a file another
// process holds is tried this often, with this pause between tries, before it counts as taken.
inline constexpr int FILE_LOCK_TRIES = 100;
inline constexpr int FILE_LOCK_PAUSE_US = 10000;

// ---- Position learning files: an 8-byte header, then a ring of 20-byte records.
inline constexpr int LEARN_SLOTS = 49999;        // slots 1..49999
inline constexpr int LEARN_FULL_COUNT = 50000;   // the count stops here once the ring wraps
inline constexpr int LEARN_HEADER_SIZE = 8;
inline constexpr int LEARN_RECORD_SIZE = 20;
inline FILE* learn_file[4];   // standard, crazyhouse/bughouse, suicide, losers; null when unusable
inline int learn_trouble_reported[4];   // a failed write or lock of that file was reported

const char* learn_file_name(int index);
int learn_file_index();   // the file of the current variant group
// Appends a record of the current position and side to move.
void learn_store(int score, int best, int depth);
// Puts every record of the current variant's file into the always-replace table.
void learn_load();

// The legal moves of the side to move that a book may play (in losers the captures, when one
// is legal); returns their number.
int book_legal_moves(Move* legal);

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
