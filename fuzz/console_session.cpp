// Lines typed at the console prompt: moves and commands, in any order.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run_session("", data, size);
    return 0;
}
