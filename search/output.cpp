// What the search shows while it runs, and the one way it hears the outside world.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/position.h"
#include "platform/platform.h"
#include "search/search.h"

namespace tavik {

ClockReading read_clock() {
    // A steady clock: a change of the system time must not stretch or cut a search.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch()).count();
    return {static_cast<long>(ms / 1000), static_cast<int>(ms % 1000)};
}

int centis_between(const ClockReading& now, const ClockReading& start) {
    return static_cast<int>((now.seconds - start.seconds) * 100 + (now.milliseconds - start.milliseconds) / 10);
}

long millis_between(const ClockReading& now, const ClockReading& start) {
    return (now.seconds - start.seconds) * 1000 + (now.milliseconds - start.milliseconds);
}

int protocol_score(int score) {
    if (!xboard_mode) return score;
    // The game ends at ply p (the root is ply 1) after p - 1 half-moves, p / 2 of them the
    // mover's: a mate in chess (p even), a win with the winner to move in suicide (p odd).
    if (score > MATE_BOUND) return XBOARD_MATE + (WIN_SCORE - score) / 2;
    if (score < -MATE_BOUND) return -XBOARD_MATE - (WIN_SCORE + score) / 2;
    return score;
}

namespace {

void print_header(int depth, int score, long searched_nodes) {
    // On the opponent's time the search scores the opponent's position; the interface shows
    // every score from the engine's side. An analysis has no side and keeps the mover's view.
    const long shown = protocol_score(pondering && !analyze_mode ? -score : score);
    std::printf("%2d %7ld %5ld %8ld  ", depth, shown, static_cast<long>(centis_between(read_clock(), search_start)),
                searched_nodes);
}

void print_header(int score) { print_header(iteration_depth, score, static_cast<long>(nodes)); }

// Appends a whole piece of text or nothing: a line that would pass the buffer is cut at a
// move, never inside one. Returns false once the text is full.
bool append(char* text, int size, const char* a, const char* b = "", const char* c = "") {
    size_t used = std::strlen(text);
    size_t need = std::strlen(a) + std::strlen(b) + std::strlen(c);
    if (used + need > static_cast<size_t>(size - 1)) return false;
    std::strcat(text, a);
    std::strcat(text, b);
    std::strcat(text, c);
    return true;
}

// The list the search would have stored an index into: in losers the captures alone when one
// of them is legal, since captures are compulsory there.
int generate_as_search(Move* list) {
    if (variant == LOSERS) {
        int captures = 0;
        return generate_losers_moves(list, side_in_check(), &captures);
    }
    generate_moves(list);
    return gen_count;
}

// The table's move for the current position, made on the board when it is legal; its SAN
// goes into `san`. Returns its index in `list`, or -1 with nothing made.
int make_table_move(Move* list, char* san) {
    int score = 0, move = 500, threat = 0, try_null = 0;
    if (tt_probe(0, 0, &score, &move, &threat, &try_null) == 4) return -1;
    int count = generate_as_search(list);
    if (move < 0 || move >= count) return -1;
    move_to_san(san, list[move]);
    make_move(list, move);
    if (!move_was_legal(list, move, 1)) {
        unmake_move(list, move);
        return -1;
    }
    return move;
}

// One table move, made, appended as "<SAN> " and followed by extend_pv_from_table (count);
// then taken back.
void table_move_then(int count, char* text) {
    if (ply >= MAX_PLY - 2) return;
    Move list[MOVE_LIST_SIZE];
    char san[16];
    int index = make_table_move(list, san);
    if (index < 0) return;
    if (append(text, PV_TEXT_SIZE, "<", san, "> ")) extend_pv_from_table(count, text);
    unmake_move(list, index);
}

// A principal-variation move stands on the board while the root search prints from inside
// its move: a normal move leaves its from square empty, a drop fills its target square.
bool looks_made(const Move& m) {
    if (is_null_move(m)) return false;
    return m.from ? board[m.from] == EMPTY : board[m.target] != EMPTY;
}

// Plays row 1 of the principal variation, printing each SAN or writing it into `text` (when
// given; `full` tells whether a move found no room there, which ends the walk); returns how
// many moves were made.
int play_pv(bool print, char* text, bool* full) {
    int made = 0;
    char san[16];
    // The bound keeps room on the undo stack for the table moves that follow.
    for (int column = 1; column < pv_length[1] && ply < MAX_PLY - 10; ++column) {
        const Move& m = pv[1][column];
        if (is_null_move(m)) break;
        move_to_san(san, m);
        if (print) std::printf("%s ", san);
        if (text && !append(text, PV_TEXT_SIZE, san, " ")) {
            *full = true;
            break;
        }
        make_move(pv[1], column);
        ++made;
    }
    return made;
}

void take_back_pv(int made) {
    for (int column = made; column >= 1; --column) unmake_move(pv[1], column);
}

void print_one_move_line(int score, const Move& move, const char* mark) {
    print_header(score);
    last_line_move = move;
    Move root[1] = {move};
    char san[16];
    unmake_move(root, 0);
    move_to_san(san, root[0]);
    make_move(root, 0);
    std::printf("%s %s\n", san, mark);
}

// Status request: the time, the nodes and where the root loop stands.
void print_status_line() {
    int centis = centis_between(read_clock(), search_start);
    if (xboard_mode == 2)
        std::printf("stat01: %ld %ld %d %d %d %s\n", static_cast<long>(centis), static_cast<long>(nodes),
                    iteration_depth, root_moves_left, root_move_total, current_root_move_text);
    else
        std::printf("stat01: %ld %ld %d %d %d\n", static_cast<long>(centis), static_cast<long>(nodes),
                    iteration_depth, root_moves_left, root_move_total);
}

}  // namespace

void extend_pv_from_table(int count, char* text) {
    if (count - 1 <= 0) return;
    table_move_then(count - 1, text);
}

void print_pv_line(int score) {
    print_header(score);
    Move root[1] = {pv[1][1]};
    last_line_move = pv_length[1] > 1 ? root[0] : Move{};
    bool root_taken_back = pv_length[1] > 1 && looks_made(root[0]);
    if (root_taken_back) unmake_move(root, 0);

    int made = play_pv(true, nullptr, nullptr);
    char text[PV_TEXT_SIZE] = "";
    table_move_then(6, text);
    std::printf("%s", text);
    take_back_pv(made);

    if (root_taken_back) make_move(root, 0);
    std::printf("\n");
}

void build_pv_text(char* buffer) {
    buffer[0] = '\0';
    bool full = false;
    int made = play_pv(false, buffer, &full);
    if (!full) table_move_then(6, buffer);
    take_back_pv(made);
}

void print_fail_high(int score, const Move& move) { print_one_move_line(score, move, "!"); }
void print_fail_high_confirmed(int score, const Move& move) { print_one_move_line(score, move, "!!"); }
void print_fail_low(int score, const Move& move) { print_one_move_line(score, move, "??"); }

void print_move_line(int depth, int score, long searched_nodes, const Move& move) {
    print_header(depth, score, searched_nodes);
    char san[16];
    move_to_san(san, move);
    std::printf("%s\n", san);
    last_line_move = move;
}

int poll_input() {
    // At the console the engine's own search runs undisturbed; an analysis, which has no
    // time limit, still stops for a typed line so that it can be left.
    if (xboard_mode == 0 && !(pondering && analyze_mode)) return 0;
    if (!input_ready()) return 0;
    int c = input_getc();
    if (c == '?') return 1;
    if (c == '.') {
        // The whole status line is taken, so a CR before the line end leaves nothing behind.
        while ((c = input_getc()) != EOF && c != '\n') {}
        print_status_line();
        return 0;
    }
    if (c != EOF) input_ungetc(c);
    if (pondering) return 1;
    return variant == CRAZYHOUSE || variant == BUGHOUSE ? 0 : 1;
}

}  // namespace tavik
