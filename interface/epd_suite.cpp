// The test command: an EPD suite searched position by position at a fixed time, each move
// judged against the suite's best-move or avoid-move operation.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"
#include "platform/platform.h"

namespace tavik {

namespace {

constexpr int EPD_LINE_SIZE = 2000;

// One line of the file, at most EPD_LINE_SIZE - 1 characters; the rest of a longer line is
// dropped rather than read as a line of its own. False at the end of the file.
bool read_epd_line(FILE* file, char* line) {
    int length = 0, c;
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        if (length < EPD_LINE_SIZE - 1) line[length++] = static_cast<char>(c);
    if (length > 0 && line[length - 1] == '\r') --length;
    line[length] = '\0';
    return c != EOF || length > 0;
}

bool blank(const char* line) {
    for (; *line; ++line)
        if (!std::isspace(static_cast<unsigned char>(*line))) return false;
    return true;
}

const char* skip_spaces(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

const char* skip_token(const char* p) {
    while (*p && *p != ' ' && *p != '\t' && *p != ';') ++p;
    return p;
}

// A move as the engine or a suite may write it: check and annotation signs do not count.
size_t move_length(const char* text, size_t length) {
    while (length > 0 && std::strchr("+#!?", text[length - 1])) --length;
    return length;
}

// Whether the operation `opcode` is present (-1 when not) and lists `san` among its operands
// (1) or not (0). The four position fields, and move counters after them, are skipped first,
// so that a square in the position or a word in a comment is never taken for a move.
int operation_lists(const char* line, const char* opcode, const char* san) {
    const char* p = line;
    for (int field = 0; field < 4; ++field) p = skip_token(skip_spaces(p));
    p = skip_spaces(p);
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        const char* end = skip_token(p);
        bool number = true;
        for (const char* q = p; q < end; ++q) number = number && std::isdigit(static_cast<unsigned char>(*q));
        if (!number) break;
        p = skip_spaces(end);
    }

    const size_t san_length = move_length(san, std::strlen(san));
    int found = -1;
    while (*p) {
        p = skip_spaces(p);
        if (*p == ';') {
            ++p;
            continue;
        }
        const char* op = p;
        p = skip_token(p);
        const bool wanted = static_cast<size_t>(p - op) == std::strlen(opcode) && std::strncmp(op, opcode, p - op) == 0;
        if (wanted && found < 0) found = 0;
        // Operands up to the end of the operation; quoted strings may hold blanks and semicolons.
        while (*p && *p != ';') {
            p = skip_spaces(p);
            if (*p == '"') {
                const char* close = std::strchr(p + 1, '"');
                p = close ? close + 1 : p + std::strlen(p);
                continue;
            }
            const char* operand = p;
            p = skip_token(p);
            const size_t length = move_length(operand, p - operand);
            if (wanted && length > 0 && length == san_length && std::strncmp(operand, san, length) == 0) found = 1;
        }
    }
    return found;
}

long seconds_typed(const char* text) {
    long seconds = std::strtol(text, nullptr, 10);
    // Keeps the time per position inside the centisecond arithmetic of the search.
    constexpr long kLimit = 10000000;
    return seconds > kLimit ? kLimit : seconds < -kLimit ? -kLimit : seconds;
}

}  // namespace

int judge_epd_move(const char* line, const char* san, int proved_win) {
    if (proved_win) return 1;
    int listed = operation_lists(line, "bm", san);
    if (listed >= 0) {
        std::printf(listed ? "Solution found.\n" : "Solution not found.\n");
        return listed;
    }
    listed = operation_lists(line, "am", san);
    if (listed >= 0) {
        std::printf(listed ? "Solution not found.\n" : "Solution found.\n");
        return !listed;
    }
    std::printf("No best-move or avoid-move found!");
    std::printf("Solution not found.\n");
    return 0;
}

void run_epd_suite() {
    char name[INPUT_LINE_SIZE] = "";
    char time_text[INPUT_LINE_SIZE] = "";
    std::printf("\nName of EPD testsuite: ");
    const int name_length = read_input_line(name, sizeof name);
    std::printf("\nTime per move (s): ");
    read_input_line(time_text, sizeof time_text);
    const int per_position = static_cast<int>(seconds_typed(time_text) * 100);
    std::printf("\n");
    // A cut name could open another file than the one named.
    if (name_length >= static_cast<int>(sizeof name)) {
        std::printf("Error (EPD file name too long): at most %d characters\n", static_cast<int>(sizeof name) - 1);
        return;
    }

    FILE* file = std::fopen(find_read_file(name), "r");
    if (!file) {
        std::printf("Error (cannot open the EPD file): %s\n", name);
        return;
    }
    static char line[EPD_LINE_SIZE];
    int solved = 0, count = 0;
    long previous_millis = 0;
    while (read_epd_line(file, line)) {
        if (blank(line)) continue;
        // A line that is no position would be searched on a board with holes.
        if (const char* fault = fen_fault(line)) {
            std::printf("Illegal position (%s), skipped: %s\n", fault, line);
            continue;
        }
        ++count;
        set_from_fen(line);
        report_pieces_left_out();
        // Each position is a game of its own: no repetition with, result of or fifty-move count
        // from the last one.
        reset_game_record();
        game_result = RESULT_NONE;
        halfmove_clock = 0;
        root_side_black = !white_on_move;
        tt_clear();
        compute_keys();
        show_board(stdout, 1);
        forced_win_announced = 0;
        std::printf("Time: %f\n", previous_millis / 1000.0);
        if (poll_input()) {
            char dropped[INPUT_LINE_SIZE];
            read_input_line(dropped, sizeof dropped);
        }

        fixed_time = per_position;
        Move m = timed_search();
        print_search_statistics();
        std::printf("Material score: %d   Eval : %d\n", material, evaluate());
        std::printf("\n");
        previous_millis = last_search_millis;

        char san[8];
        move_to_san(san, m);
        solved += judge_epd_move(line, san, forced_win_announced);
        std::printf("Solved: %d/%d\n", solved, count);
        // A mate found in the suite position does not end a game that never started.
        game_result = RESULT_NONE;
    }
    std::fclose(file);
    std::printf("\n");
}

}  // namespace tavik
