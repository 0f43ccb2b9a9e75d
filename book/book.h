// Opening books (text and binary) and position learning files.
#pragma once

namespace tavik {

inline int book_move_count = 0;   // binary-book moves played this game
inline int book_learning = 0;     // the result command adjusts the binary book (tavik.rc)

const char* text_book_name();      // the .opn file of the current variant
int load_text_book();              // 1 when the variant's book file was found and read

}  // namespace tavik
