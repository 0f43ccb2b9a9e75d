// Opening books (text and binary) and position learning files.
#pragma once

#include <cstdio>

namespace tavik {

inline int book_move_count = 0;   // binary-book moves played this game
inline int book_learning = 0;     // the result command adjusts the binary book (tavik.rc)
inline long engine_rating = 2000;   // ratings from the rating command, for book learning
inline long opponent_rating = 2000;

// ---- Position learning files, one per variant group.
inline FILE* learn_file[4];

const char* text_book_name();      // the .opn file of the current variant
int load_text_book();              // 1 when the variant's book file was found and read

}  // namespace tavik
