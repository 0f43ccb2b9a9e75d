// BinBook records as a damaged or hostile book holds them: the input lists records of the
// positions after each legal first move (and raw keys), with values of any length. The book
// is then probed and learns from a result.
#include <cstdio>
#include <vector>

#include "book/binbook_db.h"
#include "book/book.h"
#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"

namespace {
// The keys of the positions after each legal move of the current position.
std::vector<uint32_t> child_keys() {
    using namespace tavik;
    std::vector<uint32_t> keys;
    Move list[MOVE_LIST_SIZE];
    const int in_check = side_in_check();
    generate_moves(list);
    const int count = gen_count;
    for (int i = 0; i < count; ++i) {
        make_move(list, i);
        if (move_was_legal(list, i, in_check)) keys.push_back(binbook_key());
        unmake_move(list, i);
    }
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    using namespace tavik;
    fuzz::choose_variant(data[0]);
    reset_position();
    compute_keys();
    reset_game_record();
    const std::vector<uint32_t> keys = child_keys();
    FUZZ_CHECK(!keys.empty());

    GDBM_FILE db = open_binbook(binbook_name(), GDBM_NEWDB);
    FUZZ_CHECK(db != nullptr);
    // Each record: a selector byte (a child position, or with its top bit a raw key from the
    // next four bytes), a length byte, then that many value bytes (a sound value has 8).
    size_t p = 2;
    while (p + 2 <= size) {
        const uint8_t selector = data[p++];
        uint32_t key = keys[selector % keys.size()];
        if ((selector & 0x80) && p + 4 <= size) {
            key = uint32_t(data[p]) | uint32_t(data[p + 1]) << 8 | uint32_t(data[p + 2]) << 16 | uint32_t(data[p + 3]) << 24;
            p += 4;
        }
        size_t length = p < size ? data[p++] % 17 : 0;
        if (length > size - p) length = size - p;
        datum k{reinterpret_cast<char*>(&key), 4};
        datum v{const_cast<char*>(reinterpret_cast<const char*>(data + p)), static_cast<int>(length)};
        gdbm_store(db, k, v, GDBM_REPLACE);
        p += length;
    }
    gdbm_close(db);

    Move m = binbook_move();
    if (!is_null_move(m)) {
        char text[16];
        move_to_coord(text, m);
        Move legal;
        FUZZ_CHECK(parse_user_move(text, &legal));
    }
    binbook_learn(data[1] % 3);
    FUZZ_CHECK(position_ok());
    return 0;
}
