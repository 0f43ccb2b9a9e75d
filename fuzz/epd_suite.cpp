// EPD test suites: the input is the suite file, run by the test command of a console session
// (each position searched one ply deep, its move judged against the suite's operations).
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare_process();
    fuzz::write_file("suite.epd", data, size);
    fuzz::run_session("test\nsuite.epd\n1\n", nullptr, 0);
    return 0;
}
