// Suicide endgame tables: every position with two or three pieces, valued exactly.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/position.h"

namespace tavik {

// ---- Values, seen from the side to move: 0 draw; 126, 124, ... a win, one move pair
// longer per step of 2; -127, -125, ... a loss; EGTB_UNKNOWN when no table applies.
inline constexpr int EGTB_UNKNOWN = -128;

inline constexpr int EGTB_PAIR_BYTES = 4096;                     // one two-piece table
inline constexpr int EGTB_PAIR_TABLES = 21;
inline constexpr int EGTB_TWO_PIECE_BYTES = EGTB_PAIR_BYTES * EGTB_PAIR_TABLES;  // 86016
inline constexpr int EGTB_TRIPLE_BYTES = 262144;                 // one three-piece file
inline constexpr int EGTB_TRIPLE_BLOCK = 4096;                   // files move in 64 blocks
inline constexpr int EGTB_CACHE_SLOTS = 8;
inline constexpr int EGTB_TABLE_FILES = 127;                     // 2pieces.bin and 126 triples
inline constexpr int EGTB_FOLDER_SIZE = 256;
inline constexpr int EGTB_FILE_NAME_SIZE = EGTB_FOLDER_SIZE + 16;  // the folder and "/2pieces.bin"

// ---- Square numbers 0..63 (a1 0, h1 7, h8 63) and their maps.
constexpr int egtb_square_of(int mailbox) { return (mailbox - 26) / 12 * 8 + (mailbox - 26) % 12; }
constexpr int egtb_mailbox_of(int n) { return 26 + 12 * (n / 8) + n % 8; }
constexpr int egtb_mirror(int n) { return (n & ~7) | (7 - (n & 7)); }   // file f -> 7 - f
constexpr int egtb_rotate(int n) { return 63 - n; }                     // half a turn

// 4 * (rank - 1) + (file - 1) on files a..d, -1 on files e..h.
inline constexpr auto fold32 = [] {
    std::array<int, 64> t{};
    for (int n = 0; n < 64; ++n) t[n] = (n & 7) < 4 ? 4 * (n >> 3) + (n & 7) : -1;
    return t;
}();

// Piece type by code: pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5, none 6.
inline constexpr int piece_type_of[14] = {6, 0, 0, 1, 1, 5, 5, 3, 3, 4, 4, 2, 2, 6};

// pair_table[a][b]: number of the two-piece table of types a <= b, -1 when a > b.
inline constexpr auto pair_table = [] {
    std::array<std::array<int, 6>, 6> t{};
    int next = 0;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) t[a][b] = b >= a ? next++ : -1;
    return t;
}();

// A three-piece composition: the lone piece's type, then the pair's.
constexpr int egtb_triple_key(int lone_type, int second_type, int third_type) {
    return lone_type * 64 + second_type * 8 + third_type;
}

// ---- State.
// Where the tables are read and written: stb in the working folder unless a GUI names
// another with egtpath.
inline char egtb_folder[EGTB_FOLDER_SIZE] = "stb";
inline int egtb_available = 0;          // the two-piece tables are loaded; the searches probe
inline int egtb_two_piece_loaded = 0;   // the two-piece memory holds tables (file or build)
inline int8_t egtb_two_piece[EGTB_TWO_PIECE_BYTES];   // 21 tables, table t at 4096 * t

// Least-recently-used cache of three-piece tables.
inline int8_t egtb_cache[EGTB_CACHE_SLOTS][EGTB_TRIPLE_BYTES];
inline int egtb_cache_key[EGTB_CACHE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};   // -1 = empty
inline int64_t egtb_cache_stamp[EGTB_CACHE_SLOTS];
inline int64_t egtb_use_counter = 0;   // 64 bits: a long analysis must not wrap it

// Compositions whose file was damaged or unreadable: reported once, not opened again until
// a build writes new files. Indexed by egtb_triple_key.
inline uint8_t egtb_table_refused[6 * 64];

// The three-piece table being generated: probes of its composition read it directly.
inline int egtb_current_key = -1;
inline int8_t* egtb_current_table = nullptr;

// ---- Probing.
// Where the current position is stored: which table and which byte of it.
struct EgtbEntry {
    enum Kind { NONE, PAIR, TRIPLE };
    int kind;
    int key;       // three pieces: the composition, egtb_triple_key of the stored types
    int offset;    // into the two-piece memory, or into the composition's table
    int codes[3];  // three pieces: the lone, second and third piece as stored
};
int egtb_locate(int side, EgtbEntry* entry);   // 0 when no table covers the position
int egtb_value_at(const EgtbEntry& entry);     // its value, loading its table when needed
void egtb_triple_file_name(char* out, int lone_code, int second_code, int third_code);  // EGTB_FILE_NAME_SIZE bytes
void egtb_two_piece_file_name(char* out);                     // EGTB_FILE_NAME_SIZE bytes
int egtb_preload();          // loads stb/2pieces.bin; 1 when the tables can be used
// Reads the tables of another folder from now on; 0, with the old folder and tables kept,
// when the folder's name is too long or it holds no usable two-piece file.
int egtb_use_folder(const char* folder);
int egtb_probe(int side);    // side = white_on_move; -128..127 from the side to move's view
// Reads stb/<lone><second><third>.bin (piece codes) into a cache slot; 0 on failure.
int egtb_load_table(int lone_code, int second_code, int third_code, int slot);

// ---- Table files. A checksum file beside each table (stb/NNB.crc: eight hex digits of the
// CRC-32 of the table) is written by the build and checked when present.
enum EgtbFileStatus {
    EGTB_FILE_OK, EGTB_FILE_MISSING, EGTB_FILE_UNREADABLE, EGTB_FILE_SHORT, EGTB_FILE_LONG,
    EGTB_FILE_INVALID, EGTB_FILE_CHECKSUM
};
bool egtb_valid_value(int v);   // a value a finished table can hold
uint32_t egtb_checksum(const int8_t* data, size_t bytes);
// Reads a table of exactly `bytes` bytes into out; an EgtbFileStatus. On failure out may
// hold part of the file.
int egtb_read_file(const char* name, int8_t* out, int bytes);
int egtb_write_blocks(FILE* file, const int8_t* table, int bytes);   // 0 on any write error
// Saves a table and its checksum, replacing the old files only when both are whole; on
// failure prints "Error writing <name>" and returns 0.
int egtb_save_file(const char* name, const int8_t* table, int bytes);
// Makes stb/ when needed and tries a write there; 0 with the reason printed when it fails.
int egtb_stb_writable();

// ---- Generation: every table, in an order where each needs only tables made before it.
// Leaves the variant at suicide and an empty board; writes stb/ in the working directory.
// Stops at the first file it cannot save, since later tables would be built without it;
// says "All done." only when every file was saved. 1 when it was.
int egtb_build();
int egtb_build_two_piece();   // the 21 two-piece tables and stb/2pieces.bin; 1 when saved
// One three-piece table into buffer (262144 bytes) and its file; needs its captures' and
// promotions' tables. type(second) <= type(third), as the probe stores them.
// 1 when the file was saved.
int egtb_build_triple(int lone_code, int second_code, int third_code, int8_t* buffer);
// One table; the pair's table must be its place in egtb_two_piece, which probes read.
void egtb_generate_pair(int white_code, int black_code, int8_t* table);
void egtb_generate_triple(int lone_code, int second_code, int third_code, int8_t* table);
int egtb_mover_value();      // after make_move: the new position's value for the mover

}  // namespace tavik
