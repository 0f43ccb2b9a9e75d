// The configuration file tavik.rc as start-up reads it: sizes, switches, weights and tables.
#include <cmath>

#include "eval/eval.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare_process();
    fuzz::reset_process_state();
    fuzz::write_file("tavik.rc", data, size);
    try {
        tavik::read_config();
    } catch (const tavik::ProgramEnd&) {
        // Refusing to start (tables that cannot be had) is an answer too.
        return 0;
    }
    // Whatever the file said, the tables can be indexed and the weights are numbers.
    FUZZ_CHECK(tavik::tt_size >= 1 && tavik::ecache_size >= 1 && tavik::pn_node_pool >= 1);
    FUZZ_CHECK(std::isfinite(tavik::eval_scale));
    tavik::tt_free();
    tavik::ecache_free();
    return 0;
}
