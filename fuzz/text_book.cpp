// Text opening books: the input is a book file, read as start-up reads the variant's book,
// then asked for moves along a few opening lines.
#include "book/book.h"
#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    using namespace tavik;
    fuzz::choose_variant(data[0]);
    fuzz::write_file("fuzz.opn", data + 1, size - 1);
    if (!load_text_book_file("fuzz.opn")) return 0;
    FUZZ_CHECK(book_line_count >= 0 && book_line_count <= BOOK_MAX_LINES);
    reset_position();
    compute_keys();
    reset_game_record();
    // Follow the book for as long as it answers: each answer must be a legal move here.
    for (int k = 0; k < 6; ++k) {
        Move m = text_book_move();
        if (is_null_move(m)) break;
        char text[16];
        move_to_coord(text, m);
        Move legal;
        FUZZ_CHECK(parse_user_move(text, &legal));
        FUZZ_CHECK(record_game_move(legal));
        append_opening_line(text);
    }
    return 0;
}
