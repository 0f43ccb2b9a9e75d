// Loading the suicide tables and finding the entry of the current position.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "egtb/egtb.h"

namespace tavik {

namespace {

constexpr int kTwoPieceKilobytes = EGTB_TWO_PIECE_BYTES / 1024;
constexpr int kCacheKilobytes = EGTB_CACHE_SLOTS * EGTB_TRIPLE_BYTES / 1024;

bool is_pawn(int code) { return code == WP || code == BP; }

// The tables know nothing of en passant: a position where the side to move may take
// en passant is not the position the table stores.
bool en_passant_possible(int side) {
    if (ep_target < FIRST_SQUARE || ep_target > LAST_SQUARE) return false;
    if (side) return board[ep_target - 13] == WP || board[ep_target - 11] == WP;
    return board[ep_target + 13] == BP || board[ep_target + 11] == BP;
}

// Nor of castling, which giveaway allows: a king and rook that have never moved.
bool castling_possible() {
    if (variant != SUICIDE || giveaway_mode != GIVEAWAY) return false;
    auto can = [](int king, int king_sq, int rook, int rook_sq) {
        return board[king_sq] == king && board[rook_sq] == rook &&
               move_count_at[king_sq] == 0 && move_count_at[rook_sq] == 0;
    };
    return can(WK, E1, WR, H1) || can(WK, E1, WR, A1) || can(BK, E8, BR, H8) ||
           can(BK, E8, BR, A8);
}

const char* rule_prefix(int rule) { return rule == EGTB_GIVEAWAY ? "giveaway-" : ""; }

}  // namespace

void egtb_triple_file_name(char* out, int rule, int lone_code, int second_code, int third_code) {
    std::snprintf(out, EGTB_FILE_NAME_SIZE, "%s/%s%c%c%c.bin", egtb_folder, rule_prefix(rule),
                  PIECE_LETTERS[lone_code], PIECE_LETTERS[second_code], PIECE_LETTERS[third_code]);
}

void egtb_two_piece_file_name(char* out, int rule) {
    std::snprintf(out, EGTB_FILE_NAME_SIZE, "%s/%s2pieces.bin", egtb_folder, rule_prefix(rule));
}

namespace {

// One rule's two-piece file into its memory; 1 when it was read and accepted.
int preload_rule(int rule) {
    egtb_two_piece_loaded[rule] = 0;
    // Read aside first: a refused file must not overwrite tables already in memory.
    std::vector<int8_t> bytes(EGTB_TWO_PIECE_BYTES);
    char name[EGTB_FILE_NAME_SIZE];
    egtb_two_piece_file_name(name, rule);
    int status = egtb_read_file(name, bytes.data(), EGTB_TWO_PIECE_BYTES);
    const char* fault = nullptr;
    switch (status) {
        case EGTB_FILE_OK: break;
        case EGTB_FILE_MISSING:
        case EGTB_FILE_UNREADABLE: return 0;
        case EGTB_FILE_SHORT: fault = "is shorter than 86016 bytes"; break;
        case EGTB_FILE_LONG: fault = "is longer than 86016 bytes"; break;
        case EGTB_FILE_INVALID: fault = "holds values that are no table entries"; break;
        default: fault = "does not match its checksum"; break;
    }
    if (fault) {
        std::printf("%s %s: %s endgame tables not used\n", name, fault, EGTB_RULE_NAMES[rule]);
        return 0;
    }
    std::memcpy(egtb_two_piece[rule], bytes.data(), EGTB_TWO_PIECE_BYTES);
    egtb_two_piece_loaded[rule] = 1;
    return 1;
}

}  // namespace

int egtb_preload() {
    const int suicide = preload_rule(EGTB_SUICIDE), giveaway = preload_rule(EGTB_GIVEAWAY);
    if (!suicide && !giveaway) return 0;
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) {
        egtb_cache_key[slot] = -1;
        egtb_cache_stamp[slot] = 0;
    }
    egtb_use_counter = 0;
    egtb_current_key = -1;
    for (int rule = 0; rule < EGTB_RULES; ++rule)
        if (egtb_two_piece_loaded[rule])
            std::printf("Two-piece %s endgame tables preloaded (using %d kB of memory)\n", EGTB_RULE_NAMES[rule],
                        kTwoPieceKilobytes);
    std::printf("Three-piece suicide endgame table cache %d kB\n", kCacheKilobytes);
    return 1;
}

