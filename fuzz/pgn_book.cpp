// PGN games as the book builder reads them: the input is the PGN file, counted from the
// initial position of the variant the first byte picks into a new BinBook and weeded.
#include <cstdio>
#include <vector>

#include "book/binbook_db.h"
#include "book/book.h"
#include "core/position.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/rules_checks.h"
#include "interface/interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::prepare_process();
    fuzz::reset_process_state();
    using namespace tavik;
    fuzz::choose_variant(data[0]);
    fuzz::write_file("games.pgn", data + 1, size - 1);
    FILE* pgn = std::fopen("games.pgn", "r");
    FUZZ_CHECK(pgn != nullptr);
    GDBM_FILE db = open_binbook("fuzz-book.bin", GDBM_NEWDB);
    FUZZ_CHECK(db != nullptr);
    // A small KeyCache lets positions into the book after a few games; sizes 1 to 64.
    std::vector<unsigned char> keycache(1 + (data[0] >> 2) % 64, 0);
    BuildTally tally = count_pgn_games(pgn, db, keycache.data(), keycache.size());
    std::fclose(pgn);
    FUZZ_CHECK(tally.games >= 0 && tally.positions >= 0 && !tally.write_failed);
    FUZZ_CHECK(weed_binbook(db) >= 0);
    gdbm_close(db);
    FUZZ_CHECK(position_ok());
    return 0;
}
