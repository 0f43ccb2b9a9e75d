// A UCI GUI's lines, after the uci command has switched the engine to UCI.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run_session("uci\n", data, size);
    return 0;
}
