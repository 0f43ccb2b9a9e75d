// The search driver: time allotment, clock arithmetic and the answers given without a search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"
#include "tests/search/search_fixture.h"

using namespace tavik;

namespace {

struct ClockCase {
    const char* name;
    int variant;
    int xboard;
    long moves, minutes, seconds, increment, left, opp;
    int bank;
    int budget;
    int bank_after;
    int style = STYLE_CLASSIC;
    int giveaway = 0;
};

// Budgets worked out by hand from the clock readings.
const ClockCase kClocks[] = {
    {"Level40_5_0EmptyBank", NORMAL, 2, 40, 5, 0, 0, 30000, 30000, 0, 650, 0},
    {"BankSpendsSeventyPercent", NORMAL, 2, 40, 5, 0, 0, 30000, 30000, 1000, 1350, 300},
    {"BankRestTruncated", NORMAL, 2, 40, 5, 0, 0, 30000, 30000, 999, 1349, 299},
    {"NegativeBankCutsTheShare", NORMAL, 2, 40, 5, 0, 0, 30000, 30000, -200, 510, -60},
    {"ShortControlKeepsHalfItsShare", NORMAL, 2, 40, 0, 30, 0, 3000, 3000, 0, 37, 0},
    {"OverdrawnBankKeepsHalfTheShare", NORMAL, 2, 40, 5, 0, 0, 30000, 30000, -2000, 375, -600},
    {"MinutesAndSecondsPerControl", NORMAL, 2, 20, 2, 30, 0, 15000, 15000, 0, 650, 0},
    {"SuddenDeathEvenClocks", NORMAL, 2, 0, 5, 0, 0, 30000, 30000, 0, 1500, 0},
    {"SuddenDeathSuicide", SUICIDE, 2, 0, 5, 0, 0, 30000, 30000, 0, 3000, 0},
    {"SuddenDeathLosers", LOSERS, 2, 0, 5, 0, 0, 30000, 30000, 0, 2000, 0},
    {"FarBehindSpreadsOverForty", NORMAL, 2, 0, 5, 0, 0, 20000, 30000, 0, 500, 0},
    {"BehindByAlittleOverTen", NORMAL, 2, 0, 5, 0, 0, 26500, 30000, 0, 883, 0},
    {"BehindByFivePercent", NORMAL, 2, 0, 5, 0, 0, 28000, 30000, 0, 1120, 0},
    {"FarAheadSpendsMore", NORMAL, 2, 0, 5, 0, 0, 30000, 20000, 0, 3000, 0},
    {"AheadByTenPercent", NORMAL, 2, 0, 5, 0, 0, 30000, 26500, 0, 2000, 0},
    {"ConsoleIgnoresTheOpponentsClock", NORMAL, 0, 0, 5, 0, 0, 30000, 20000, 0, 1500, 0},
    // -1: not under xboard, but a GUI gives both clocks (UCI).
    {"GuiClocksFarAheadSpendsMore", NORMAL, -1, 0, 5, 0, 0, 30000, 20000, 0, 3000, 0},
    {"GuiClocksFarBehindSpreadsOverForty", NORMAL, -1, 0, 5, 0, 0, 20000, 30000, 0, 500, 0},
    {"IncrementAddedWhenTimeIsAmple", NORMAL, 2, 0, 10, 0, 5, 60000, 60000, 0, 3500, 0},
    {"TwoThirdsOfTheIncrementWhenShort", NORMAL, 2, 0, 10, 0, 5, 700, 60000, 0, 350, 0},
    {"NoIncrementWhenVeryShort", NORMAL, 2, 0, 10, 0, 5, 400, 60000, 0, 10, 0},
    {"BughouseQuarter", BUGHOUSE, 2, 0, 5, 0, 0, 30000, 30000, 0, 375, 0},
    {"BughouseOpponentLowHalvesAgain", BUGHOUSE, 2, 0, 5, 0, 0, 30000, 1000, 0, 375, 0},
    {"BughouseOpponentAheadHalvesAgain", BUGHOUSE, 2, 0, 5, 0, 0, 28000, 30000, 0, 140, 0},
    {"AbsurdClockDoesNotOverflow", NORMAL, 2, 0, 5, 0, 0, 900000000000L, 30000, 0, 2147483647, 0},
    // Giveaway under the strong style spends a seventh of its clock per move where suicide, and
    // giveaway under the classic style, spend a tenth.
    {"ClassicGiveaway", SUICIDE, 2, 0, 5, 0, 0, 30000, 30000, 0, 3000, 0, STYLE_CLASSIC, 1},
    {"StrongSuicide", SUICIDE, 2, 0, 5, 0, 0, 30000, 30000, 0, 3000, 0, STYLE_STRONG, 0},
    {"StrongGiveaway", SUICIDE, 2, 0, 5, 0, 0, 30000, 30000, 0, 4285, 0, STYLE_STRONG, 1},
    {"StrongGiveawayFarBehind", SUICIDE, 2, 0, 5, 0, 0, 20000, 30000, 0, 740, 0, STYLE_STRONG, 1},
    {"ClassicGiveawayFarBehind", SUICIDE, 2, 0, 5, 0, 0, 20000, 30000, 0, 666, 0, STYLE_CLASSIC, 1},
    {"StrongGiveawayWithIncrement", SUICIDE, 2, 0, 10, 0, 5, 60000, 60000, 0, 9071, 0, STYLE_STRONG, 1},
};

class AllotTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AllotTime, GivesTheBudgetOfTheClock) {
    const ClockCase& c = GetParam();
    search_style = c.style;
    variant = c.variant;
    giveaway_mode = c.giveaway;
    xboard_mode = c.xboard < 0 ? 0 : c.xboard;
    gui_clocks = c.xboard < 0;
    moves_per_tc = c.moves;
    base_minutes = c.minutes;
    base_seconds = c.seconds;
    increment = c.increment;
    time_left = c.left;
    opp_time = c.opp;
    time_bank = c.bank;
    EXPECT_EQ(allot_time(), c.budget);
    EXPECT_EQ(time_bank, c.bank_after);
    search_style = STYLE_CLASSIC;
    variant = NORMAL;
    giveaway_mode = 0;
    xboard_mode = 0;
    gui_clocks = 0;
}

