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

void wait_for_input() {
    if (xboard_mode == 0) {
        if (!auto_mode) {
            std::printf("Tavik: ");
            read_line();
        }
        return;
    }
    if (!auto_mode) read_line();
}

void handle_line() {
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
