// Building the BinBook from PGN games: the book command.
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/binbook_db.h"
#include "book/book.h"
#include "book/pgn_reader.h"
#include "core/position.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"

namespace tavik {

namespace {

struct Builder {
    GDBM_FILE db;
    unsigned char* keycache;
    uint64_t keycache_size;
    BuildTally tally;
};

// A bucket seen twice lets the position in on its third visit, with the two visits before it.
bool count_position(Builder& b) {
    const uint32_t key = binbook_key();
    unsigned char& seen = b.keycache[key % b.keycache_size];
    ++b.tally.positions;
    if (seen < 2) {
        ++seen;
        return true;
    }
    int stored = store_book_entry(b.db, key, BookEntry{2, 0}, GDBM_INSERT);
    if (stored == 1) {
        BookEntry entry{};
        if (!fetch_book_entry(b.db, key, &entry)) return false;
        if (entry.played < UINT32_MAX) ++entry.played;
        stored = store_book_entry(b.db, key, entry, GDBM_REPLACE);
    }
    return stored == 0;
}

// The square a move text names last (e4 in Nxe4, e8 in e8=Q), or 0 for castling and for text
// without a square. Only moves to that square can have that text.
int named_target(const char* text) {
    int target = 0;
    for (const char* p = text; p[0] && p[1]; ++p)
        if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') target = square_from_text(p[0], p[1]);
    return target;
}

// Plays the move the PGN text names. Marks after a move (check, mate, "!" and "?") are not
// part of its name, and writers differ in whether they put them.
bool play_pgn_move(const char* token, long game) {
    char wanted[PGN_TOKEN_SIZE];
    std::snprintf(wanted, sizeof wanted, "%s", token);
    strip_move_marks(wanted);
    ply = 0;
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    const int count = gen_count;
    const int in_check = side_in_check();
    const int target = named_target(wanted);
    for (int i = 0; i < count; ++i) {
        if (target ? list[i].target != target : !list[i].castled) continue;
        char san[8];
        move_to_san(san, list[i]);
        // "illg" is what the notation writes for a move that is not legal, not its name.
        if (std::strcmp(san, "illg") == 0) continue;
        strip_move_marks(san);
        if (std::strcmp(san, wanted) != 0) continue;
        make_move(list, i);
        if (!move_was_legal(list, i, in_check)) {
            std::printf("Illegal move from PGN!\n");
            std::printf("Game: %ld Move: %s\n", game, token);
        }
        return true;
    }
    return false;
}

void read_game(std::FILE* pgn, Builder& b) {
    reset_position();
    compute_keys();
    std::printf(".");
    char token[PGN_TOKEN_SIZE];
    for (int half_moves = 1;; ++half_moves) {
        const PgnToken read = next_pgn_move(pgn, token, sizeof token);
        if (read == PGN_GAME_END) return;
        if (read == PGN_MOVE_TOO_LONG) {
            std::printf("Error (move text too long): game %ld has a move of more than %d characters: %.16s...\n",
                        b.tally.games, PGN_TOKEN_SIZE - 1, token);
            skip_to_next_game(pgn);
            return;
        }
        if (!play_pgn_move(token, b.tally.games)) {
            std::printf("No move match! -%s-\n", token);
            skip_to_next_game(pgn);
            return;
        }
        if (half_moves > BOOK_PLIES) {
            skip_to_next_game(pgn);
            return;
        }
        if (!count_position(b)) {
            b.tally.write_failed = true;
            return;
        }
    }
}

// The answer to a prompt: one line of at most 255 characters; false when it was longer.
bool read_answer(char* line) {
    const int length = read_input_line(line, INPUT_LINE_SIZE);
    if (length < 0) line[0] = '\0';
    return length < INPUT_LINE_SIZE;
}

// The size must be a positive number: the KeyCache is indexed modulo it.
bool parse_keycache_size(const char* text, uint64_t* size) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value <= 0) return false;
    *size = static_cast<uint64_t>(value);
    return true;
}

// A build that stops early throws its file away; the book there was stays.
void abandon(GDBM_FILE db, const char* temp_name, std::FILE* pgn) {
    gdbm_close(db);
    std::remove(temp_name);
    std::fclose(pgn);
}

// gdbm's own error, and the system's (a full disk, the file size limit) when it kept one; a
// failed reorganisation sets only the system's. Called straight after the failed call.
void report_write_failure(const char* temp_name, const char* book_name, GDBM_FILE db) {
    const int system_error = errno;
    gdbm_error error = db ? gdbm_last_errno(db) : gdbm_errno;
    const int kept = db ? gdbm_last_syserr(db) : 0;
    if (error == GDBM_NO_ERROR) error = gdbm_errno;
    std::printf("Error (BinBook write failed): %s: ", temp_name);
    if (error == GDBM_NO_ERROR)
        std::printf("%s", std::strerror(system_error));
    else
        std::printf("%s%s%s", gdbm_strerror(error), kept ? ": " : "", kept ? std::strerror(kept) : "");
    std::printf("; %s was left as it was\n", book_name);
}

// gdbm reorganises into a file of its own beside the book, named after it with a dot and six
// characters; a reorganisation that fails on a full disk, or is killed, leaves that file.
void remove_reorganize_leftovers(const char* temp_name) {
    DIR* dir = opendir(".");
    if (!dir) return;
    const size_t length = std::strlen(temp_name);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, temp_name, length) == 0 && name[length] == '.' && std::strlen(name) == length + 7)
            unlink(name);
    }
    closedir(dir);
}

