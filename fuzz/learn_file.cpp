// Position learning files as a damaged disk leaves them: the input is the file of the variant
// the first byte picks. It is loaded into the table, stored to and loaded again.
#include <sys/stat.h>

#include "book/book.h"
#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"
#include "search/search.h"

namespace {
long file_size(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    using namespace tavik;
    static bool tables = false;
    if (!tables) {
        tables = true;
        tt_size = 1024;
        tt_alloc();
    }
    tt_clear();
    fuzz::choose_variant(data[0]);
    reset_position();
    compute_keys();
    const int index = learn_file_index();
    const char* name = learn_file_name(index);
    fuzz::write_file(name, data + 1, size - 1);
    learn_file[index] = std::fopen(name, "rb+");
    FUZZ_CHECK(learn_file[index] != nullptr);
    learn_load();
    // However damaged the header, a store stays inside the ring of records.
    for (int k = 0; k < 3; ++k) learn_store(100 * k - 150, k, data[0] & 63);
    learn_load();
    std::fclose(learn_file[index]);
    learn_file[index] = nullptr;
    const long ring_end = LEARN_HEADER_SIZE + static_cast<long>(LEARN_SLOTS) * LEARN_RECORD_SIZE;
    const long before = static_cast<long>(size - 1);
    FUZZ_CHECK(file_size(name) <= (before > ring_end ? before : ring_end));
    return 0;
}
