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

namespace {

// The bound itself is a mate too: the table and the proof search store a won or lost
// position whose distance they do not keep as exactly MATE_BOUND, the longest mate shown.
bool mate_scale(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }

}  // namespace

int protocol_score(int score) {
    if (!xboard_mode || !mate_scale(score)) return score;
    // The game ends at ply p (the root is ply 1) after p - 1 half-moves, p / 2 of them the
    // mover's: a mate in chess (p even), a win with the winner to move in suicide (p odd).
    if (score > 0) return XBOARD_MATE + (WIN_SCORE - score) / 2;
    return -XBOARD_MATE - (WIN_SCORE + score) / 2;
}

namespace {

// Mate scores count plies from the root; the info form counts moves, negative when mated.
void print_info_score(FILE* out, int score) {
    if (mate_scale(score)) {
        int plies = WIN_SCORE - (score > 0 ? score : -score) - 1;
        int moves = (plies + 1) / 2;
        std::fprintf(out, "score mate %d", score > 0 ? moves : -moves);
    } else {
        std::fprintf(out, "score cp %d", score);
    }
}

// The info form's numbers, up to the moves: depth, seldepth, score (with its bound), time,
// nodes and rate.
void print_info_header(FILE* out, int score, const char* bound) {
    long millis = millis_between(read_clock(), search_start);
    long rate = millis > 0 ? static_cast<long>(nodes * 1000.0 / millis) : 0;
    int sel = seldepth_reached > iteration_depth ? seldepth_reached : iteration_depth;
    std::fprintf(out, "info depth %d seldepth %d ", iteration_depth, sel);
    print_info_score(out, score);
    std::fprintf(out, "%s time %ld nodes %ld nps %ld", bound, millis, static_cast<long>(nodes), rate);
}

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

// How a line writes its moves: in SAN, table moves in angle brackets (the thinking lines of
// the console and xboard), or in coordinates alone (the info form), into a text of `size`.
struct MoveWriting {
    bool coordinates;
    int size;
};
constexpr MoveWriting SAN_LINE = {false, PV_TEXT_SIZE};

void write_move(char* out, const Move& m, const MoveWriting& w) {
    if (w.coordinates)
        move_to_coord(out, m);
    else
        move_to_san(out, m);
}

// The table's move for the current position, made on the board when it is legal; its text
// goes into `out`. Returns its index in `list`, or -1 with nothing made.
int make_table_move(Move* list, char* out, const MoveWriting& w) {
    int score = 0, move = 500, threat = 0, try_null = 0;
    if (tt_probe(0, 0, &score, &move, &threat, &try_null) == 4) return -1;
    int count = generate_as_search(list);
    if (move < 0 || move >= count) return -1;
    write_move(out, list[move], w);
    make_move(list, move);
    if (!move_was_legal(list, move, 1)) {
        unmake_move(list, move);
        return -1;
    }
    return move;
}

void extend_from_table(int count, char* text, const MoveWriting& w);

// One table move, made, appended ("<SAN> " or "e2e4 ") and followed by count - 1 more at the
// most; then taken back.
void table_move_then(int count, char* text, const MoveWriting& w) {
    if (ply >= MAX_PLY - 2) return;
    Move list[MOVE_LIST_SIZE];
    char move[16];
    int index = make_table_move(list, move, w);
    if (index < 0) return;
    const bool room = w.coordinates ? append(text, w.size, move, " ") : append(text, w.size, "<", move, "> ");
    if (room) extend_from_table(count, text, w);
    unmake_move(list, index);
}

void extend_from_table(int count, char* text, const MoveWriting& w) {
    if (count - 1 <= 0) return;
    table_move_then(count - 1, text, w);
}

// A principal-variation move stands on the board while the root search prints from inside
// its move: a normal move leaves its from square empty, a drop fills its target square.
bool looks_made(const Move& m) {
    if (is_null_move(m)) return false;
    return m.from ? board[m.from] == EMPTY : board[m.target] != EMPTY;
}

// Plays row 1 of the principal variation, printing each move or writing it into `text` (when
// given; `full` tells whether a move found no room there, which ends the walk); returns how
// many moves were made.
int play_pv(bool print, char* text, bool* full, const MoveWriting& w) {
    int made = 0;
    char move[16];
    // The bound keeps room on the undo stack for the table moves that follow.
    for (int column = 1; column < pv_length[1] && ply < MAX_PLY - 10; ++column) {
        const Move& m = pv[1][column];
        if (is_null_move(m)) break;
        write_move(move, m, w);
        if (print) std::printf("%s ", move);
        if (text && !append(text, w.size, move, " ")) {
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
    if (thinking_as_info) {
        // A fail high is a lower bound on the move's score, a fail low an upper one.
        char text[8];
        move_to_coord(text, move);
        FILE* out = thinking_stream();
        print_info_header(out, score, mark[1] == '?' ? " upperbound" : " lowerbound");
        std::fprintf(out, " pv %s\n", text);
        return;
    }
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

void extend_pv_from_table(int count, char* text) { extend_from_table(count, text, SAN_LINE); }

void pv_coordinates(char* buffer, int size) {
    buffer[0] = '\0';
    const MoveWriting coordinates = {true, size};
    Move root[1] = {pv[1][1]};
    // Only inside its move (ply 2) may the root search's root move stand on the board.
    bool root_taken_back = ply >= 2 && pv_length[1] > 1 && looks_made(root[0]);
    if (root_taken_back) unmake_move(root, 0);
    bool full = false;
    int made = play_pv(false, buffer, &full, coordinates);
    if (!full) table_move_then(6, buffer, coordinates);
    take_back_pv(made);
    if (root_taken_back) make_move(root, 0);
    size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == ' ') buffer[n - 1] = '\0';
}

void print_pv_line(int score) {
    if (thinking_as_info) {
        char text[PV_TEXT_SIZE * 2];
        pv_coordinates(text, sizeof text);
        FILE* out = thinking_stream();
        print_info_header(out, score, "");
        std::fprintf(out, " pv %s\n", text);
        return;
    }
    print_header(score);
    Move root[1] = {pv[1][1]};
    last_line_move = pv_length[1] > 1 ? root[0] : Move{};
    bool root_taken_back = pv_length[1] > 1 && looks_made(root[0]);
    if (root_taken_back) unmake_move(root, 0);

    int made = play_pv(true, nullptr, nullptr, SAN_LINE);
    char text[PV_TEXT_SIZE] = "";
    table_move_then(6, text, SAN_LINE);
    std::printf("%s", text);
    take_back_pv(made);

    if (root_taken_back) make_move(root, 0);
    std::printf("\n");
}

void build_pv_text(char* buffer) {
    buffer[0] = '\0';
    bool full = false;
    int made = play_pv(false, buffer, &full, SAN_LINE);
    if (!full) table_move_then(6, buffer, SAN_LINE);
    take_back_pv(made);
}

void print_fail_high(int score, const Move& move) { print_one_move_line(score, move, "!"); }
void print_fail_high_confirmed(int score, const Move& move) { print_one_move_line(score, move, "!!"); }
void print_fail_low(int score, const Move& move) { print_one_move_line(score, move, "??"); }

namespace {

// A face that speaks in whole lines: the lines it named are answered or obeyed here, any other
// line stops the search and is left whole for the face to read.
int poll_whole_line() {
    if (!input_ready()) return 0;
    static char line[INPUT_LINE_SIZE * 64];
    const int length = read_input_line(line, sizeof line);
    if (length < 0) return 1;
    // A line cut short here would be read later as if it were whole.
    if (length >= static_cast<int>(sizeof line)) {
        std::printf("Ignored a line of %d characters; at most %d are read\n", length, static_cast<int>(sizeof line) - 1);
        return 0;
    }
    for (int k = 0; k < poll_line_count; ++k) {
        const PollLine& p = poll_lines[k];
        if (std::strcmp(line, p.text) != 0) continue;
        switch (p.action) {
            case POLL_REPLY:
                std::fprintf(thinking_stream(), "%s\n", p.reply);
                return 0;
            case POLL_CLOCK_STARTS:
                if (clock_waits) start_move_clock();
                return 0;
            default:
                poll_stopped = 1;
                return 1;
        }
    }
    input_unread_line(line);
    return 1;
}

}  // namespace

void print_move_line(int depth, int score, long searched_nodes, const Move& move) {
    print_header(depth, score, searched_nodes);
    char san[16];
    move_to_san(san, move);
    std::printf("%s\n", san);
    last_line_move = move;
}

int poll_input() {
    if (poll_lines) return poll_whole_line();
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
