// A GUI's lines under the xboard protocol, after the GUI has announced itself.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run_session("xboard\nprotover 2\n", data, size);
    return 0;
}
