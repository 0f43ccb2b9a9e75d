// The BinBook's records in their gdbm file, shared by the builder, the probe and learning.
#pragma once

#include <gdbm.h>

#include <cstdint>
#include <cstdio>

namespace tavik {

inline constexpr int BINBOOK_BLOCK_SIZE = 16384;

// The value of a record: 8 bytes, little-endian.
struct BookEntry {
    uint32_t played;   // occurrences while building
    int32_t learned;   // learned score, 0 when built
};

// The key of the current position: position_key, with bit 0 flipped when Black is to move.
uint32_t binbook_key();

// gdbm_open failed because another process has the file open in a conflicting mode.
bool binbook_held_elsewhere();
// Opens `name` with the given gdbm flags, waiting a little while another process holds it.
// The callers report a file that exists but is no gdbm database with a message of its own,
// so that a damaged book is not mistaken for a missing one.
GDBM_FILE open_binbook(const char* name, int flags, int mode = 0664);
bool fetch_book_entry(GDBM_FILE db, uint32_t key, BookEntry* entry);
bool fetch_book_value(GDBM_FILE db, datum key, BookEntry* entry);   // key as gdbm holds it
// gdbm_store's result: 0 stored, 1 the key exists (GDBM_INSERT), -1 failed.
int store_book_entry(GDBM_FILE db, uint32_t key, const BookEntry& entry, int flag);

// ---- Building, in the pieces the book command runs.
inline constexpr int PGN_TOKEN_SIZE = 256;   // move text kept of one token, with its zero
inline constexpr int BOOK_PLIES = 40;        // half-moves of each game that are counted

struct BuildTally {
    long games = 0;         // games started
    long positions = 0;     // positions counted, KeyCache and records together
    bool write_failed = false;
};

// Reads every game of `pgn` from the current variant's initial position and counts the
// positions of its first 40 half-moves: in `keycache` (of `keycache_size` bytes) until a
// bucket has been hit twice, then in `db`. Stops at the first failed write.
BuildTally count_pgn_games(std::FILE* pgn, GDBM_FILE db, unsigned char* keycache,
                           uint64_t keycache_size);
// Deletes every record played fewer than 3 times, pass after pass until a pass deletes
// nothing; returns the records left, or -1 when a deletion failed.
long weed_binbook(GDBM_FILE db);

}  // namespace tavik
