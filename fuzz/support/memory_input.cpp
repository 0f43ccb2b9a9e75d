// The engine's input layer served from memory: the fuzz build links this instead of the one
// that reads file descriptor 0, so that each input is a fresh standard input.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/platform.h"
#include "interface/interface.h"

namespace fuzz {

namespace {
std::string input_text;
size_t input_pos = 0;
int pushed_back = EOF;

bool starts_with(const char* line, const char* word) {
    for (; *word; ++line, ++word)
        if (std::tolower(static_cast<unsigned char>(*line)) != *word) return false;
    return true;
}

// The depth the command would read, as its own reader does: a number from the given column.
int argument_at(const char* line, size_t column, int fallback) {
    int value = fallback;
    if (std::strlen(line) >= column) std::sscanf(line + column, "%d", &value);
    return value;
}

// Commands that prompt for more lines: how many lines on their answer to a time comes (the
// proof search's limit, an EPD suite's time per position) or to a KeyCache size.
int lines_to_time = 0;
int lines_to_cache_size = 0;

void tame_line(char* line, int size) {
    if (lines_to_time > 0 && --lines_to_time == 0) {
        std::snprintf(line, size, "0.05");
        return;
    }
    if (lines_to_cache_size > 0 && --lines_to_cache_size == 0) {
        if (argument_at(line, 0, 0) > 65536) std::snprintf(line, size, "65536");
        return;
    }
    if (starts_with(line, "perft") && argument_at(line, 6, tavik::perft_depth) > PERFT_DEPTH_CAP)
        std::snprintf(line, size, "perft %d", PERFT_DEPTH_CAP);
    else if (starts_with(line, "sd") && argument_at(line, 3, 0) > SEARCH_DEPTH_CAP)
        std::snprintf(line, size, "sd %d", SEARCH_DEPTH_CAP);
    else if (starts_with(line, "memory") && argument_at(line, 7, 0) > TABLE_MEGABYTES_CAP)
        std::snprintf(line, size, "memory %d", TABLE_MEGABYTES_CAP);
    else if (starts_with(line, "option") && std::strchr(line, '=') &&
             argument_at(std::strchr(line, '='), 1, 0) > TABLE_MEGABYTES_CAP)
        std::snprintf(std::strchr(line, '=') + 1, size - (std::strchr(line, '=') + 1 - line), "%d",
                      TABLE_MEGABYTES_CAP);
    else if (starts_with(line, "buildegtb") || starts_with(line, "auto") || starts_with(line, "speed"))
        line[0] = '\0';
    else if (starts_with(line, "prove"))
        lines_to_time = 1;
    else if (starts_with(line, "test"))
        lines_to_time = 2;   // the suite's file name, then its time per position
    else if (starts_with(line, "book"))
        lines_to_cache_size = 2;   // the PGN file's name, then the KeyCache size
}
}  // namespace

void set_input(const char* preamble, const uint8_t* data, size_t size) {
    input_text.assign(preamble);
    input_text.append(reinterpret_cast<const char*>(data), size);
    input_pos = 0;
    pushed_back = EOF;
    lines_to_time = lines_to_cache_size = 0;
}

}  // namespace fuzz

namespace tavik {

int input_getc() {
    if (fuzz::pushed_back != EOF) {
        int c = fuzz::pushed_back;
        fuzz::pushed_back = EOF;
        return c;
    }
    if (fuzz::input_pos >= fuzz::input_text.size()) return EOF;
    return static_cast<unsigned char>(fuzz::input_text[fuzz::input_pos++]);
}

void input_ungetc(int c) { fuzz::pushed_back = c; }

void input_unread_line(const char* line) {
    fuzz::input_text.insert(fuzz::input_pos, std::string(line) + "\n");
}

// All of the input is there from the start, and its end can be read at once too.
bool input_ready() { return true; }

int read_input_line(char* buffer, int size) {
    int length = 0, stored = 0;
    int c;
    while ((c = input_getc()) != EOF && c != '\n') {
        if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
        ++length;
    }
    if (stored > 0 && buffer[stored - 1] == '\r' && length == stored) --stored, --length;
    if (size > 0) buffer[stored] = '\0';
    if (c == EOF && length == 0) return -1;
    if (length < size) fuzz::tame_line(buffer, size);
    return length;
}

int peek_input_line(char* buffer, int size) {
    if (size <= 0) return -1;
    size_t at = fuzz::input_pos;
    int stored = 0;
    auto keep = [&](int c) {
        if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
    };
    bool ended = fuzz::pushed_back == '\n';
    if (fuzz::pushed_back == EOF && at >= fuzz::input_text.size()) return -1;
    if (fuzz::pushed_back != EOF && !ended) keep(fuzz::pushed_back);
    for (; !ended && at < fuzz::input_text.size() && fuzz::input_text[at] != '\n'; ++at) keep(fuzz::input_text[at]);
    if (stored > 0 && buffer[stored - 1] == '\r') --stored;
    buffer[stored] = '\0';
    return stored;
}

}  // namespace tavik
