// Text opening books, one per variant: loading the lines and their marks, choosing a move.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "core/position.h"
#include "platform/platform.h"

namespace tavik {

namespace {

// Zeroed text and marks matter to the reader of the book: a zero mark is MARK_NONE, and a zero
// byte ends a line's text.
void clear_text_book() {
    std::memset(book_lines, 0, sizeof(book_lines));
    std::memset(book_marks, 0, sizeof(book_marks));
    book_line_count = 0;
}

// A mark belongs to the move whose characters precede it; one written before the first
// complete move of a line has no move and is dropped.
void set_mark(int line, int chars, unsigned char code) {
    // The marks index moves from 0: after 4 characters (4 + 1) / 4 - 1 gives move 0, after 8 it
    // gives move 1, and with none yet it gives -1, which the test below drops.
    const int move = (chars + 1) / 4 - 1;
    if (line < BOOK_MAX_LINES && move >= 0 && move < BOOK_MARKS_PER_LINE) book_marks[line][move] = code;
}

}  // namespace

const char* text_book_name() {
    switch (variant) {
        case CRAZYHOUSE: return "zh.opn";
        case BUGHOUSE: return "bug.opn";
        case SUICIDE: return "suicide.opn";
        case LOSERS: return "losers.opn";
        default: return "normal.opn";
    }
}

int load_text_book() { return load_text_book_file(find_read_file(text_book_name())); }

int load_text_book_file(const char* path) {
    // Cleared before the file is opened, so a failed open leaves an empty book rather than the
    // previous variant's lines.
    clear_text_book();
    seed_book_random();
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;

    int lines = 0, chars = 0;
    // A mark directly after another replaces it: "!!" first stores MARK_GOOD, then MARK_FORBIDDEN,
    // and "!?" ends as MARK_DUBIOUS. A blank, newline or move character breaks the pair.
    bool in_comment = false, after_mark = false;
    for (int ch; (ch = std::fgetc(f)) != EOF;) {
        if (in_comment) {
            // Only a second slash ends a comment, so it may span several lines, and its newlines
            // do not end the book line around it.
            if (ch == '/') in_comment = false;
            continue;
        }
        switch (ch) {
            case '/': in_comment = true; break;
            case '\n':
                // Blank or comment-only lines take no slot.
                if (chars > 0) {
                    if (lines < BOOK_MAX_LINES) book_lines[lines][chars] = '\0';
                    ++lines;
                    chars = 0;
                }
                after_mark = false;
                break;
            case ' ': case '\t': after_mark = false; break;
            case '!':
                set_mark(lines, chars, after_mark ? MARK_FORBIDDEN : MARK_GOOD);
                after_mark = true;
                break;
            case '?':
                set_mark(lines, chars, after_mark ? MARK_DUBIOUS : MARK_BAD);
                after_mark = true;
                break;
            case '=':
                set_mark(lines, chars, MARK_EVEN);
                after_mark = true;
                break;
            default:
                if (chars < BOOK_LINE_CHARS && lines < BOOK_MAX_LINES) book_lines[lines][chars++] = static_cast<char>(ch);
                after_mark = false;
                break;
        }
    }
    std::fclose(f);
    book_line_count = lines < BOOK_MAX_LINES ? lines : BOOK_MAX_LINES;
    return 1;
}

Move text_book_move() {
    seed_book_random();
    const int n = opening_plies;
    // A line holds 160 / 4 = 40 moves, so 39 is the last ply that can be looked up.
    if (n < 0 || n >= BOOK_MARKS_PER_LINE - 1) return Move{};
    Move legal[MOVE_LIST_SIZE];
    const int legal_count = book_legal_moves(legal);

    static Move candidates[BOOK_MAX_LINES];   // a line adds at most one: move texts are unique
    int count = 0;
    bool recommended = false;

    for (int line = 0; line < book_line_count; ++line) {
        const char* text = book_lines[line];
        if (n > 0 && std::strncmp(text, opening_line, 4 * static_cast<size_t>(n)) != 0) continue;
        const unsigned char mark = book_marks[line][n];
        if (mark == MARK_BAD || mark == MARK_FORBIDDEN) continue;
        // The first good mark throws out the unmarked, dubious and even moves gathered so far;
        // from then on only lines marked good here can add one.
        if (mark == MARK_GOOD) {
            if (!recommended) count = 0;
            recommended = true;
        } else if (recommended) {
            continue;
        }
        const char* next = text + 4 * n;
        for (int i = 0; i < legal_count; ++i) {
            char coord[8];
            move_to_coord(coord, legal[i]);
            // A line that ends at this ply has an empty next move and matches nothing.
            if (std::strncmp(coord, next, 4) == 0 && coord[4] == '\0' && count < BOOK_MAX_LINES)
                candidates[count++] = legal[i];
        }
    }
    if (count == 0) return Move{};
    std::printf("Book moves: %d\n", count);
    // Repeated moves stay in the list, so one given by three of four matching lines is drawn about
    // three times in four.
    return candidates[book_random() % count];
}

}  // namespace tavik
