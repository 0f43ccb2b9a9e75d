#include "interface/interface.h"

int main() {
    tavik::startup();
    tavik::main_loop();
    return 0;
}
