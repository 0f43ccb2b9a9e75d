// Thinking lines and the principal-variation text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

using namespace tavik;

namespace {

// Fixture that puts the search's global state into a known shape, so that expected lines can be
// written out in full: depth 5 and 1234 nodes in the header, with the score and moves chosen by
// the test.
class ThinkingLines : public ::testing::Test {
protected:
    void SetUp() override {
        init_keys();
        variant = NORMAL;
        set_material_table(NORMAL);
        reset_position();
        compute_keys();
        // Entries left by an earlier test could otherwise show up as extra moves in angle
        // brackets.
        tt_clear();
        ply = 1;
        iteration_depth = 5;
        nodes = 1234;
        search_start = read_clock();
        std::memset(pv, 0, sizeof(pv));
        // The length is one past the index of the last move, so 1 means an empty variation and
        // three moves give 4.
        pv_length[1] = 1;
    }
    // These globals outlive the fixture object, so a test may switch the variant without restoring
    // it itself.
    void TearDown() override {
        variant = NORMAL;
        set_material_table(NORMAL);
        ply = 0;
    }

    // Puts the coordinate moves into row 1 of the principal variation; the position is left
    // as it was.
    void set_pv(const std::vector<std::string>& moves) {
        Move played[MAX_PLY];
        int n = 0;
        for (const auto& text : moves) {
            ASSERT_TRUE(parse_user_move(text.c_str(), &played[n])) << text;
            pv[1][n + 1] = played[n];
            // The move has to be on the board before the next text is parsed: "e7e5" is a move
            // only after "e2e4". The list counts from 0 and the variation row from 1, so "e2e4"
            // lands in played[0] and pv[1][1].
            make_move(played, n);
            ++n;
        }
        for (int i = n - 1; i >= 0; --i) unmake_move(played, i);
        pv_length[1] = n + 1;
    }

    // Takes a plain function pointer, so only lambdas without captures fit; a test that must pass
    // a value in uses a static variable.
    static std::string printed(void (*print)()) {
        testing::internal::CaptureStdout();
        print();
        return testing::internal::GetCapturedStdout();
    }

