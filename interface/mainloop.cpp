// The main loop: think when it is the engine's turn, wait for a line, play it or obey it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {
char input_line[INPUT_LINE_SIZE];

// Reads one line into input_line; the end of input ends the program as quit does.
void read_line() {
    for (;;) {
        int length = read_input_line(input_line, INPUT_LINE_SIZE);
        if (length < 0) end_program(0);
        if (length < INPUT_LINE_SIZE) return;
        std::printf("Error (line too long): ignored a line of %d characters; at most %d are read\n",
                    length, INPUT_LINE_SIZE - 1);
    }
}

void show_board_to_opponent() {
    std::printf("\n");
    show_board(stdout, 1 - engine_white);
}

bool engine_thinks() {
    return !edit_mode && (white_on_move == engine_white || auto_mode) && !force_mode && !must_sit &&
           game_result == RESULT_NONE;
}

void print_result_line() {
    switch (game_result) {
        case RESULT_BLACK_MATES: std::printf("0-1 {Black Mates}\n"); break;
        case RESULT_WHITE_MATES: std::printf("1-0 {White Mates}\n"); break;
        case RESULT_FIFTY_MOVES: std::printf("1/2-1/2 {Fifty move rule}\n"); break;
        case RESULT_REPETITION: std::printf("1/2-1/2 {3 fold repetition}\n"); break;
        default: std::printf("1/2-1/2 {Draw}\n"); break;
    }
    auto_mode = 0;
}

void announce_move(const Move& m, const char* text) {
    if (is_null_move(m)) return;
    if (xboard_mode)
        std::printf("move %s\n", text);
    else
        std::printf("\n%s\n", text);
}

bool ends_by_board() { return variant == SUICIDE || variant == LOSERS; }

// A game already decided by the search is announced instead of played; only a mate by the
// side to move itself is played first. In suicide and losers a result known before the move
// is the board's own end, or the engine's admission that every move loses at once.
bool move_is_played(const Move& m) {
    if (game_result == RESULT_NONE) return true;
    if (is_null_move(m) || ends_by_board()) return false;
    return game_result == (white_on_move ? RESULT_WHITE_MATES : RESULT_BLACK_MATES);
}

// The interface has ended the game or taken the engine off it while the engine searched: the
// search must send neither a move nor a claim.
bool turn_called_off() {
    char line[INPUT_LINE_SIZE];
    return xboard_mode && peek_input_line(line, INPUT_LINE_SIZE) >= 0 && ends_engine_turn(line);
}

void engine_turn() {
    // A game over on the board is claimed at once; in suicide and losers only the board ends it.
    if (ends_by_board()) {
        game_result = board_result();
        if (game_result != RESULT_NONE) return print_result_line();
    }
    // A line waiting already was sent to follow the move; one that arrives during the search
    // can call the move off.
    const bool line_was_waiting = input_ready();
    Move m = timed_search();
    if (!line_was_waiting && turn_called_off()) return;

    // A sit holds the move back unless a go is still in force.
    if (must_sit && sit_override <= 0) return;
    if (!move_is_played(m)) return print_result_line();
    // A search stopped before it finished any root move has nothing to play; the line that
    // stopped it is read next. Auto play reads no line and would only search again: it ends.
    if (is_null_move(m) && game_result == RESULT_NONE) {
        auto_mode = 0;
        return;
    }

    char text[8];
    move_to_coord(text, m);
    if (!record_game_move(m)) {
        auto_mode = 0;   // a full record refuses every move: auto play would search forever
        return;
    }
    if (sit_override > 0) --sit_override;
    if (is_draw_by_repetition())
        game_result = RESULT_REPETITION;
    else if (halfmove_clock > 100)
        game_result = RESULT_FIFTY_MOVES;
    root_side_black = !root_side_black;
    rebuild_piece_list();
    // A move that ends a suicide or losers game on the board is claimed after it is played.
    if (game_result == RESULT_NONE && ends_by_board()) game_result = board_result();
    append_opening_line(text);
    print_statistics();
    announce_move(m, text);
    if (game_result != RESULT_NONE) return print_result_line();
    if (xboard_mode && variant == BUGHOUSE && !is_null_move(m)) drop_mate_watch();
}

bool ponders() {
    if (game_result != RESULT_NONE) return false;
    return must_sit || (ponder_enabled && !edit_mode && !force_mode && game_ply != 0) || analyze_mode;
}

void wait_for_input() {
    // Auto play that cannot move (force or edit mode, a finished game, a held move) would
    // handle its own line forever without reading another: it ends here instead.
    if (auto_mode && !engine_thinks()) auto_mode = 0;
    if (xboard_mode == 0) {
        if (board_display) show_board_to_opponent();
        if (!auto_mode) {
            std::printf("Tavik: ");
            read_line();
        }
        return;
    }
    if (auto_mode) return;
    if (ponders()) {
        pondering = 1;
        find_best_move();
        pondering = 0;
        ply = 0;
    }
    read_line();
}

// The opponent's move: played when legal, otherwise reported in either mode.
void play_opponent_move() {
    Move m;
    if (!parse_user_move(input_line, &m)) {
        std::printf("Illegal move: %s\n", input_line);
        return;
    }
    if (!record_game_move(m)) return;
    rebuild_piece_list();
    root_side_black = !root_side_black;
    append_opening_line(input_line);
    if (board_display) show_board_to_opponent();
}

void handle_line() {
    if (!edit_mode && looks_like_move(input_line)) return play_opponent_move();
    // A FEN keeps its case, and so does the folder egtpath names.
    if (!std::strstr(input_line, "setboard") && std::strncmp(input_line, "egtpath", 7) != 0)
        for (char* c = input_line; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    handle_command(input_line);
}
}  // namespace

Move timed_search() {
    pondering = 0;
    ClockReading started = read_clock();
    Move m = find_best_move();
    last_search_millis = millis_between(read_clock(), started);
    last_search_nodes = nodes;
    ply = 0;
    return m;
}

void main_loop() {
    for (;;) {
        if (uci_mode) {
            uci_turn();
            continue;
        }
        if (engine_thinks()) engine_turn();
        wait_for_input();
        handle_line();
    }
}

}  // namespace tavik
