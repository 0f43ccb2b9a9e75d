// Suicide endgame table files as a damaged disk leaves them: stb/2pieces.bin and one
// three-piece file, each of the right size, a little off, or short, filled from the input.
// Positions that read them are then probed and searched.
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/position.h"
#include "egtb/egtb.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"
#include "search/search.h"

namespace {

// A file of the given kind of size whose bytes repeat the pattern (zeros without one): the
// right size, a few bytes short or long, or just the pattern. One buffer serves every input.
const std::vector<uint8_t>& make_file(uint8_t shape, size_t full_size, const uint8_t* pattern, size_t n) {
    static std::vector<uint8_t> bytes;
    size_t size;
    switch (shape % 6) {
        case 0: size = full_size; break;
        case 1: size = full_size - 1 - shape / 6; break;
        case 2: size = full_size + 1 + shape / 6; break;
        default: size = n; break;
    }
    bytes.assign(size, 0);
    if (n == 0 || size == 0) return bytes;
    // The pattern, then copies of all written so far: a few copies fill a quarter megabyte.
    size_t filled = n < size ? n : size;
    std::memcpy(bytes.data(), pattern, filled);
    while (filled < size) {
        size_t more = filled < size - filled ? filled : size - filled;
        std::memcpy(bytes.data() + filled, bytes.data(), more);
        filled += more;
    }
    return bytes;
}

// Two- and three-piece positions; the three-piece ones (from the third on) name the file
// written from the input.
constexpr const char* kPositions[] = {
    "8/8/8/8/8/8/1p6/R7 w - - 0 1",     "8/8/8/3k4/8/8/8/4K3 b - - 0 1",
    "8/8/8/8/8/2n5/8/RB6 w - - 0 1",    "8/8/3q4/8/8/8/1P6/7N b - - 0 1",
    "8/8/8/8/4r3/8/4P3/7K w - - 0 1",   "6k1/8/8/8/8/8/P7/7R b - - 0 1",
};
constexpr int kFirstTriple = 2, kTriples = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    using namespace tavik;
    mkdir("stb", 0755);
    const uint8_t two_shape = data[0], triple_shape = data[1], which = data[2];
    const uint8_t* pattern = data + 3;
    const size_t n = size - 3;

    const std::vector<uint8_t>& two = make_file(two_shape, EGTB_TWO_PIECE_BYTES, pattern, n);
    if (two_shape % 7 == 6) fuzz::remove_file("stb/2pieces.bin");
    else fuzz::write_file("stb/2pieces.bin", two.data(), two.size());
    const char* searched = kPositions[kFirstTriple + which % kTriples];
    set_from_fen(searched);
    EgtbEntry entry;
    FUZZ_CHECK(egtb_locate(white_on_move, &entry) && entry.kind == EgtbEntry::TRIPLE);
    char name[16];
    egtb_triple_file_name(name, entry.codes[0], entry.codes[1], entry.codes[2]);
    const std::vector<uint8_t>& triple = make_file(triple_shape, EGTB_TRIPLE_BYTES, pattern, n);
    fuzz::write_file(name, triple.data(), triple.size());

    egtb_available = egtb_preload() ? 1 : 0;
    set_variant_from_line(which & 4 ? "variant giveaway" : "variant suicide");
    for (const char* fen : kPositions) {
        set_from_fen(fen);
        reset_game_record();
        const int value = egtb_probe(white_on_move);
        FUZZ_CHECK(value >= -128 && value <= 127);
    }
    // Now and then a search that reads the tables, from the position whose file was written.
    if ((which & 0x18) == 0x18) {
        set_from_fen(searched);
        reset_game_record();
        max_depth = 2;
        fixed_time = 100;
        find_best_move();
    }
    fuzz::remove_file(name);
    return 0;
}
