// Move text in and out (coordinates, SAN) and the board diagram.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/position.h"

namespace tavik {

namespace {

// Both letter strings and kDisplay are indexed by piece code, from FRAME at 0 to EMPTY at 13, so
// their order must follow the codes. White's letters are upper case here and black's lower case.
constexpr char kCoordLetters[] = "FPpNnKkRrQqBbE";
constexpr const char* kDisplay[14] = {"!!", " P", "*P", " N", "*N", " K", "*K",
                                      " R", "*R", " Q", "*Q", " B", "*B", "  "};
constexpr char kBorder[] = "+----+----+----+----+----+----+----+----+";

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Square text of a square index; indices outside the array print as the frame does.
char file_char(int sq) { return static_cast<char>('a' - 1 + (sq >= 0 && sq < BOARD_SIZE ? file_of[sq] : 0)); }
// Rank 0 marks a square off the board, and the file then comes out as the character before 'a'.
int rank_digit(int sq) { return sq >= 0 && sq < BOARD_SIZE ? rank_of[sq] : 0; }
char letter_of(const char* letters, int code) { return code >= 0 && code <= EMPTY ? letters[code] : '?'; }

// The range test comes first so that file_of is never read outside its array; a zero file then
// rules out the frame columns between the ranks.
bool playing_square(int sq) { return sq >= FIRST_SQUARE && sq <= LAST_SQUARE && file_of[sq]; }

// The generator's flags belong to whoever called us: a text conversion leaves them as found.
struct GeneratorState {
    // The values are copied where the object is declared, so it must stand before the first change
    // to a flag; the destructor then covers every return. Without it move_list_out would be left
    // pointing at a local array that has gone. The position itself is not kept here: that relies
    // on each make_move being paired with an unmake_move.
    Move* list = move_list_out;
    int count = gen_count, only = captures_only, king = king_capture_found;
    int capture = capture_found, from = gen_from;
    ~GeneratorState() {
        move_list_out = list;
        gen_count = count;
        captures_only = only;
        king_capture_found = king;
        capture_found = capture;
        gen_from = from;
    }
};

// Some reply to the move just made keeps the replying king safe.
bool has_legal_reply() {
    // Expects the move to be on the board already, so the generator works for the replying side.
    Move replies[MOVE_LIST_SIZE];
    // With captures only, a quiet answer to a check would be missed and the check written as mate.
    captures_only = 0;
    generate_moves(replies);
    const int count = gen_count;
    bool found = false;
    for (int j = 0; j < count && !found; ++j) {
        make_move(replies, j);
        found = move_was_legal(replies, j, 1);
        unmake_move(replies, j);
    }
    return found;
}

// The first other piece of the same kind that can legally reach m's target, or null.
bool find_rival(const Move& m, Move* rival) {
    // Must run before m is played, since board[m.from] tells which kind of piece is moving.
    Move list[MOVE_LIST_SIZE];
    captures_only = 0;
    const int in_check = side_in_check();
    generate_moves(list);
    const int count = gen_count;
    for (int i = 0; i < count; ++i) {
        const Move& r = list[i];
        // The cheap tests go first, so only real candidates are played out. A pinned twin fails
        // the legality test and adds nothing to the text.
        if (r.target != m.target || r.from == m.from || board[r.from] != board[m.from]) continue;
        make_move(list, i);
        const int legal = move_was_legal(list, i, in_check);
        unmake_move(list, i);
        if (legal) {
            *rival = r;
            return true;
        }
    }
    return false;
}

}  // namespace

// Works from the Move alone and never looks at the board. The buffer needs 8 bytes. Drops read
// like N@f3 for white and n@f3 for black, while promotion letters are lower case for both sides.
void move_to_coord(char* buffer, const Move& m) {
    const char tf = file_char(m.target);
    const int tr = rank_digit(m.target);
    if (m.from == 0) {
        std::snprintf(buffer, 8, "%c@%c%d", letter_of(kCoordLetters, m.promoted), tf, tr);
        return;
    }
    const char ff = file_char(m.from);
    const int fr = rank_digit(m.from);
    switch (m.promoted) {
        case 0: std::snprintf(buffer, 8, "%c%d%c%d", ff, fr, tf, tr); break;
        case WN: case BN: std::snprintf(buffer, 8, "%c%d%c%dn", ff, fr, tf, tr); break;
        case WK: case BK: std::snprintf(buffer, 8, "%c%d%c%dk", ff, fr, tf, tr); break;
        case WR: case BR: std::snprintf(buffer, 8, "%c%d%c%dr", ff, fr, tf, tr); break;
        case WB: case BB: std::snprintf(buffer, 8, "%c%d%c%db", ff, fr, tf, tr); break;
        default: std::snprintf(buffer, 8, "%c%d%c%dq", ff, fr, tf, tr); break;
    }
}

// Call this with m not yet played: the moving piece, the capture and any rival are read from the
// board as it stands. The move is then played to test legality and check, and taken back before
// returning.
void move_to_san(char* buffer, const Move& m) {
    // Two plies are kept free: one for the move and one for the reply that has_legal_reply plays
    // on top of it.
    if (!playing_square(m.target) || (m.from != 0 && !playing_square(m.from)) ||
        ply >= MAX_PLY - 2) {
        std::snprintf(buffer, 8, "illg");
        return;
    }
    GeneratorState saved;
    // The longest text, such as exd8=Q+, fills these 8 bytes exactly with its terminator.
    char text[8];
    const char tf = file_char(m.target);
    const int tr = rank_digit(m.target);
    const int piece = board[m.from];
    // En passant lands on an empty square, so the board alone would not show it as a capture.
    const bool capture = board[m.target] != EMPTY || m.ep;
    if (m.from == 0) {
        std::snprintf(text, sizeof text, "%c@%c%d", letter_of(PIECE_LETTERS, m.promoted), tf, tr);
    } else if (piece == WP || piece == BP) {
        const char ff = file_char(m.from);
        if (capture && m.promoted)
            std::snprintf(text, sizeof text, "%cx%c%d=%c", ff, tf, tr, letter_of(PIECE_LETTERS, m.promoted));
        else if (capture)
            std::snprintf(text, sizeof text, "%cx%c%d", ff, tf, tr);
        else if (m.promoted)
            std::snprintf(text, sizeof text, "%c%d=%c", tf, tr, letter_of(PIECE_LETTERS, m.promoted));
        else
            std::snprintf(text, sizeof text, "%c%d", tf, tr);
    } else if (m.castled) {
        // Odd values of castled are king side (1 white, 3 black), even ones queen side.
        std::snprintf(text, sizeof text, "%s", (m.castled & 1) ? "O-O" : "O-O-O");
    } else {
        const char letter = letter_of(PIECE_LETTERS, piece);
        const char* x = capture ? "x" : "";
        Move rival;
        // Knights on b1 and f3 differ in file, so b1 to d2 gives Nbd2; knights on f1 and f3 share
        // it, so the rank is used and f1 to d2 gives N1d2.
        if (!find_rival(m, &rival))
            std::snprintf(text, sizeof text, "%c%s%c%d", letter, x, tf, tr);
        else if (file_of[rival.from] == file_of[m.from])
            std::snprintf(text, sizeof text, "%c%d%s%c%d", letter, rank_digit(m.from), x, tf, tr);
        else
            std::snprintf(text, sizeof text, "%c%c%s%c%d", letter, file_char(m.from), x, tf, tr);
    }

    Move played[1] = {m};
    make_move(played, 0);
    if (!move_was_legal(played, 0, 1)) {
        std::snprintf(text, sizeof text, "illg");
    } else if (side_in_check()) {
        // After make_move the opponent is on move, so the check found is the one this move gives.
        // The move must stay on the board until the replies have been tried.
        const size_t length = std::strlen(text);
        text[length] = has_legal_reply() ? '+' : '#';
        text[length + 1] = '\0';
    }
    unmake_move(played, 0);
    // All 8 bytes are copied whatever the length of the text, so the caller's buffer must hold at
    // least 8.
    std::memcpy(buffer, text, sizeof text);
}

// Tests the shape only: z9a0 passes, and so does anything after the fourth character. Each test
// fails on the terminator, so a short string is not read past its end.
int looks_like_move(const char* text) {
    if (!is_ascii_letter(text[0])) return 0;
    if (is_ascii_digit(text[1])) return is_ascii_letter(text[2]) && is_ascii_digit(text[3]);
    return text[1] == '@' && is_ascii_letter(text[2]) && is_ascii_digit(text[3]);
}

// Matches the text against generated moves instead of decoding it. Returns 1 with *out filled, or
// 0 with *out untouched.
int parse_user_move(const char* text, Move* out) {
    // No coordinate text is longer than a promotion such as e7e8q.
    if (std::strlen(text) > 5 || ply >= MAX_PLY - 1) return 0;
    GeneratorState saved;
    Move list[MOVE_LIST_SIZE];
    int count = 0;
    if (variant == LOSERS) {
        // A capture must be made when a legal one exists.
        captures_only = 1;
        generate_moves(list);
        // Cleared before the second generation, which must include quiet moves. If a legal capture
        // exists the captures-only list is kept, so a quiet move finds no match and is refused.
        captures_only = 0;
        count = gen_count;
        bool legal_capture = false;
        for (int i = 0; i < count && !legal_capture; ++i) {
            make_move(list, i);
            legal_capture = move_was_legal(list, i, 1);
            unmake_move(list, i);
        }
        if (!legal_capture) {
            generate_moves(list);
            count = gen_count;
        }
    } else {
        // In suicide generate_moves clears the flag and enforces captures itself.
        if (variant != SUICIDE) captures_only = 0;
        generate_moves(list);
        count = gen_count;
    }
    int found = 0;
    char coord[8];
    for (int i = 0; i < count; ++i) {
        move_to_coord(coord, list[i]);
        // Case is ignored, so E2E4 and n@F3 both match. A promotion needs its letter: e7e8 alone
        // matches none of the promotion moves.
        if (strcasecmp(coord, text) != 0) continue;
        make_move(list, i);
        if (move_was_legal(list, i, 1)) {
            *out = list[i];
            found = 1;
        }
        unmake_move(list, i);
    }
    return found;
}

// Only the lowest bit of white_view counts. White's view starts at rank index 7 and file a,
// black's at rank index 0 and file h.
void show_board(FILE* stream, int white_view) {
    const bool white = white_view & 1;
    std::fprintf(stream, "  %s\n", kBorder);
    for (int row = 0; row < 8; ++row) {
        const int rank = white ? 7 - row : row;
        std::fprintf(stream, "%d |", rank + 1);
        for (int col = 0; col < 8; ++col) {
            const int file = white ? col : 7 - col;
            const int code = board[square_at(file, rank)];
            // A code outside the table is drawn as the frame's "!!" instead of indexing past the
            // array.
            std::fprintf(stream, " %s |", kDisplay[code >= 0 && code <= EMPTY ? code : 0]);
        }
        std::fprintf(stream, "\n  %s\n", kBorder);
    }
    std::fprintf(stream, white ? "\n     a    b    c    d    e    f    g    h\n\n"
                               : "\n     h    g    f    e    d    c    b    a\n\n");
}

}  // namespace tavik
