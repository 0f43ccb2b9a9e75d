// The main loop: think when it is the engine's turn, wait for a line, play it or obey it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "interface/interface.h"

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

void wait_for_input() {
    if (xboard_mode == 0) {
        if (board_display) show_board_to_opponent();
        if (!auto_mode) {
            std::printf("Tavik: ");
            read_line();
        }
        return;
    }
    if (!auto_mode) read_line();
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
    if (!std::strstr(input_line, "setboard"))
        for (char* c = input_line; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    handle_command(input_line);
}
}  // namespace

void main_loop() {
    for (;;) {
        wait_for_input();
        handle_line();
    }
}

}  // namespace tavik
