// The clock check made every 8192 nodes: the stop, and the one extension of a failing search.
#include "tests/search/search_fixture.h"

using namespace search_test;

namespace {

class TimeCheck : public ::testing::Test {
protected:
    void SetUp() override {
        setup(NORMAL, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        moves_per_tc = 0;   // sudden death: the extension is time_left / 20
        base_minutes = 5;
        increment = 0;
        time_left = opp_time = 30000;
        fixed_time = 0;
        play_fast = 0;
        iteration_depth = 3;
        time_budget = 0;    // already used up
        root_failed_low = 0;
    }
    void TearDown() override {
        moves_per_tc = 40;
        iteration_depth = 1;
        search_aborted = 0;
        root_failed_low = 0;
        time_extended = 0;
    }
};

TEST_F(TimeCheck, BudgetUsedUpStopsTheSearch) {
    EXPECT_EQ(check_time_and_input(), 1);
    EXPECT_EQ(search_aborted, 1);
}

TEST_F(TimeCheck, FirstIterationIsNeverStopped) {
    iteration_depth = 1;
    EXPECT_EQ(check_time_and_input(), 0);
    EXPECT_EQ(search_aborted, 0);
}

TEST_F(TimeCheck, FailingLowGainsOneExtension) {
    root_failed_low = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(check_time_and_input(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Extended from 0 to 1500, time left 30000\n");
    EXPECT_EQ(time_budget, 1500);
    EXPECT_EQ(time_extended, 1);
    time_budget = 0;
    EXPECT_EQ(check_time_and_input(), 1);   // only once
}

TEST_F(TimeCheck, NoExtensionUnderAFixedTimeOrALowClock) {
    root_failed_low = 1;
    fixed_time = 500;
    EXPECT_EQ(check_time_and_input(), 1);
    search_aborted = 0;
    fixed_time = 0;
    time_left = 1000;   // must be above the larger of 4 x budget and 1000
    EXPECT_EQ(check_time_and_input(), 1);
    search_aborted = 0;
    time_left = 30000;
    variant = BUGHOUSE;
    EXPECT_EQ(check_time_and_input(), 1);
    variant = NORMAL;
}

TEST_F(TimeCheck, StoppedSearchKeepsNoResult) {
    // A budget that ends at the first check: the second iteration stops before a root move
    // is finished, so nothing of it is kept.
    testing::internal::CaptureStdout();
    search_start = read_clock();
    time_budget = 0;
    iteration_depth = 2;
    nodes = 8191;   // the first child is the 8192nd node and checks the clock
    ply = 1;
    in_check_at[1] = 0;
    Move best = root_search(NO_SCORE - 1, WIN_SCORE + 1, 2);
    testing::internal::GetCapturedStdout();
    ply = 0;
    EXPECT_EQ(search_aborted, 1);
    EXPECT_EQ(no_root_move_done, 1);
    EXPECT_TRUE(is_null_move(best));
}

}  // namespace
