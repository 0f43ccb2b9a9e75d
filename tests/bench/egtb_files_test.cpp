// The table benchmark's check of stb/: the checksum files beside the tables are not tables,
// and a damaged table or one without its checksum is found.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/egtb_files.h"
#include "tests/egtb/egtb_fixture.h"

namespace {

using namespace tavik;
using namespace egtb_test;

// A folder as a whole build leaves it, with two three-piece tables.
void save_whole_folder() {
    std::vector<int8_t> two(EGTB_TWO_PIECE_BYTES, 0), three(EGTB_TRIPLE_BYTES, 0);
    fs::create_directories("stb");
    ASSERT_TRUE(egtb_save_file("stb/2pieces.bin", two.data(), EGTB_TWO_PIECE_BYTES));
    ASSERT_TRUE(egtb_save_file("stb/NNB.bin", three.data(), EGTB_TRIPLE_BYTES));
    three[5] = 126;
    ASSERT_TRUE(egtb_save_file("stb/KQQ.bin", three.data(), EGTB_TRIPLE_BYTES));
}

struct FolderCase {
    const char* name;
    std::function<void()> damage;
    int triples, bad;
};

TEST(TableFolderCheck, CountsTablesNotChecksumsAndFindsDamage) {
    const FolderCase kCases[] = {
        {"whole", [] {}, 2, 0},
        {"short table", [] { fs::resize_file("stb/NNB.bin", EGTB_TRIPLE_BYTES - 1); }, 2, 1},
        {"no checksum", [] { fs::remove("stb/KQQ.crc"); }, 2, 1},
        {"unknown entry", [] {
             std::vector<int8_t> t(EGTB_TRIPLE_BYTES, 0);
             t[77] = EGTB_UNKNOWN;
             write_file("stb/NNB.bin", std::vector<char>(t.begin(), t.end()));
         }, 2, 1},
        {"checksum differs", [] { write_file("stb/KQQ.bin", std::vector<char>(EGTB_TRIPLE_BYTES, 0)); }, 2, 1},
        {"no two-piece file", [] { fs::remove("stb/2pieces.bin"); }, 2, 1},
        {"leftover of a failed save", [] { write_file("stb/NNR.bin.new", {1, 2, 3}); }, 2, 0},
    };
    std::snprintf(egtb_folder, sizeof egtb_folder, "stb");
    for (const auto& c : kCases) {
        TempWorkingDir dir;
        save_whole_folder();
        c.damage();
        bench::TableFolder folder = bench::check_table_folder();
        EXPECT_EQ(folder.triples, c.triples) << c.name;
        EXPECT_EQ(folder.bad, c.bad) << c.name;
    }
}

}  // namespace
