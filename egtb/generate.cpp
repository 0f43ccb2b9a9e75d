// Generating the suicide tables by repeated forward passes over every position, played
// out with the real move generator so that the tables follow the engine's own rules.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "egtb/egtb.h"

namespace tavik {

namespace {

constexpr int kTriplePieces[5] = {WN, WK, WR, WQ, WB};   // build order of the non-pawns

bool pawn_off_its_ranks(int code, int n) { return (code == WP || code == BP) && (n < 8 || n > 55); }

void print_progress(const char* text) {
    std::printf("%s", text);
    std::fflush(stdout);
}

// A table value seen from the side to move, turned into the value for the side that
// just moved into it. Values this close to zero mean distances the coding cannot hold;
// they are reported, or only counted in *near_zero when that is given.
int value_for_mover(int v, int* near_zero) {
    if (v >= -9 && v <= 9) {
        if (v == 0) return 0;
        if (near_zero) ++*near_zero;
        else print_progress("Warning: near zero values!\n");
    }
    if (v > 0) return 1 - v;
    if (v >= -127) return -v - 1;
    return v;
}

// What a position is worth to its side to move from the values of its moves: a win as
// soon as one is known, a loss only once every move is known to lose.
struct Best {
    int value = EGTB_UNKNOWN;
    bool unknown = false;
    void add(int v) {
        if (v == EGTB_UNKNOWN) unknown = true;
        else value = std::max(value, v);
    }
    bool decided() const { return value > 0 || (value < 0 && !unknown); }
};

void put_piece(int entry, int code, int n) {
    int sq = egtb_mailbox_of(n);
    board[sq] = code;
    square_piece[sq] = entry;
    piece_square[entry] = sq;
}

void take_piece(int entry) {
    int sq = piece_square[entry];
    board[sq] = EMPTY;
    square_piece[sq] = 0;
    piece_square[entry] = 0;
}

int white_code_of(int code) { return code & 1 ? code : code - 1; }
int black_code_of(int code) { return code & 1 ? code + 1 : code; }

bool has_en_passant(const Move* moves, int count) {
    for (int i = 0; i < count; ++i)
        if (moves[i].ep) return true;
    return false;
}

int mover_value(int* entry, int* near_zero);

// The moves' values when the position cannot be looked up: an en-passant capture is
// possible, which the tables do not record. Every move then captures.
int value_by_moves(Move* moves, int count, int* near_zero) {
    Best best;
    for (int i = 0; i < count; ++i) {
        make_move(moves, i);
        best.add(mover_value(nullptr, near_zero));
        unmake_move(moves, i);
    }
    if (best.decided()) return best.value;
    return best.unknown ? EGTB_UNKNOWN : 0;
}

// The shared part of egtb_mover_value: the value of the position just reached for the
// mover, except that when it belongs to the table being generated (and `entry` is given)
// its offset goes to *entry and EGTB_UNKNOWN is returned.
int mover_value(int* entry, int* near_zero) {
    int to_move = side_piece_count(white_on_move);
    int mover = side_piece_count(!white_on_move);
    if (to_move && !mover) return 126;
    if (mover && !to_move) return -127;
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    int count = gen_count;
    if (count > 0) {
        if (ep_target && has_en_passant(moves, count))
            return value_for_mover(value_by_moves(moves, count, near_zero), near_zero);
        EgtbEntry where;
        if (!egtb_locate(white_on_move, &where)) return EGTB_UNKNOWN;
        if (entry && where.kind == EgtbEntry::TRIPLE && where.key == egtb_current_key &&
            egtb_current_table) {
            *entry = where.offset;
            return EGTB_UNKNOWN;
        }
        return value_for_mover(egtb_value_at(where), near_zero);
    }
    if (to_move < mover) return -127;   // stalemated with fewer pieces: the side to move won
    if (mover < to_move) return 126;
    return 0;
}

// Board state the generation changes and gives back.
struct SavedRules {
    int giveaway = giveaway_mode;
    int side = white_on_move;
    SavedRules() {
        variant = SUICIDE;
        giveaway_mode = 0;   // tables hold positions without castling rights
    }
    ~SavedRules() {
        giveaway_mode = giveaway;
        white_on_move = side;
    }
};

// The table being generated, which probes of its own composition read directly.
struct CurrentTable {
    int key = egtb_current_key;
    int8_t* table = egtb_current_table;
    CurrentTable(int new_key, int8_t* new_table) {
        egtb_current_key = new_key;
        egtb_current_table = new_table;
    }
    ~CurrentTable() {
        egtb_current_key = key;
        egtb_current_table = table;
    }
};

// The 126 three-piece compositions in build order: lone piece, then the pair.
std::vector<std::array<int, 3>> triple_build_order() {
    std::vector<std::array<int, 3>> order;
    auto pairs = [&](int lone) {
        for (int second : kTriplePieces)
            for (int third : kTriplePieces)
                if (pair_table[piece_type_of[second]][piece_type_of[third]] >= 0)
                    order.push_back({lone, second, third});
    };
    for (int lone : kTriplePieces) pairs(lone);
    pairs(WP);
    for (int lone : kTriplePieces)
        for (int third : kTriplePieces) order.push_back({lone, WP, third});
    for (int third : kTriplePieces) order.push_back({WP, WP, third});
    for (int lone : kTriplePieces) order.push_back({lone, WP, WP});
    order.push_back({WP, WP, WP});
    return order;
}

}  // namespace

int egtb_mover_value() { return mover_value(nullptr, nullptr); }

void egtb_generate_pair(int white_code, int black_code, int8_t* table) {
    SavedRules saved;
    ply = 1;
    clear_position();
    std::memset(table, EGTB_UNKNOWN, EGTB_PAIR_BYTES);
    int w_code = white_code_of(white_code), b_code = black_code_of(black_code);
    Move moves[MOVE_LIST_SIZE];
    bool changed = true;
    while (changed) {
        changed = false;
        for (int side = 0; side < 2; ++side) {
            white_on_move = side;
            for (int w = 0; w < 64; ++w) {
                if (fold32[w] < 0 || pawn_off_its_ranks(w_code, w)) continue;
                for (int s = 0; s < 64; ++s) {
                    if (s == w || pawn_off_its_ranks(b_code, s)) continue;
                    int8_t& entry = table[side * 2048 + fold32[w] * 64 + s];
                    if (entry != EGTB_UNKNOWN) continue;
                    put_piece(1, w_code, w);
                    put_piece(2, b_code, s);
                    piece_count = 2;
                    ep_target = 0;
                    generate_moves(moves);
                    int count = gen_count;
                    if (count == 0) {
                        entry = 0;   // nobody wins a stalemate with equal numbers
                        changed = true;
                    } else {
                        Best best;
                        for (int i = 0; i < count; ++i) {
                            make_move(moves, i);
                            best.add(egtb_mover_value());
                            unmake_move(moves, i);
                        }
                        if (best.decided()) {
                            entry = static_cast<int8_t>(best.value);
                            changed = true;
                        }
                    }
                    take_piece(1);
                    take_piece(2);
                    piece_count = 0;
                }
            }
        }
        print_progress(".");
    }
    print_progress("\n");
    for (int i = 0; i < EGTB_PAIR_BYTES; ++i)
        if (table[i] == EGTB_UNKNOWN) table[i] = 0;
}

// Every entry is valued again in every pass, from its moves' values. The moves and the
// values that lie outside this table never change while it is built, so one sweep over
// the positions records them, and the passes then read only this table's entries.
void egtb_generate_triple(int lone_code, int second_code, int third_code, int8_t* table) {
    SavedRules saved;
    int x_code = white_code_of(lone_code);
    int y_code = black_code_of(second_code), z_code = black_code_of(third_code);
    CurrentTable current(egtb_triple_key(piece_type_of[x_code], piece_type_of[y_code],
                                         piece_type_of[z_code]), table);
    ply = 1;
    clear_position();
    std::memset(table, EGTB_UNKNOWN, EGTB_TRIPLE_BYTES);

    // Per position, in pass order: its entry, the best of its outside values, and its
    // moves into this table (a range of `inside`).
    struct Position {
        int32_t entry;
        int32_t first_inside;
        int8_t outside;        // best known outside value, or EGTB_UNKNOWN
        uint8_t flags;         // UNKNOWN_OUTSIDE, NO_MOVE
        uint16_t warnings;     // near-zero outside values met
    };
    enum : uint8_t { UNKNOWN_OUTSIDE = 1, NO_MOVE = 2 };
    std::vector<Position> positions;
    std::vector<int32_t> inside;
    positions.reserve(2 * 32 * 64 * 64);
    inside.reserve(4 * 1024 * 1024);

    Move moves[MOVE_LIST_SIZE];
    for (int side = 0; side < 2; ++side) {
        white_on_move = side;
        for (int x = 0; x < 64; ++x) {
            if (fold32[x] < 0 || pawn_off_its_ranks(x_code, x)) continue;
            for (int y = 0; y < 64; ++y) {
                if (y == x || pawn_off_its_ranks(y_code, y)) continue;
                for (int z = 0; z < 64; ++z) {
                    if (z == x || z == y || pawn_off_its_ranks(z_code, z)) continue;
                    Position p{side * 131072 + fold32[x] * 4096 + y * 64 + z,
                               static_cast<int32_t>(inside.size()), EGTB_UNKNOWN, 0, 0};
                    put_piece(1, x_code, x);
                    put_piece(2, y_code, y);
                    put_piece(3, z_code, z);
                    piece_count = 3;
                    ep_target = 0;
                    generate_moves(moves);
                    int count = gen_count;
                    if (count == 0) p.flags |= NO_MOVE;
                    Best outside;
                    for (int i = 0; i < count; ++i) {
                        make_move(moves, i);
                        int offset = -1, near_zero = 0;
                        int v = mover_value(&offset, &near_zero);
                        unmake_move(moves, i);
                        p.warnings += near_zero;
                        if (offset >= 0) inside.push_back(offset);
                        else outside.add(v);
                    }
                    p.outside = static_cast<int8_t>(outside.value);
                    if (outside.unknown) p.flags |= UNKNOWN_OUTSIDE;
                    positions.push_back(p);
                    take_piece(1);
                    take_piece(2);
                    take_piece(3);
                    piece_count = 0;
                }
            }
        }
    }
    positions.push_back(Position{0, static_cast<int32_t>(inside.size()), 0, 0, 0});

    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t k = 0; k + 1 < positions.size(); ++k) {
            const Position& p = positions[k];
            int value;
            if (p.flags & NO_MOVE) {
                value = p.entry >= 131072 ? 126 : -127;   // the lone side has fewer pieces
            } else {
                for (int i = 0; i < p.warnings; ++i) print_progress("Warning: near zero values!\n");
                Best best;
                best.value = p.outside;
                best.unknown = p.flags & UNKNOWN_OUTSIDE;
                for (int32_t i = p.first_inside; i < positions[k + 1].first_inside; ++i)
                    best.add(value_for_mover(table[inside[i]], nullptr));
                if (!best.decided()) continue;
                value = best.value;
            }
            if (table[p.entry] != value) {
                table[p.entry] = static_cast<int8_t>(value);
                changed = true;
            }
        }
        print_progress(".");
    }
    print_progress("\n");
    for (int i = 0; i < EGTB_TRIPLE_BYTES; ++i)
        if (table[i] == EGTB_UNKNOWN) table[i] = 0;
}

