// Position learning files: a ring of search results per variant group, kept across games.
#include <cstdio>

#include "book/book.h"
#include "core/position.h"
#include "search/search.h"

namespace tavik {

namespace {

void put32(unsigned char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t get32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Count and last slot; a header that cannot be read counts as two zeros, and values no store
// could have written are brought back into range so that a damaged file is never written
// outside its ring.
void read_header(FILE* f, int* count, int* last_slot) {
    unsigned char header[LEARN_HEADER_SIZE] = {};
    *count = *last_slot = 0;
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, f) != sizeof header) return;
    const int c = static_cast<int32_t>(get32(header));
    const int s = static_cast<int32_t>(get32(header + 4));
    *count = c < 0 ? 0 : c > LEARN_FULL_COUNT ? LEARN_FULL_COUNT : c;
    *last_slot = s < 0 || s > LEARN_SLOTS ? 0 : s;
}

long slot_offset(int slot) { return LEARN_HEADER_SIZE + static_cast<long>(slot - 1) * LEARN_RECORD_SIZE; }

}  // namespace

const char* learn_file_name(int index) {
    static const char* const kNames[4] = {"standard.lrn", "bug.lrn", "suicide.lrn", "losers.lrn"};
    return index >= 0 && index < 4 ? kNames[index] : kNames[0];
}

int learn_file_index() {
    switch (variant) {
        case CRAZYHOUSE: case BUGHOUSE: return 1;
        case SUICIDE: return 2;
        case LOSERS: return 3;
        default: return 0;
    }
}

void learn_store(int score, int best, int depth) {
    std::printf("Learning score: %d  best: %d  depth:%d  hash: %X\n", score, best, depth, position_key);
    FILE* f = learn_file[learn_file_index()];
    if (!f) return;

    int count, last_slot;
    read_header(f, &count, &last_slot);
    if (count < LEARN_FULL_COUNT) ++count;
    int slot = last_slot + 1;
    if (slot == LEARN_FULL_COUNT) slot = 1;

    unsigned char header[LEARN_HEADER_SIZE];
    put32(header, static_cast<uint32_t>(count));
    put32(header + 4, static_cast<uint32_t>(slot));
    unsigned char record[LEARN_RECORD_SIZE] = {};
    record[0] = static_cast<unsigned char>((depth & 127) | (white_on_move ? 0 : 128));
    record[4] = static_cast<unsigned char>(best & 255);
    put32(record + 8, position_key);
    put32(record + 12, holding_key);
    put32(record + 16, static_cast<uint32_t>(score));

    // Written at once: a record must survive the program being killed right after the store.
    if (std::fseek(f, 0, SEEK_SET) == 0) std::fwrite(header, 1, sizeof header, f);
    if (std::fseek(f, slot_offset(slot), SEEK_SET) == 0) std::fwrite(record, 1, sizeof record, f);
    std::fflush(f);
}

void learn_load() {
    FILE* f = learn_file[learn_file_index()];
    if (!f) return;
    int count, last_slot;
    read_header(f, &count, &last_slot);
    const int records = count < LEARN_SLOTS ? count : LEARN_SLOTS;
    if (std::fseek(f, LEARN_HEADER_SIZE, SEEK_SET) != 0) return;
    for (int i = 0; i < records; ++i) {
        unsigned char r[LEARN_RECORD_SIZE];
        if (std::fread(r, 1, sizeof r, f) != sizeof r) break;   // a file cut short ends here
        int depth = r[0] & 127;
        if (depth >= 64) depth -= 128;
        tt_store_learned(static_cast<int32_t>(get32(r + 16)), get32(r + 8), get32(r + 12), r[0] >> 7, r[4], depth);
    }
}

}  // namespace tavik
