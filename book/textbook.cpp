// Text opening books, one per variant.
#include <cstdio>

#include "book/book.h"
#include "core/position.h"

namespace tavik {

const char* text_book_name() {
    switch (variant) {
        case CRAZYHOUSE: return "zh.opn";
        case BUGHOUSE: return "bug.opn";
        case SUICIDE: return "suicide.opn";
        case LOSERS: return "losers.opn";
        default: return "normal.opn";
    }
}

int load_text_book() {
    FILE* f = std::fopen(text_book_name(), "r");
    if (!f) return 0;
    std::fclose(f);
    std::printf("Opening book %s found, but text books are not read by this build yet.\n",
                text_book_name());
    return 0;
}

}  // namespace tavik