int egtb_build_two_piece() {
    SavedRules saved;
    egtb_two_piece_loaded = 1;   // filled in place, each table before it is needed
    std::printf("Two-piece tables:\n");
    auto pair = [](int white, int black) {
        int t = pair_table[piece_type_of[white]][piece_type_of[black]];
        if (t < 0) return;
        std::printf("Generating %c vs %c ", PIECE_LETTERS[white], PIECE_LETTERS[black]);
        egtb_generate_pair(white, black, egtb_two_piece + EGTB_PAIR_BYTES * t);
    };
    for (int white : kTriplePieces)
        for (int black : kTriplePieces) pair(white, black);
    for (int black : kTriplePieces) pair(WP, black);
    pair(WP, WP);

    std::error_code ignored;
    std::filesystem::create_directory(egtb_folder, ignored);
    char name[EGTB_FILE_NAME_SIZE];
    egtb_two_piece_file_name(name);
    if (!egtb_save_file(name, egtb_two_piece, EGTB_TWO_PIECE_BYTES)) return 0;
    std::printf("Saved two-piece tables in %s\n", name);
    return 1;
}

int egtb_build_triple(int lone_code, int second_code, int third_code, int8_t* buffer) {
    std::printf("Generating %c vs %c+%c ", PIECE_LETTERS[lone_code], PIECE_LETTERS[second_code],
                PIECE_LETTERS[third_code]);
    egtb_generate_triple(lone_code, second_code, third_code, buffer);
    std::error_code ignored;
    std::filesystem::create_directory(egtb_folder, ignored);
    char name[EGTB_FILE_NAME_SIZE];
    egtb_triple_file_name(name, lone_code, second_code, third_code);
    return egtb_save_file(name, buffer, EGTB_TRIPLE_BYTES);
}

