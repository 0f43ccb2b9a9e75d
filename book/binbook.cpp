// The BinBook in play: its records, the book move and book learning.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "book/binbook_db.h"
#include "book/book.h"
#include "core/position.h"

namespace tavik {

namespace {

void encode(uint32_t v, unsigned char* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t decode(const unsigned char* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

// A missing file is the ordinary case and has its own message; anything else means the file
// is there but is no gdbm database (or is locked), and must not pass for a missing book.
GDBM_FILE open_or_report(int flags, const char* missing_message) {
    GDBM_FILE db = open_binbook(binbook_name(), flags);
    if (db) return db;
    if (gdbm_errno == GDBM_FILE_OPEN_ERROR && errno == ENOENT)
        std::printf("%s", missing_message);
    else if (binbook_held_elsewhere())
        std::printf("Error (BinBook held by another process): %s\n", binbook_name());
    else
        std::printf("Error (not a usable BinBook): %s: %s\n", binbook_name(), gdbm_strerror(gdbm_errno));
    return nullptr;
}

// The rating factor of learning: a win counts less against a weaker opponent, a loss less
// against a stronger one, and a draw is a gain only against a stronger one.
float result_factor(int result) {
    switch (result) {
        case 1: return engine_rating > opponent_rating ? 0.25f : 0.5f;
        case 0: return engine_rating < opponent_rating ? -0.25f : -0.5f;
        default: return engine_rating < opponent_rating ? 0.3f : -0.3f;
    }
}

}  // namespace

const char* binbook_name() {
    switch (variant) {
        case SUICIDE: return "sbook.bin";
        case LOSERS: return "lbook.bin";
        case CRAZYHOUSE:
        case BUGHOUSE: return "zbook.bin";
        default: return "nbook.bin";
    }
}

uint32_t binbook_key() { return position_key ^ (white_on_move ? 0u : 1u); }

bool binbook_held_elsewhere() { return gdbm_errno == GDBM_CANT_BE_READER || gdbm_errno == GDBM_CANT_BE_WRITER; }

GDBM_FILE open_binbook(const char* name, int flags, int mode) {
    // Another engine in this folder holds the book only for one probe or one game's learning:
    // it is waited for a little before the book counts as taken.
    for (int tries = 1;; ++tries) {
        GDBM_FILE db = gdbm_open(name, BINBOOK_BLOCK_SIZE, flags, mode, nullptr);
        if (db || !binbook_held_elsewhere() || tries == FILE_LOCK_TRIES) return db;
        usleep(FILE_LOCK_PAUSE_US);
    }
}

bool fetch_book_entry(GDBM_FILE db, uint32_t key, BookEntry* entry) {
    unsigned char k[4];
    encode(key, k);
    return fetch_book_value(db, datum{reinterpret_cast<char*>(k), 4}, entry);
}

bool fetch_book_value(GDBM_FILE db, datum key, BookEntry* entry) {
    datum found = gdbm_fetch(db, key);
    if (!found.dptr) return false;
    // A value of another size is no record of ours.
    bool ok = found.dsize == 8;
    if (ok) {
        const auto* v = reinterpret_cast<const unsigned char*>(found.dptr);
        entry->played = decode(v);
        entry->learned = static_cast<int32_t>(decode(v + 4));
    }
    std::free(found.dptr);
    return ok;
}

int store_book_entry(GDBM_FILE db, uint32_t key, const BookEntry& entry, int flag) {
    unsigned char k[4], v[8];
    encode(key, k);
    encode(entry.played, v);
    encode(static_cast<uint32_t>(entry.learned), v + 4);
    return gdbm_store(db, datum{reinterpret_cast<char*>(k), 4}, datum{reinterpret_cast<char*>(v), 8}, flag);
}

Move binbook_move() {
    seed_book_random();
    GDBM_FILE db = open_or_report(GDBM_READER, "No BinBook found.\n");
    if (!db) return Move{};

    struct Candidate {
        int index;
        int64_t weight;
    };
    Move list[MOVE_LIST_SIZE];
    Candidate candidates[MOVE_LIST_SIZE];
    const int count = book_legal_moves(list);
    int raw = 0, cut = 0;
    for (int i = 0; i < count; ++i) {
        make_move(list, i);
        // An opponent who repeats moves could otherwise walk the book into a draw.
        if (is_draw_by_repetition()) {
            std::printf("Anti-book-rep-trick...\n");
            opening_plies = 50;
            unmake_move(list, i);
            gdbm_close(db);
            return Move{};
        }
        BookEntry entry;
        if (fetch_book_entry(db, binbook_key(), &entry)) {
            ++raw;
            char text[8];
            move_to_coord(text, list[i]);
            std::printf("Move %s: %ld times played, %d learned\n", text, static_cast<long>(entry.played),
                        static_cast<int>(entry.learned));
            if (entry.played + static_cast<uint32_t>(entry.learned) >= 3)
                candidates[cut++] = {i, static_cast<int64_t>(entry.played) + entry.learned};
        }
        unmake_move(list, i);
    }
    gdbm_close(db);
    std::printf("Book moves: raw: %d cut : %d\n", raw, cut);
    if (cut == 0) return Move{};

    int64_t max = 0;
    for (int c = 0; c < cut; ++c)
        if (candidates[c].weight > max) max = candidates[c].weight;
    // Every move with a fifteenth of the best weight gets a random bonus of up to 1.35 times
    // the best weight; weaker ones are dropped.
    for (int c = 0; c < cut; ++c) {
        int64_t& w = candidates[c].weight;
        if (w * 15 > max) {
            const float scaled = static_cast<float>(book_random()) * 3.0518509e-05f;
            w += static_cast<int64_t>(scaled * (static_cast<double>(max) * 1.35));
        } else {
            w = 0;
        }
    }
    int chosen = -1;
    int64_t best = 0;
    for (int c = 0; c < cut; ++c) {
        if (candidates[c].weight > best) {
            best = candidates[c].weight;
            chosen = candidates[c].index;
        }
    }
    // Learned scores can bring every weight to zero or below: then the book has no move.
    if (chosen < 0) return Move{};

    make_move(list, chosen);
    if (book_move_count < BOOK_MOVE_LIMIT) {
        book_move_keys[book_move_count] = position_key;
        book_move_black[book_move_count] = white_on_move ? 0 : 1;
        ++book_move_count;
    }
    unmake_move(list, chosen);
    return list[chosen];
}

void binbook_learn(int result) {
    if (book_move_count == 0 || variant == BUGHOUSE) return;
    GDBM_FILE db = open_or_report(GDBM_WRITER, "No BinBook found, not learning.\n");
    if (!db) return;

    static constexpr float kWeights[7] = {1.0f, 0.5f, 0.25f, 0.12f, 0.08f, 0.05f, 0.03f};
    const float factor = result_factor(result);
    for (int i = 0; i < 7 && i < book_move_count; ++i) {
        const int m = book_move_count - 1 - i;
        const uint32_t key = book_move_keys[m] ^ static_cast<uint32_t>(book_move_black[m]);
        BookEntry entry;
        if (!fetch_book_entry(db, key, &entry)) {
            std::printf("No hit in hashed book, not learning.\n");
            continue;
        }
        const float x = kWeights[i] * factor;
        // A score driven below minus the play count would wrap the count of the record; such
        // a record is left as it is rather than changed by a meaningless amount.
        const int64_t n = static_cast<int64_t>(entry.played) + entry.learned;
        if (n < 0 || n > static_cast<int64_t>(UINT32_MAX)) continue;
        const float xn = x * static_cast<float>(n);
        const int64_t change = std::fabs(xn) >= 1 ? static_cast<int64_t>(xn) : static_cast<int64_t>(x * 10);
        const int64_t now = entry.learned + change;
        if (now < INT32_MIN || now > INT32_MAX) continue;
        if (std::llabs(now) >= 5 * static_cast<int64_t>(entry.played)) continue;
        std::printf("Learning opening %lu, played %lu, old score %ld, new score %ld\n",
                    static_cast<unsigned long>(book_move_keys[m]), static_cast<unsigned long>(entry.played),
                    static_cast<long>(entry.learned), static_cast<long>(now));
        entry.learned = static_cast<int32_t>(now);
        if (store_book_entry(db, key, entry, GDBM_REPLACE) != 0)
            std::printf("Error (BinBook write failed): %s: %s\n", binbook_name(), gdbm_strerror(gdbm_errno));
    }
    gdbm_close(db);
    // A game's result is learnt once, however often it is repeated; a result that found no
    // book to learn in may still be sent again.
    book_move_count = 0;
}

}  // namespace tavik
