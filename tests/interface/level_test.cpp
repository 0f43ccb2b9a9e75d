// The level command's time control: both forms, unreadable values and absurd numbers.
#include <gtest/gtest.h>

#include "interface/interface.h"
#include "search/search.h"

namespace {

using namespace tavik;

struct LevelCase {
    const char* text;   // what follows the word level
    long moves, minutes, seconds, inc, clock;
};

TEST(Level, SetsTheControlAndBothClocks) {
    const LevelCase cases[] = {
        {"40 5 0", 40, 5, 0, 0, 30000},
        {"0 2:30 12", 0, 2, 30, 12, 15000},
        {"0 1 5", 0, 1, 0, 5, 6000},   // no seconds form: the 30 of the case above is not kept
        {"60 10:00 0", 60, 10, 0, 0, 60000},
        // Numbers past any real control are held where the centisecond sums stay in range.
        {"99999999999999 99999999999999 99999999999999", 10000000, 10000000, 0, 10000000, 60000000000},
        {"-99999999999999 1:-99999999999999 -99999999999999", -10000000, 1, -10000000, -10000000,
         -999994000},
    };
    for (const auto& c : cases) {
        fixed_time = 500;
        time_bank = 77;
        set_level(c.text);
        EXPECT_EQ(moves_per_tc, c.moves) << c.text;
        EXPECT_EQ(base_minutes, c.minutes) << c.text;
        EXPECT_EQ(base_seconds, c.seconds) << c.text;
        EXPECT_EQ(increment, c.inc) << c.text;
        EXPECT_EQ(time_left, c.clock) << c.text;
        EXPECT_EQ(opp_time, c.clock) << c.text;
        EXPECT_EQ(fixed_time, 0) << c.text;
        EXPECT_EQ(time_bank, 0) << c.text;
    }
}

TEST(Level, UnreadableValuesKeepTheirOldContent) {
    set_level("30 7 3");
    set_level("20");   // only the move count can be read
    EXPECT_EQ(moves_per_tc, 20);
    EXPECT_EQ(base_minutes, 7);
    EXPECT_EQ(increment, 3);
    EXPECT_EQ(time_left, 42000);
}

}  // namespace