    // The header with its time field (which depends on the clock) checked and blanked.
    static std::string without_time(const std::string& line) {
        // Two columns of depth, eight of score, a blank, five of time, nine of nodes and two
        // blanks make 27; the newline brings the shortest valid line to 28.
        EXPECT_GE(line.size(), 28u) << line;
        // EXPECT_GE does not stop the function, and substr would throw on a line shorter than its
        // start offset.
        if (line.size() < 28) return line;
        std::string time = line.substr(11, 5);
        EXPECT_NE(time.find_first_of("0123456789"), std::string::npos) << line;
        return line.substr(0, 11) + "#####" + line.substr(16);
    }
};

TEST_F(ThinkingLines, PrincipalVariationLineHasTheHeaderAndTheMovesInSan) {
    set_pv({"e2e4", "e7e5", "g1f3"});
    uint32_t key = position_key;
    std::string line = printed([] { print_pv_line(35); });
    EXPECT_EQ(without_time(line), " 5      35 #####     1234  e4 e5 Nf3 \n");
    EXPECT_EQ(position_key, key);
    EXPECT_EQ(ply, 1);
    EXPECT_TRUE(position_ok());
}

TEST_F(ThinkingLines, RootMoveOnTheBoardIsTakenBackForTheLine) {
    set_pv({"e2e4", "e7e5", "g1f3"});
    make_move(pv[1], 1);   // the root search prints from inside its move
    uint32_t key = position_key;
    std::string line = printed([] { print_pv_line(-12); });
    EXPECT_EQ(without_time(line), " 5     -12 #####     1234  e4 e5 Nf3 \n");
    EXPECT_EQ(position_key, key);
    EXPECT_EQ(ply, 2);
    // square_at counts file and rank from 0, so (4, 3) is e4: the pawn must be back there after
    // the printing.
    EXPECT_EQ(board[square_at(4, 3)], WP);
    unmake_move(pv[1], 1);
    EXPECT_TRUE(position_ok());
}

TEST_F(ThinkingLines, RootDropOnTheBoardIsTakenBackForTheLine) {
    variant = CRAZYHOUSE;
    set_material_table(CRAZYHOUSE);
    set_from_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    parse_holdings("holding [P] []");
    // The keys are computed last, once both the board and the holdings are in place.
    compute_keys();
    set_pv({"P@e4", "e8d7"});
    make_move(pv[1], 1);
    uint32_t key = position_key;
    std::string line = printed([] { print_pv_line(100); });
    EXPECT_EQ(without_time(line), " 5     100 #####     1234  P@e4 Kd7 \n");
    EXPECT_EQ(position_key, key);
    unmake_move(pv[1], 1);
}

TEST_F(ThinkingLines, EmptyVariationPrintsTheHeaderAlone) {
    std::string line = printed([] { print_pv_line(0); });
    EXPECT_EQ(without_time(line), " 5       0 #####     1234  \n");
}

TEST_F(ThinkingLines, OneMoveLinesMarkTheRootMove) {
    Move root[1];
    ASSERT_TRUE(parse_user_move("g1f3", &root[0]));
    make_move(root, 0);
    static Move shown;
    shown = root[0];
    EXPECT_EQ(without_time(printed([] { print_fail_high(40, shown); })), " 5      40 #####     1234  Nf3 !\n");
    EXPECT_EQ(without_time(printed([] { print_fail_high_confirmed(75, shown); })),
              " 5      75 #####     1234  Nf3 !!\n");
    EXPECT_EQ(without_time(printed([] { print_fail_low(-40, shown); })), " 5     -40 #####     1234  Nf3 ??\n");
    EXPECT_EQ(board[square_at(5, 2)], WN);
    unmake_move(root, 0);
    EXPECT_TRUE(position_ok());
}

// The table's move for the position after the given coordinate moves from the initial
// position, stored by its index in the freshly generated list.
void store_table_move(const std::vector<std::string>& line, const char* move_text, int index_shift = 0) {
    Move played[MAX_PLY];
    int n = 0;
    for (const auto& text : line) {
        ASSERT_TRUE(parse_user_move(text.c_str(), &played[n])) << text;
        make_move(played, n++);
    }
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    int count = gen_count, index = -1;
    char coord[8];
    for (int i = 0; i < count; ++i) {
        move_to_coord(coord, list[i]);
        if (std::strcmp(coord, move_text) == 0) index = i;
    }
    ASSERT_GE(index, 0) << move_text;
    // Stored while the line is still on the board, so that the entry belongs to the position after
    // it and not to the starting one.
    tt_store(20, -100, 100, index + index_shift * count, 0, 3);
    for (int i = n - 1; i >= 0; --i) unmake_move(played, i);
}

// Adds a small transposition table of its own to the fixture, allocated before each test and freed
// after it.
class TableContinuation : public ThinkingLines {
protected:
    void SetUp() override {
        ThinkingLines::SetUp();
        saved_size = tt_size;
        tt_size = 4096;
        // The capture swallows whatever the allocation prints, keeping it out of the test output.
        testing::internal::CaptureStdout();
        tt_alloc();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // The table is freed while tt_size still holds the value it was allocated with; only then
        // does the saved size return.
        tt_free();
        tt_size = saved_size;
        ThinkingLines::TearDown();
    }
    int saved_size = 0;
};

TEST_F(TableContinuation, TableMovesFollowInAngleBrackets) {
    set_pv({"e2e4", "e7e5", "g1f3"});
    store_table_move({"e2e4", "e7e5", "g1f3"}, "b8c6");
    store_table_move({"e2e4", "e7e5", "g1f3", "b8c6"}, "f1b5");
    uint32_t key = position_key;
    std::string line = printed([] { print_pv_line(35); });
    EXPECT_EQ(without_time(line), " 5      35 #####     1234  e4 e5 Nf3 <Nc6> <Bb5> \n");
    build_pv_text(pv_text);
    EXPECT_STREQ(pv_text, "e4 e5 Nf3 <Nc6> <Bb5> ");
    EXPECT_EQ(position_key, key);
    EXPECT_TRUE(position_ok());
}

TEST_F(TableContinuation, AtMostSixTableMovesFollow) {
    // The table walks a cycle of knight moves that would never end by itself.
    set_pv({"g1f3"});
    store_table_move({"g1f3"}, "g8f6");
    store_table_move({"g1f3", "g8f6"}, "f3g1");
    store_table_move({"g1f3", "g8f6", "f3g1"}, "f6g8");
    // After Ng8 the pieces are back on their initial squares, so this entry for the empty line
    // closes the cycle and the walk goes on with Nf3.
    store_table_move({}, "g1f3");
    std::string line = printed([] { print_pv_line(0); });
    EXPECT_EQ(without_time(line), " 5       0 #####     1234  Nf3 <Nf6> <Ng1> <Ng8> <Nf3> <Nf6> <Ng1> \n");
    EXPECT_TRUE(position_ok());
}

TEST_F(TableContinuation, IndexBeyondTheListEndsTheContinuation) {
    set_pv({"e2e4", "e7e5"});
    store_table_move({"e2e4", "e7e5"}, "g1f3", 1);
    std::string line = printed([] { print_pv_line(0); });
    EXPECT_EQ(without_time(line), " 5       0 #####     1234  e4 e5 \n");
}

TEST_F(TableContinuation, IllegalTableMoveEndsTheContinuation) {
    // The knight on d2 is pinned against the king by the bishop on b4.
    set_from_fen("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    compute_keys();
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    int count = gen_count, pinned = -1;
    for (int i = 0; i < count; ++i)
        if (list[i].from == square_at(3, 1)) pinned = i;
    // The generator does list moves of the pinned knight, so legality has to be tested when the
    // table move is followed. The variation is empty here, so the lookup starts at this very
    // position.
    ASSERT_GE(pinned, 0);
    tt_store(0, -100, 100, pinned, 0, 3);
    std::string line = printed([] { print_pv_line(0); });
    EXPECT_EQ(without_time(line), " 5       0 #####     1234  \n");
    EXPECT_TRUE(position_ok());
}

TEST_F(TableContinuation, LosersIndexCountsInTheListOfCaptures) {
    // Captures are compulsory in losers, so the search stored an index into the captures.
    variant = LOSERS;
    set_material_table(LOSERS);
    set_from_fen("7k/8/8/8/8/8/p7/R3K3 w - - 0 1");
    compute_keys();
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    ASSERT_FALSE(list[0].from == square_at(0, 0) && list[0].target == square_at(0, 1))
        << "the full list must not start with the capture, or the case shows nothing";
    // Rxa2 is White's only capture and so has index 0 among the captures, while index 0 of the
    // full list is another move.
    tt_store(0, -100, 100, 0, 0, 3);
    std::string line = printed([] { print_pv_line(0); });
    EXPECT_EQ(without_time(line), " 5       0 #####     1234  <Rxa2> \n");
}

TEST_F(ThinkingLines, VariationTextIsTheSanWithSpaces) {
    set_pv({"d2d4", "d7d5", "c2c4", "d5c4"});
    build_pv_text(pv_text);
    EXPECT_STREQ(pv_text, "d4 d5 c4 dxc4 ");
}

TEST_F(ThinkingLines, LongVariationTextIsCutAtAWholeMove) {
    std::vector<std::string> shuffle;
    for (int i = 0; i < 20; ++i)
        for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) shuffle.push_back(m);
    // Eighty moves would need 320 characters. A 64th move would bring the text to 256, so it ends
    // after 63 moves, at 252.
    set_pv(shuffle);
    uint32_t key = position_key;
    build_pv_text(pv_text);
    // Each move takes four characters; 63 of them fit in 255.
    static const char* const kSan[] = {"Nf3 ", "Nf6 ", "Ng1 ", "Ng8 "};
    std::string expected;
    for (int i = 0; i < 63; ++i) expected += kSan[i % 4];
    EXPECT_EQ(std::string(pv_text), expected);
    EXPECT_EQ(position_key, key);
    EXPECT_TRUE(position_ok());
}

}  // namespace