int egtb_build() {
    if (!egtb_stb_writable()) return 0;
    SavedRules saved;
    // Tables cached or refused before the build may be outdated, and later groups read
    // earlier ones.
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) egtb_cache_key[slot] = -1;
    std::memset(egtb_table_refused, 0, sizeof(egtb_table_refused));

    int saved_files = 0;
    char lost[EGTB_FILE_NAME_SIZE] = "";
    if (egtb_build_two_piece()) ++saved_files;
    else egtb_two_piece_file_name(lost);

    // Each group needs only the two-piece tables and the groups before it: captures lead
    // to two pieces, promotions to compositions already built. A table that could not be
    // saved would be missing for the ones after it, so the build stops there.
    bool out_of_memory = false;
    if (!lost[0]) {
        try {
            std::unique_ptr<int8_t[]> buffer(new int8_t[EGTB_TRIPLE_BYTES]);
            for (const auto& t : triple_build_order()) {
                if (!egtb_build_triple(t[0], t[1], t[2], buffer.get())) {
                    egtb_triple_file_name(lost, t[0], t[1], t[2]);
                    break;
                }
                ++saved_files;
            }
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
    }
    if (saved_files == EGTB_TABLE_FILES) std::printf("\nAll done.\n");
    else if (out_of_memory)
        std::printf("\nStopped: no memory for the three-piece tables; %d of %d table files were saved.\n",
                    saved_files, EGTB_TABLE_FILES);
    else
        std::printf("\nStopped: %s could not be saved; %d of %d table files were saved.\n", lost,
                    saved_files, EGTB_TABLE_FILES);
    egtb_current_key = -1;
    egtb_current_table = nullptr;
    clear_position();
    egtb_available = 1;   // the two-piece tables in memory are whole either way
    return saved_files == EGTB_TABLE_FILES;
}

}  // namespace tavik
