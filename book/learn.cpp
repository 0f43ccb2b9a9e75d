// Position learning files: a ring of search results per variant group, kept across games.
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
void read_header(int fd, int* count, int* last_slot) {
    unsigned char header[LEARN_HEADER_SIZE] = {};
    *count = *last_slot = 0;
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return;
    const int c = static_cast<int32_t>(get32(header));
    const int s = static_cast<int32_t>(get32(header + 4));
    *count = c < 0 ? 0 : c > LEARN_FULL_COUNT ? LEARN_FULL_COUNT : c;
    *last_slot = s < 0 || s > LEARN_SLOTS ? 0 : s;
}

long slot_offset(int slot) { return LEARN_HEADER_SIZE + static_cast<long>(slot - 1) * LEARN_RECORD_SIZE; }

// A write cut short is taken up again, so that a full disk or the file size limit shows as
// the error of the next attempt.
bool write_all(int fd, const unsigned char* bytes, size_t size, long offset) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, bytes + done, size - done, offset + static_cast<long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Engines started in one folder share the file: a store holds it alone from reading the
// header to writing it back, a load keeps stores out while it reads.
bool lock_learn_file(int fd, int how) {
    for (int tries = 1;; ++tries) {
        if (flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (tries == FILE_LOCK_TRIES) return false;
        usleep(FILE_LOCK_PAUSE_US);
    }
}

// Only the first trouble with a file is reported: a full disk would otherwise print a line
// after every search.
bool first_trouble(int index) {
    if (learn_trouble_reported[index]) return false;
    learn_trouble_reported[index] = 1;
    return true;
}

void report_write_failure(int index) {
    if (first_trouble(index))
        std::printf("Error (learning file write failed): %s: %s\n", learn_file_name(index), std::strerror(errno));
}

void report_held(int index) {
    if (first_trouble(index)) std::printf("Error (learning file held by another process): %s\n", learn_file_name(index));
}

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
    const int index = learn_file_index();
    FILE* f = learn_file[index];
    if (!f) return;
    const int fd = fileno(f);
    if (!lock_learn_file(fd, LOCK_EX)) return report_held(index);

    int count, last_slot;
    read_header(fd, &count, &last_slot);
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

    // Written past the process's buffers at once, so that a record survives the program being
    // killed right after the store; the header counts the record only once it is there.
    if (!write_all(fd, record, sizeof record, slot_offset(slot)) || !write_all(fd, header, sizeof header, 0))
        report_write_failure(index);
    flock(fd, LOCK_UN);
}

void learn_load() {
    const int index = learn_file_index();
    FILE* f = learn_file[index];
    if (!f) return;
    const int fd = fileno(f);
    if (!lock_learn_file(fd, LOCK_SH)) return report_held(index);
    int count, last_slot;
    read_header(fd, &count, &last_slot);
    const int records = count < LEARN_SLOTS ? count : LEARN_SLOTS;
    constexpr int kChunk = 256;   // records read at once
    unsigned char chunk[kChunk * LEARN_RECORD_SIZE];
    long offset = LEARN_HEADER_SIZE;
    for (int done = 0; done < records;) {
        const int want = records - done < kChunk ? records - done : kChunk;
        const ssize_t got = pread(fd, chunk, static_cast<size_t>(want) * LEARN_RECORD_SIZE, offset);
        const int whole = got > 0 ? static_cast<int>(got / LEARN_RECORD_SIZE) : 0;
        for (int i = 0; i < whole; ++i) {
            const unsigned char* r = chunk + i * LEARN_RECORD_SIZE;
            int depth = r[0] & 127;
            if (depth >= 64) depth -= 128;
            tt_store_learned(static_cast<int32_t>(get32(r + 16)), get32(r + 8), get32(r + 12), r[0] >> 7, r[4], depth);
        }
        if (whole < want) break;   // a file cut short ends here
        done += whole;
        offset += static_cast<long>(whole) * LEARN_RECORD_SIZE;
    }
    flock(fd, LOCK_UN);
}

}  // namespace tavik
