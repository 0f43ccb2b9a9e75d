// The generator behind the book choices: fifteen bits per draw, reseeded with the time of day.
#include <ctime>

#include "book/book.h"

namespace tavik {

namespace {
uint32_t book_random_state = 1;
}

void seed_book_random() { book_random_state = static_cast<uint32_t>(std::time(nullptr)); }

int book_random() {
    book_random_state = book_random_state * 1103515245u + 12345u;
    return static_cast<int>((book_random_state >> 16) & 0x7fff);
}

}  // namespace tavik
