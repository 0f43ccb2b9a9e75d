// The speed test at small counts: four positive rates, and its position left intact.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "tests/interface/speed_lines.h"

namespace {

using namespace tavik;

TEST(SpeedTest, PrintsFourPositiveRatesAndLeavesItsPosition) {
    init_keys();
    variant = NORMAL;
    set_material_table(NORMAL);
    eval_tables_setup();
    reset_position();
    compute_keys();

    testing::internal::CaptureStdout();
    // Counts this small finish within the clock's resolution: the rate must still be a number.
    speed_test_with({2000, 20000, 20000, 2000});
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(speed_lines::four_rates_at(out, 0)) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;   // and nothing else

    // Every make was unmade and the key stepped by the evaluation loop is restored.
    EXPECT_TRUE(position_ok());
    EXPECT_EQ(ply, 0);
    const uint32_t key = position_key;
    set_from_fen("r3kb1r/3n1pp1/p6p/2pPp2q/Pp2N3/3B2PP/1PQ2P2/R3K2R w KQkq");
    EXPECT_EQ(position_key, key);
    perft_count = 0;
    perft(1);
    EXPECT_EQ(perft_count, 38);
}

}  // namespace
