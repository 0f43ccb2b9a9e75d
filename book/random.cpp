// The generator behind the book choices: fifteen bits per draw, reseeded with the time of day.
#include <chrono>

#include "book/book.h"

namespace tavik {

namespace {
uint32_t book_random_state = 1;
}

// To the microsecond: probes made within the same second (a quick series of games) must not
// all make the same choice.
void seed_book_random() {
    using namespace std::chrono;
    auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    uint32_t h = static_cast<uint32_t>(micros) ^ static_cast<uint32_t>(micros >> 32);
    // Neighbouring microseconds must not start the generator on neighbouring numbers.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    book_random_state = h;
}

int book_random() {
    book_random_state = book_random_state * 1103515245u + 12345u;
    return static_cast<int>((book_random_state >> 16) & 0x7fff);
}

}  // namespace tavik
