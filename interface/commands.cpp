// The command set: one fixed chain of tests, first match wins.
#include <cstdio>
#include <cstring>

#include "interface/interface.h"

namespace tavik {

void handle_command(char* line) {
    if (!std::strcmp(line, "quit")) end_program(0);
    if (!std::strcmp(line, "exit")) end_program(0);
    if (xboard_mode == 0) std::printf("Illegal move: %s\n", line);
}

}  // namespace tavik