INSTANTIATE_TEST_SUITE_P(Clocks, AllotTime, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

// The time kept for the proof check of the chosen move: a quarter of the budget, a third only
// in giveaway under the strong style.
struct ReserveCase {
    const char* name;
    int style;
    int variant;
    int giveaway;
    int budget;
    int reserve;
};
const ReserveCase kReserves[] = {
    {"ClassicSuicide", STYLE_CLASSIC, SUICIDE, 0, 1000, 250},
    {"ClassicGiveaway", STYLE_CLASSIC, SUICIDE, 1, 1000, 250},
    {"StrongSuicide", STYLE_STRONG, SUICIDE, 0, 1000, 250},
    {"StrongGiveaway", STYLE_STRONG, SUICIDE, 1, 1000, 333},
    {"StrongGiveawayTruncates", STYLE_STRONG, SUICIDE, 1, 17, 5},
    {"StrongLosers", STYLE_STRONG, LOSERS, 0, 1000, 250},
    {"StrongLosersTruncates", STYLE_STRONG, LOSERS, 0, 7, 1},
};

class CheckReserve : public ::testing::TestWithParam<ReserveCase> {};

TEST_P(CheckReserve, KeepsItsShareOfTheBudget) {
    const ReserveCase& c = GetParam();
    search_style = c.style;
    variant = c.variant;
    giveaway_mode = c.giveaway;
    EXPECT_EQ(check_reserve(c.budget), c.reserve);
    search_style = STYLE_CLASSIC;
    variant = NORMAL;
    giveaway_mode = 0;
}

INSTANTIATE_TEST_SUITE_P(Styles, CheckReserve, ::testing::ValuesIn(kReserves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CentisBetween, TruncatesTheMillisecondsTowardZero) {
    struct Case { ClockReading now, start; int centis; };
    const Case cases[] = {
        {{3, 250}, {3, 100}, 15},
        {{3, 109}, {3, 100}, 0},
        {{5, 500}, {4, 999}, 51},
        {{10, 0}, {9, 999}, 1},
        {{10, 0}, {10, 0}, 0},
        {{7, 0}, {2, 0}, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centis_between(c.now, c.start), c.centis)
            << c.now.seconds << "." << c.now.milliseconds << " - " << c.start.seconds << "." << c.start.milliseconds;
}

TEST(ReadClock, MovesForwardInMilliseconds) {
    ClockReading a = read_clock();
    ClockReading b = read_clock();
    EXPECT_GE(b.milliseconds, 0);
    EXPECT_LT(b.milliseconds, 1000);
    EXPECT_GE(centis_between(b, a), 0);
}

// Positions where the move needs no search.
class ForcedMove : public ::testing::Test {
protected:
    void TearDown() override {
        variant = NORMAL;
        set_material_table(NORMAL);
        xboard_mode = 0;
        increment = 0;
        time_bank = 0;
    }
    // The console never polls (the search defaults leave xboard off), so the test's own input
    // stays out of the search.
    void set(int v, const char* fen) {
        search_test::setup(v, fen);
        increment = 7;
        time_bank = 100;
        moves_per_tc = 40;
        fixed_time = 0;
    }
};

struct SingleMoveCase {
    const char* name;
    int variant;
    const char* fen;
    int from, target;
};

const SingleMoveCase kSingleMoves[] = {
    {"OnlyMove", NORMAL, "7k/8/8/8/8/8/1q6/K7 w - - 0 1", A1, B2},
    // Several king and rook moves, but the one capture is compulsory.
    {"LosersCompulsoryCapture", LOSERS, "7k/8/8/8/8/8/p7/R3K3 w - - 0 1", A1, A2},
};

class SingleMove : public ForcedMove, public ::testing::WithParamInterface<SingleMoveCase> {};

TEST_P(SingleMove, IsPlayedAtOnceAndBanksTheIncrement) {
    const SingleMoveCase& c = GetParam();
    set(c.variant, c.fen);
    testing::internal::CaptureStdout();
    Move m = find_best_move();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.from, c.from);
    EXPECT_EQ(m.target, c.target);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(time_bank, 800);
    EXPECT_EQ(legal_root_moves, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, SingleMove, ::testing::ValuesIn(kSingleMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForcedMove, BughouseSearchesEvenASingleMove) {
    set(BUGHOUSE, "7k/8/8/8/8/8/1q6/K7 w - - 0 1");
    max_depth = 2;
    testing::internal::CaptureStdout();
    Move m = find_best_move();
    std::string printed = testing::internal::GetCapturedStdout();
    max_depth = 40;
    EXPECT_EQ(m.target, B2);
    EXPECT_NE(printed.find("Time for move : "), std::string::npos) << printed;
}

TEST_F(ForcedMove, PonderingSearchesEvenASingleMove) {
    set(NORMAL, "7k/8/8/8/8/8/1q6/K7 w - - 0 1");
    pondering = 1;
    max_depth = 2;
    testing::internal::CaptureStdout();
    find_best_move();
    std::string printed = testing::internal::GetCapturedStdout();
    pondering = 0;
    max_depth = 40;
    EXPECT_NE(printed.find("Time for move : 2000000000\n"), std::string::npos) << printed;
    EXPECT_EQ(time_bank, 100);
}

// In suicide the pawns block each other within a few plies and the side to move then wins:
// every iteration is tiny, so only the depth bound ends the deepening.
TEST(Deepening, StopsAtTheDepthTheSearchIsBoundedBy) {
    search_test::setup(SUICIDE, "8/p7/8/8/8/8/P7/8 w - - 0 1");
    max_depth = 1000;
    fixed_time = 100000;
    testing::internal::CaptureStdout();
    Move m = find_best_move();
    std::string printed = testing::internal::GetCapturedStdout();
    max_depth = 40;
    fixed_time = 0;
    variant = NORMAL;
    set_material_table(NORMAL);
    EXPECT_EQ(m.from, A2);
    EXPECT_EQ(depth_reached, MAX_SEARCH_DEPTH);
    // Thinking lines begin with their depth.
    char deepest[16], beyond[16];
    std::snprintf(deepest, sizeof deepest, "\n%d ", MAX_SEARCH_DEPTH);
    std::snprintf(beyond, sizeof beyond, "\n%d ", MAX_SEARCH_DEPTH + 1);
    EXPECT_NE(printed.find(deepest), std::string::npos);
    EXPECT_EQ(printed.find(beyond), std::string::npos);
}

// At depth 3 the move of depth 2 fails low at once, and a later move fails high past the
// window. That later move does not clear the first move's fail low: neither that iteration
// nor the next is accepted, and the fail-high move is played.
TEST(Deepening, FirstMoveFailLowOutlivesALaterFailHigh) {
    search_test::setup(CRAZYHOUSE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    reset_game_record();
    for (const char* text : {"d2d4", "b8c6", "h2h4", "d7d6", "e1d2", "g8h6", "f2f3", "h6g4", "g1h3"}) {
        const Move m = search_test::find_move(text);
        ASSERT_NE(m.target, 0) << text;
        record_game_move(m);
    }
    update_game_phase();
    max_depth = 4;
    fixed_time = 100000;
    opening_plies = 50;   // no book
    testing::internal::CaptureStdout();
    const Move m = find_best_move();
    const std::string printed = testing::internal::GetCapturedStdout();
    max_depth = 40;
    fixed_time = 0;
    opening_plies = 0;
    reset_game_record();
    EXPECT_EQ(search_test::coord(m), "c6d4");
    EXPECT_EQ(depth_reached, 2) << printed;
    EXPECT_NE(printed.find(" ??\n"), std::string::npos) << printed;   // the first move's fail low
}

}  // namespace

namespace {

// A search whose clock waits has no limit; once the clock starts it has the budget of a move
// that begins then, on top of the time it has already had.
TEST(WaitingClock, HasNoLimitUntilTheClockStarts) {
    search_test::setup(NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    moves_per_tc = 0;
    base_minutes = 0;
    base_seconds = 30;
    increment = 0;
    time_left = opp_time = 3000;
    clock_waits = 1;
    max_depth = 3;
    testing::internal::CaptureStdout();
    find_best_move();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Time for move : 2000000000\n"), std::string::npos) << printed;

    search_start = read_clock();
    search_start.seconds -= 2;   // the search has run two seconds
    start_move_clock();
    EXPECT_EQ(clock_waits, 0);
    EXPECT_GE(time_budget, 200 + 3000 / 20);
    EXPECT_LE(time_budget, 201 + 3000 / 20);
    max_depth = 40;
    moves_per_tc = 40;
    base_minutes = 5;
    base_seconds = 0;
    time_left = opp_time = 30000;
}

// The root searches only the moves it is given; the others are not even counted as legal.
TEST(RootMoves, OnlyTheGivenOnesAreSearched) {
    search_test::setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(parse_user_move("a2a3", &root_only[0]));
    ASSERT_TRUE(parse_user_move("h2h4", &root_only[1]));
    root_only_count = 2;
    max_depth = 4;
    testing::internal::CaptureStdout();
    Move m = find_best_move();
    testing::internal::GetCapturedStdout();
    root_only_count = 0;
    max_depth = 40;
    EXPECT_EQ(legal_root_moves, 2);
    EXPECT_TRUE((m.from == A2 && m.target == A2 + 12) || (m.from == H2 && m.target == H2 + 24)) << m.from << " " << m.target;
}

// A node limit ends the deepening within one check interval of the limit, after depth 1.
TEST(NodeLimit, StopsTheSearchNearTheLimit) {
    search_test::setup(NORMAL, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    clock_waits = 1;
    node_limit = 20000;
    testing::internal::CaptureStdout();
    Move m = find_best_move();
    testing::internal::GetCapturedStdout();
    clock_waits = 0;
    node_limit = 0;
    EXPECT_FALSE(is_null_move(m));
    EXPECT_GE(nodes, 20000);
    EXPECT_LE(nodes, 20000 + 8192);
}

}  // namespace

namespace {

// A game move under the strong style in normal chess starts from the last move's histories at
// half strength; elsewhere, and under the classic style, it starts them empty. The entries set
// here (a king's move from a1 to a1, a pair no search touches) show what became of the old ones.
struct KeptHistoryCase {
    const char* name;
    int variant;
    int style;
    int quiet_after, cont_after;
};

const KeptHistoryCase kKeptHistories[] = {
    {"StrongNormal", NORMAL, STYLE_STRONG, 600, -300},
    {"StrongCrazyhouse", CRAZYHOUSE, STYLE_STRONG, 0, 0},
    {"ClassicNormal", NORMAL, STYLE_CLASSIC, 1200, -600},   // the classic search never reads them
};

class KeptHistory : public ::testing::TestWithParam<KeptHistoryCase> {};

TEST_P(KeptHistory, CarriesOverHalvedOnlyForTheStrongStyleInNormalChess) {
    const KeptHistoryCase& c = GetParam();
    search_test::setup(c.variant, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    search_style = c.style;
    strong_clear_tables();
    const int key = cont_key(WK, A1);
    quiet_history[1][A1][A1] = 1200;
    cont_history[0][key][key] = -600;
    strong_killer[4][0] = search_test::find_move("f3e5");
    max_depth = 2;
    fixed_time = 100000;
    opening_plies = 50;   // no book
    testing::internal::CaptureStdout();
    const Move m = find_best_move();
    testing::internal::GetCapturedStdout();
    max_depth = 40;
    fixed_time = 0;
    opening_plies = 0;
    search_style = STYLE_CLASSIC;
    EXPECT_FALSE(is_null_move(m));
    EXPECT_EQ(quiet_history[1][A1][A1], c.quiet_after);
    EXPECT_EQ(cont_history[0][key][key], c.cont_after);
    if (c.style == STYLE_STRONG) {
        EXPECT_EQ(strong_killer[4][0].target, 0);   // killers belong to one search
    }
    variant = NORMAL;
    set_material_table(NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Variants, KeptHistory, ::testing::ValuesIn(kKeptHistories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