// Scores as a GUI reads them: mates on the 100000 scale in moves, the bound the table and
// the proof search store for a win of unknown length at the far end of that scale.
struct ShownScore {
    int score;
    long xboard;        // the thinking line's score field under xboard
    const char* info;   // the UCI info form
};

TEST_F(ThinkingLines, ScoresAreShownOnTheGuisScale) {
    // The second and last rows pin the edge: -999499 is still an ordinary score, while one point
    // lower, at -MATE_BOUND, it becomes mate in 250. Scores two and three points short of
    // WIN_SCORE both count as one move.
    const ShownScore cases[] = {
        {35, 35, "score cp 35"},
        {-MATE_BOUND + 1, -MATE_BOUND + 1, "score cp -999499"},
        {WIN_SCORE - 2, XBOARD_MATE + 1, "score mate 1"},
        {-(WIN_SCORE - 3), -(XBOARD_MATE + 1), "score mate -1"},
        {MATE_BOUND, XBOARD_MATE + 250, "score mate 250"},
        {-MATE_BOUND, -(XBOARD_MATE + 250), "score mate -250"},
    };
    const int saved_xboard = xboard_mode;
    for (const ShownScore& c : cases) {
        xboard_mode = 1;
        EXPECT_EQ(protocol_score(c.score), c.xboard) << c.score;
        static int shown;
        // Assigned separately because a static initializer runs only once and would keep the first
        // case's score.
        shown = c.score;
        const std::string line = printed([] { print_pv_line(shown); });
        // The score field is the eight columns after the depth; stol skips its leading blanks.
        EXPECT_EQ(std::stol(line.substr(2, 8)), c.xboard) << line;
        xboard_mode = 0;
        // Without xboard mode the score passes through unchanged, mates included.
        EXPECT_EQ(protocol_score(c.score), c.score);
        thinking_as_info = 1;
        const std::string info = printed([] { print_pv_line(shown); });
        thinking_as_info = 0;
        // The blanks on both sides keep "score mate 1" from matching a longer number such as
        // "score mate 10".
        EXPECT_NE(info.find(std::string(" ") + c.info + " "), std::string::npos) << info;
    }
    // TearDown does not touch this mode, so the test puts it back itself.
    xboard_mode = saved_xboard;
}
