// Table generation checked against an exhaustive solution of the same positions.
#include <gtest/gtest.h>

#include "tests/egtb/egtb_fixture.h"
#include "tests/egtb/suicide_solver.h"

using namespace egtb_test;

namespace {

constexpr int kWhiteCodes[6] = {WP, WN, WB, WR, WQ, WK};

bool pawn_misplaced(int code, int n) { return (code == WP || code == BP) && (n < 8 || n > 55); }

class TwoPieceTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempWorkingDir;
        suicide_setup();
        forget_tables();
        testing::internal::CaptureStdout();
        egtb_build_two_piece();
        output_ = new std::string(testing::internal::GetCapturedStdout());
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete output_;
    }
    void SetUp() override { suicide_setup(); }
    static TempWorkingDir* dir_;
    static std::string* output_;
};
TempWorkingDir* TwoPieceTables::dir_ = nullptr;
std::string* TwoPieceTables::output_ = nullptr;

TEST_F(TwoPieceTables, EveryPositionAgreesWithTheExhaustiveSolution) {
    suicide_solver::GraphSolver solver;
    struct Start { int white, black, w, s, side; };
    std::vector<Start> starts;
    for (int white : kWhiteCodes)
        for (int black_white : kWhiteCodes)
            for (int w = 0; w < 64; ++w)
                for (int s = 0; s < 64; ++s)
                    for (int side = 0; side < 2; ++side) {
                        int black = black_white + 1;
                        if (w == s || pawn_misplaced(white, w) || pawn_misplaced(black, s)) continue;
                        starts.push_back({white, black, w, s, side});
                    }
    auto set = [](const Start& p) {
        clear_position();
        board[egtb_mailbox_of(p.w)] = p.white;
        board[egtb_mailbox_of(p.s)] = p.black;
        rebuild_piece_list();
        white_on_move = p.side;
        ep_target = 0;
        ply = 1;
    };
    for (const Start& p : starts) {
        set(p);
        if (!solver.knows(suicide_solver::key_of_board())) solver.add_current();
    }
    solver.solve();
    int wrong = 0;
    for (const Start& p : starts) {
        set(p);
        int expected = solver.value_of_current();
        int got = egtb_probe(p.side);
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << PIECE_LETTERS[p.white] << " on " << p.w << " vs " << PIECE_LETTERS[p.black]
                          << " on " << p.s << (p.side ? ", White" : ", Black") << " to move: table "
                          << got << ", solution " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
