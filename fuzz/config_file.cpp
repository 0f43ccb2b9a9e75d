// The configuration file tavik.rc as start-up reads it: sizes, switches, weights and tables.
#include <cmath>

#include "eval/eval.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

// Tables of up to half the memory are allowed, and mapping gigabytes under the address checks
// takes longer than a thousand files: here an allocation above 64 MB fails at once instead,
// which also walks the engine's out-of-memory path. Reading the file touches no table, so the
// heap's red zones are left out: poisoning megabytes of them on every input would cost ten
// times the reading, while the checks on the settings' own arrays (globals) and leaks stay.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64:poison_heap=0:quarantine_size_mb=0";
}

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