int egtb_use_folder(const char* folder) {
    if (std::strlen(folder) >= EGTB_FOLDER_SIZE) return 0;
    // A GUI names the folder again before every game: the tables in memory are already its.
    const int was_loaded[EGTB_RULES] = {egtb_two_piece_loaded[EGTB_SUICIDE], egtb_two_piece_loaded[EGTB_GIVEAWAY]};
    if ((was_loaded[EGTB_SUICIDE] || was_loaded[EGTB_GIVEAWAY]) && std::strcmp(folder, egtb_folder) == 0) return 1;
    char old_folder[EGTB_FOLDER_SIZE];
    std::memcpy(old_folder, egtb_folder, EGTB_FOLDER_SIZE);
    std::snprintf(egtb_folder, EGTB_FOLDER_SIZE, "%s", folder);
    // A refused file leaves the tables in memory as they were (egtb_preload reads aside).
    if (!egtb_preload()) {
        std::memcpy(egtb_folder, old_folder, EGTB_FOLDER_SIZE);
        for (int rule = 0; rule < EGTB_RULES; ++rule) egtb_two_piece_loaded[rule] = was_loaded[rule];
        return 0;
    }
    // Three-piece files refused in the old folder may be whole in the new one.
    std::memset(egtb_table_refused, 0, sizeof(egtb_table_refused));
    return 1;
}

// A missing file fails silently and is tried again at the next probe, since a build may
// yet write it. Any other failure is said once and the composition is not read again.
int egtb_load_table(int rule, int lone_code, int second_code, int third_code, int slot) {
    char name[EGTB_FILE_NAME_SIZE];
    egtb_triple_file_name(name, rule, lone_code, second_code, third_code);
    int status = egtb_read_file(name, egtb_cache[slot], EGTB_TRIPLE_BYTES);
    switch (status) {
        case EGTB_FILE_OK: return 1;
        case EGTB_FILE_MISSING: return 0;
        case EGTB_FILE_UNREADABLE:
        case EGTB_FILE_SHORT: std::printf("Error reading %s\n", name); break;
        case EGTB_FILE_LONG: std::printf("%s is longer than 262144 bytes: table not used\n", name); break;
        case EGTB_FILE_INVALID:
            std::printf("%s holds values that are no table entries: table not used\n", name);
            break;
        default: std::printf("%s does not match its checksum: table not used\n", name); break;
    }
    egtb_table_refused[rule * EGTB_KEYS + egtb_triple_key(piece_type_of[lone_code], piece_type_of[second_code],
                                                          piece_type_of[third_code])] = 1;
    return 0;
}