// A build that was killed, or stopped by a full disk, leaves its temporary files behind; those
// that no other build holds open are thrown away. Only files are removed, never a directory.
void remove_stale_temporary(const char* temp_name) {
    GDBM_FILE db = gdbm_open(temp_name, BINBOOK_BLOCK_SIZE, GDBM_READER, 0, nullptr);
    if (db)
        gdbm_close(db);
    else if (binbook_held_elsewhere())
        return;
    unlink(temp_name);
    remove_reorganize_leftovers(temp_name);
}

void restore_tables() {
    tt_alloc();
    ecache_alloc();
}

}  // namespace

BuildTally count_pgn_games(std::FILE* pgn, GDBM_FILE db, unsigned char* keycache, uint64_t keycache_size) {
    Builder b{db, keycache, keycache_size, {}};
    while (!b.tally.write_failed && pgn_has_more(pgn)) {
        ++b.tally.games;
        skip_pgn_tags(pgn);
        read_game(pgn, b);
    }
    return b.tally;
}

long weed_binbook(GDBM_FILE db) {
    for (;;) {
        int deleted = 0;
        long walked = 0;
        datum key = gdbm_firstkey(db);
        while (key.dptr) {
            // The walk goes on from the next key, which must be taken before this one goes.
            datum next = gdbm_nextkey(db, key);
            ++walked;
            BookEntry entry;
            if (fetch_book_value(db, key, &entry) && entry.played < 3) {
                if (gdbm_delete(db, key) != 0) {
                    std::free(key.dptr);
                    std::free(next.dptr);
                    return -1;
                }
                ++deleted;
            }
            std::free(key.dptr);
            key = next;
        }
        std::printf("Weeded %d moves.\n", deleted);
        if (deleted == 0) return walked;
    }
}

int binbook_build() {
    // The new book is built under another name and replaces the old one only when it is
    // complete, so that a build that fails leaves the book there was.
    const char* book_name = binbook_name();
    char temp_name[64];
    std::snprintf(temp_name, sizeof temp_name, "%s.tmp", book_name);
    remove_stale_temporary(temp_name);

    char pgn_name[INPUT_LINE_SIZE];
    std::printf("\nName of PGN book: ");
    // A cut name could open another file than the one named.
    if (!read_answer(pgn_name)) {
        std::printf("Error (PGN file name too long): at most %d characters\n", INPUT_LINE_SIZE - 1);
        return 0;
    }
    std::FILE* pgn = std::fopen(find_read_file(pgn_name), "r");
    if (!pgn) {
        std::printf("PGN book not found!\n");
        return 1;
    }
    GDBM_FILE db = open_binbook(temp_name, GDBM_NEWDB | GDBM_FAST);
    if (!db && binbook_held_elsewhere()) {
        std::printf("Error (BinBook held by another process): %s\n", temp_name);
        std::fclose(pgn);
        return 0;
    }
    if (!db) {
        std::printf("Error opening binbook.\n");
        // An open that fails on a full disk may have created the file already.
        unlink(temp_name);
        std::fclose(pgn);
        return 1;
    }

    char size_text[INPUT_LINE_SIZE];
    std::printf("\nSize of KeyCache (bytes): ");
    read_answer(size_text);
    uint64_t keycache_size = 0;
    if (!parse_keycache_size(size_text, &keycache_size)) {
        std::printf("Error (KeyCache size must be a positive number of bytes): %s\n", size_text);
        abandon(db, temp_name, pgn);
        return 0;
    }

    std::printf("Freeing hash and eval cache\n");
    tt_free();
    ecache_free();
    std::printf("Allocating keycache\n");
    unsigned char* keycache = keycache_size <= SIZE_MAX
                                  ? static_cast<unsigned char*>(std::calloc(static_cast<size_t>(keycache_size), 1))
                                  : nullptr;
    if (!keycache) {
        std::printf("Not enough RAM!\n");
        abandon(db, temp_name, pgn);
        return 1;
    }

    std::printf("Building");
    const BuildTally tally = count_pgn_games(pgn, db, keycache, keycache_size);
    std::free(keycache);
    if (tally.write_failed) {
        std::printf("\n");
        report_write_failure(temp_name, book_name, db);
        abandon(db, temp_name, pgn);
        restore_tables();
        return 0;
    }
    if (tally.positions == 0) {
        std::printf("\nError (not a PGN file): no game in %s has a move to count; %s was left as it was\n",
                    pgn_name, book_name);
        abandon(db, temp_name, pgn);
        restore_tables();
        return 0;
    }

    std::printf("\nWeeding book moves.\n");
    const long unique = weed_binbook(db);
    if (unique >= 0) std::printf("%ld unique positions.\n", unique);
    // A book without a position would only take the place of one that has some.
    if (unique == 0) {
        std::printf("Error (no book position): no position of %s was played often enough to be kept; %s was left as "
                    "it was\n",
                    pgn_name, book_name);
        abandon(db, temp_name, pgn);
        restore_tables();
        return 0;
    }
    if (unique > 0) std::printf("Reorganizing BinBook.\n");
    // Written out before it takes the old book's place: a write that fails only when the file
    // is closed must not leave a broken book.
    if (unique < 0 || gdbm_reorganize(db) != 0 || gdbm_sync(db) != 0) {
        report_write_failure(temp_name, book_name, db);
        abandon(db, temp_name, pgn);
        remove_reorganize_leftovers(temp_name);
        restore_tables();
        return 0;
    }
    std::printf("Done.\n");
    std::fclose(pgn);
    if (gdbm_close(db) != 0) {
        report_write_failure(temp_name, book_name, nullptr);
        std::remove(temp_name);
    } else if (std::rename(temp_name, book_name) != 0) {
        std::printf("Error (BinBook not replaced): %s: %s\n", book_name, std::strerror(errno));
        std::remove(temp_name);
    }
    restore_tables();
    return 0;
}

}  // namespace tavik
