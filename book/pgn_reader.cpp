// Reading PGN move text as game collections write it.
#include "book/pgn_reader.h"

#include <cstring>

namespace tavik {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Besides blanks, these end a move written without a blank before a comment or variation.
bool ends_token(int c) { return c == EOF || is_blank(c) || (c != 0 && std::strchr("{}()[];$", c)); }

void put_back(int c, std::FILE* pgn) {
    if (c != EOF) std::ungetc(c, pgn);
}

void skip_line(std::FILE* pgn) {
    int c;
    while ((c = std::fgetc(pgn)) != EOF && c != '\n') {}
}

// Comments do not nest: the first "}" ends one, whatever brackets it holds ([%clk ...]).
void skip_comment(std::FILE* pgn) {
    int c;
    while ((c = std::fgetc(pgn)) != EOF && c != '}') {}
}

// Variations nest and hold comments. A "[" means the next game's tags: the variation was cut
// off, and the next game must not be swallowed with it.
void skip_variation(std::FILE* pgn) {
    int depth = 1, c;
    while (depth > 0 && (c = std::fgetc(pgn)) != EOF) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == '{') skip_comment(pgn);
        else if (c == ';') skip_line(pgn);
        else if (c == '[') {
            put_back(c, pgn);
            return;
        }
    }
}

// One tag: to its "]" outside the quoted value, or to the end of its line.
void skip_tag(std::FILE* pgn) {
    bool quoted = false;
    int c;
    while ((c = std::fgetc(pgn)) != EOF && c != '\n') {
        if (quoted && c == '\\') {
            c = std::fgetc(pgn);
            if (c == EOF || c == '\n') return;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ']' && !quoted) {
            return;
        }
    }
}

// Reads the rest of a token into token[length..]; returns false when it did not fit.
bool read_token_rest(std::FILE* pgn, char* token, int length, int size) {
    bool fits = true;
    int c;
    while (!ends_token(c = std::fgetc(pgn))) {
        if (length < size - 1)
            token[length++] = static_cast<char>(c);
        else
            fits = false;
    }
    put_back(c, pgn);
    token[length] = '\0';
    return fits;
}

}  // namespace

bool pgn_has_more(std::FILE* pgn) {
    int c;
    while (is_blank(c = std::fgetc(pgn))) {}
    put_back(c, pgn);
    return c != EOF;
}

void skip_pgn_tags(std::FILE* pgn) {
    for (;;) {
        int c = std::fgetc(pgn);
        if (c == EOF) return;
        if (is_blank(c)) continue;
        if (c == '[') {
            skip_tag(pgn);
            continue;
        }
        put_back(c, pgn);
        return;
    }
}

void skip_to_next_game(std::FILE* pgn) {
    int c;
    while ((c = std::fgetc(pgn)) != EOF && c != '[') {}
    put_back(c, pgn);
}

PgnToken next_pgn_move(std::FILE* pgn, char* token, int size) {
    for (;;) {
        int c = std::fgetc(pgn);
        if (c == EOF) return PGN_GAME_END;
        if (is_blank(c) || c == ')') continue;
        if (c == '{') {
            skip_comment(pgn);
        } else if (c == ';') {
            skip_line(pgn);
        } else if (c == '(') {
            skip_variation(pgn);
        } else if (c == '[') {
            // The next game's tags: this game ended without a result.
            put_back(c, pgn);
            return PGN_GAME_END;
        } else if (c == '*') {
            skip_to_next_game(pgn);
            return PGN_GAME_END;
        } else if (c == '$') {
            while (is_digit(c = std::fgetc(pgn))) {}
            put_back(c, pgn);
        } else if (is_digit(c)) {
            const int first = c;
            int digits = 1;
            while (is_digit(c = std::fgetc(pgn))) ++digits;
            if (c == '.') {
                // "12." or "12...": the move number of either side.
                while ((c = std::fgetc(pgn)) == '.') {}
                put_back(c, pgn);
            } else if (c == '-' && first == '0' && digits == 1) {
                c = std::fgetc(pgn);
                if (c != '0') {   // 0-1
                    skip_to_next_game(pgn);
                    return PGN_GAME_END;
                }
                // Castling written with zeros, as some programs do.
                std::snprintf(token, size, "O-O");
                const bool fits = read_token_rest(pgn, token, static_cast<int>(std::strlen(token)), size);
                for (char* p = token; *p; ++p)
                    if (*p == '0') *p = 'O';
                return fits ? PGN_MOVE : PGN_MOVE_TOO_LONG;
            } else if (c == '-' || c == '/') {   // 1-0, 1/2-1/2
                skip_to_next_game(pgn);
                return PGN_GAME_END;
            } else {
                put_back(c, pgn);   // a stray number names no move
            }
        } else if (is_letter(c)) {
            token[0] = static_cast<char>(c);
            return read_token_rest(pgn, token, 1, size) ? PGN_MOVE : PGN_MOVE_TOO_LONG;
        }
        // Anything else (a stray "." or "-", a null move "--") is passed over.
    }
}

void strip_move_marks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && std::strchr("+#!?", text[n - 1])) text[--n] = '\0';
}

}  // namespace tavik