int egtb_locate(int side, EgtbEntry* entry) {
    entry->kind = EgtbEntry::NONE;
    entry->rule = egtb_rule();
    // A rule without its two-piece tables has no tables at all: nothing to read, no file to try.
    if (!egtb_two_piece_loaded[entry->rule]) return 0;
    side = side ? 1 : 0;
    int white_code[2] = {EMPTY, EMPTY}, white_sq[2] = {0, 0};
    int black_code[2] = {EMPTY, EMPTY}, black_sq[2] = {0, 0};
    int whites = 0, blacks = 0;
    // Row by row: a mask of the occupied squares first, since nearly all are empty.
    for (int rank = 0; rank < 8; ++rank) {
        const int* row = board + FIRST_SQUARE + 12 * rank;
        unsigned occupied = 0;
        for (int file = 0; file < 8; ++file) occupied |= unsigned(row[file] != EMPTY) << file;
        for (; occupied; occupied &= occupied - 1) {
            int file = __builtin_ctz(occupied), code = row[file], n = 8 * rank + file;
            if (code < WP || code > BB) continue;
            if (code & 1) {
                if (whites < 2) white_code[whites] = code, white_sq[whites] = n;
                ++whites;
            } else {
                if (blacks < 2) black_code[blacks] = code, black_sq[blacks] = n;
                ++blacks;
            }
        }
    }
    if (whites + blacks < 2 || whites + blacks > 3 || !whites || !blacks) return 0;
    if (en_passant_possible(side) || castling_possible()) return 0;

    if (whites == 1 && blacks == 1) {
        int wt = piece_type_of[white_code[0]], bt = piece_type_of[black_code[0]];
        int w = white_sq[0], s = black_sq[0];
        if (pair_table[wt][bt] < 0) {
            std::swap(wt, bt);
            std::swap(w, s);
            side ^= 1;
            if (wt == 0) w = egtb_rotate(w), s = egtb_rotate(s);   // the pawn still moves up
        }
        if (fold32[w] < 0) w = egtb_mirror(w), s = egtb_mirror(s);
        entry->kind = EgtbEntry::PAIR;
        entry->offset = EGTB_PAIR_BYTES * pair_table[wt][bt] + side * 2048 + fold32[w] * 64 + s;
        return 1;
    }

    int codes[3], squares[3];
    if (whites == 1) {
        codes[0] = white_code[0], squares[0] = white_sq[0];
        codes[1] = black_code[0], squares[1] = black_sq[0];
        codes[2] = black_code[1], squares[2] = black_sq[1];
    } else {
        codes[0] = black_code[0], squares[0] = black_sq[0];
        codes[1] = white_code[0], squares[1] = white_sq[0];
        codes[2] = white_code[1], squares[2] = white_sq[1];
        side ^= 1;
        if (is_pawn(codes[0]) || is_pawn(codes[1]) || is_pawn(codes[2]))
            for (int& sq : squares) sq = egtb_rotate(sq);
    }
    if (pair_table[piece_type_of[codes[1]]][piece_type_of[codes[2]]] < 0) {
        std::swap(codes[1], codes[2]);
        std::swap(squares[1], squares[2]);
    }
    if (fold32[squares[0]] < 0)
        for (int& sq : squares) sq = egtb_mirror(sq);
    entry->kind = EgtbEntry::TRIPLE;
    entry->key = entry->rule * EGTB_KEYS +
                 egtb_triple_key(piece_type_of[codes[0]], piece_type_of[codes[1]], piece_type_of[codes[2]]);
    entry->offset = side * 131072 + fold32[squares[0]] * 4096 + squares[1] * 64 + squares[2];
    for (int i = 0; i < 3; ++i) entry->codes[i] = codes[i];
    return 1;
}

int egtb_probe(int side) {
    // The tables count pieces when a side cannot move; in antichess that side has won.
    if (variant == SUICIDE && giveaway_mode == ANTICHESS) return EGTB_UNKNOWN;
    EgtbEntry entry;
    if (!egtb_locate(side, &entry)) return EGTB_UNKNOWN;
    return egtb_value_at(entry);
}

int egtb_value_at(const EgtbEntry& entry) {
    if (entry.kind == EgtbEntry::NONE) return EGTB_UNKNOWN;
    if (entry.kind == EgtbEntry::PAIR)
        return egtb_two_piece_loaded[entry.rule] ? egtb_two_piece[entry.rule][entry.offset] : EGTB_UNKNOWN;

    if (entry.key == egtb_current_key && egtb_current_table)
        return egtb_current_table[entry.offset];
    ++egtb_use_counter;
    // Refused compositions never reach a slot, so the cached tables stay.
    int oldest = 0;
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) {
        if (egtb_cache_key[slot] == entry.key) {
            egtb_cache_stamp[slot] = egtb_use_counter;
            return egtb_cache[slot][entry.offset];
        }
        if (egtb_cache_stamp[slot] < egtb_cache_stamp[oldest]) oldest = slot;
    }
    if (egtb_table_refused[entry.key]) return EGTB_UNKNOWN;
    if (!egtb_load_table(entry.rule, entry.codes[0], entry.codes[1], entry.codes[2], oldest)) {
        egtb_cache_key[oldest] = -1;
        return EGTB_UNKNOWN;
    }
    egtb_cache_key[oldest] = entry.key;
    egtb_cache_stamp[oldest] = egtb_use_counter;
    return egtb_cache[oldest][entry.offset];
}

}  // namespace tavik
