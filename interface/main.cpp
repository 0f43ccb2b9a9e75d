/*
 * Handles the arguments, which may end the run, before starting the engine.
 */
#include "interface/interface.h"

int main(int argc, char** argv) {
    int status = tavik::read_command_line(argc, argv);
    if (status >= 0) return status;
    tavik::startup();
    tavik::main_loop();
    return 0;
}
