// Table generation checked against an exhaustive solution of the same positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/egtb/egtb_fixture.h"
#include "tests/egtb/suicide_solver.h"

using namespace egtb_test;

namespace {

// Builds the endgame tables in a temporary directory and compares them, position by position, with
// a separate solver's answers under the same rule. The larger suites build once and share the
// directory, the captured output and the tables in memory, so a test that damages a file writes
// the good bytes back before it ends. Solver and probe both read the global board, and the probe
// takes its rule from giveaway_mode, so each fixture sets the rule and each test the position
// before asking for a value. The last suites look only at stalemated pawns, or block a file name
// to see how a build stops.
constexpr int kWhiteCodes[6] = {WP, WN, WB, WR, WQ, WK};

// Squares run from 0 at a1 to 63 at h8, eight to a rank, so below 8 is the first rank and above 55
// the eighth, where no pawn can stand. a2 is 8 and h7 is 55, and both are allowed. Other pieces
// may stand anywhere.
bool pawn_misplaced(int code, int n) { return (code == WP || code == BP) && (n < 8 || n > 55); }

// Newlines are dropped. One at the very end of the text adds no empty line, which the line counts
// and the uses of back() below rely on.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A title followed by one dot per pass, at least one.
bool is_progress(const std::string& line, const std::string& title) {
    // Titles are passed with their final space, so nothing but dots may follow. The strict size
    // test is what rejects a title without dots, since the search for another character finds
    // nothing there either.
    return line.size() > title.size() && line.compare(0, title.size(), title) == 0 &&
           line.find_first_not_of('.', title.size()) == std::string::npos;
}

// Suicide two-piece tables, built once for the suite. They stay in the global egtb_two_piece, so a
// test needs only the rule and the board reset before it probes.
class TwoPieceTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before the build, which writes stb/ relative to the working directory.
        // Deleting the object goes back to the previous directory and removes the files.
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

// Every two-piece position of the tables in memory against the exhaustive solution under
// the same rule; the number of positions that disagree.
int two_piece_disagreements(bool giveaway) {
    // The solver is told the rule, while the probe reads giveaway_mode, so the calling fixture
    // must have set the mode that matches the argument.
    suicide_solver::GraphSolver solver(giveaway);
    struct Start { int white, black, w, s, side; };
    std::vector<Start> starts;
    // Unequal types are tried both ways round, so the colour swap in the probe is covered too.
    // There are 25 pairs without pawns at 4032 placings, 10 with one pawn at 3024 and one with two
    // pawns at 2256. That is 133296 placings, or 266592 positions with either side to move.
    for (int white : kWhiteCodes)
        for (int black_white : kWhiteCodes)
            for (int w = 0; w < 64; ++w)
                for (int s = 0; s < 64; ++s)
                    for (int side = 0; side < 2; ++side) {
                        // The code of a black piece is that of the white one plus one.
                        int black = black_white + 1;
                        if (w == s || pawn_misplaced(white, w) || pawn_misplaced(black, s)) continue;
                        starts.push_back({white, black, w, s, side});
                    }
    // Sets the global board that both the solver and the probe look at, turning squares 0 to 63
    // into mailbox squares.
    auto set = [](const Start& p) {
        suicide_solver::PieceAt pieces[2] = {{p.white, egtb_mailbox_of(p.w)},
                                             {p.black, egtb_mailbox_of(p.s)}};
        suicide_solver::set_board(suicide_solver::make_key(p.side, 0, pieces, 2));
    };
    for (const Start& p : starts) {
        set(p);
        // Starts the solver already knows are not added again. Every start has to be in before
        // solve() runs, and values are read only after it.
        if (!solver.knows(suicide_solver::key_of_board())) solver.add_current();
    }
    solver.solve();
    int wrong = 0;
    for (const Start& p : starts) {
        set(p);
        int expected = solver.value_of_current();
        int got = egtb_probe(p.side);
        // wrong goes up only on a disagreement and counts them all, but just the first ten are
        // printed.
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << PIECE_LETTERS[p.white] << " on " << p.w << " vs " << PIECE_LETTERS[p.black]
                          << " on " << p.s << (p.side ? ", White" : ", Black") << " to move: table "
                          << got << ", solution " << expected;
    }
    return wrong;
}

TEST_F(TwoPieceTables, EveryPositionAgreesWithTheExhaustiveSolution) { EXPECT_EQ(two_piece_disagreements(false), 0); }

// The size is asserted first because memcmp reads that many bytes from the table in memory, and a
// longer file would take it past the end. The count covers every entry, including those for
// impossible placings such as two pieces on one square, so these must be given a known value as
// well.
TEST_F(TwoPieceTables, FileHoldsEveryTableAndNoUnknownEntry) {
    std::ifstream in("stb/2pieces.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size_t(EGTB_TWO_PIECE_BYTES));
    EXPECT_EQ(std::memcmp(bytes.data(), egtb_two_piece[EGTB_SUICIDE], bytes.size()), 0);
    // With the cast both sides of the comparison are char, so it works whether or not char is
    // signed.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), char(EGTB_UNKNOWN)), 0);
}

// A promotion turns P vs N into a pair without pawns, and P vs P into a pair with one pawn. The
// pawn tables therefore need the others finished, and P vs P comes last.
TEST_F(TwoPieceTables, ProgressNamesEachTableInBuildOrder) {
    const char* order[] = {"N vs N", "N vs K", "N vs R", "N vs Q", "N vs B", "K vs K", "R vs K",
                           "R vs R", "R vs Q", "Q vs K", "Q vs Q", "B vs K", "B vs R", "B vs Q",
                           "B vs B", "P vs N", "P vs K", "P vs R", "P vs Q", "P vs B", "P vs P"};
    std::vector<std::string> lines = lines_of(*output_);
    // A heading, 21 tables and the closing message. Asserted because the fixed indexes below would
    // otherwise run off the end.
    ASSERT_EQ(lines.size(), 23u) << *output_;
    EXPECT_EQ(lines[0], "Two-piece tables:");
    for (int i = 0; i < 21; ++i) EXPECT_TRUE(is_progress(lines[i + 1], std::string("Generating ") + order[i] + " "));
    EXPECT_EQ(lines[22], "Saved two-piece tables in stb/2pieces.bin");
}

// The value is seen from the side to move: 0 is a draw, positive a win, negative a loss. Losing on
// the move itself is -127, and a win one move further off is 126.
struct ValueCase {
    const char* name;
    std::initializer_list<Placed> pieces;
    int white_to_move;
    int value;
};

// Captures are compulsory, so the rook on a1 has to take on a2 and loses at once. From a2 it can
// go to b2, where the king on c3 must take it; White then has no pieces left and has won, so the
// king's -127 turns into 126 for White. The last two cases take their value straight from the
// table and check only that the probe finds the right entry.
TEST_F(TwoPieceTables, EdgeCasesHaveTheirValues) {
    // Black knight c3 against white king f6 is stored as N vs K, table 10, with colours swapped.
    // c3 is square 18 and folds to 2 * 4 + 2 = 10, f6 is 45, and the side term is 0 because the
    // king's side moves: 40960 + 640 + 45 = 41645. The black pawn also turns the board: d6 becomes
    // e3, mirrored to d3, which folds to 11, and b2 ends on b7, which is 49. That gives 12288 +
    // 704 + 49 = 13041.
    const ValueCase cases[] = {
        {"every move takes the last enemy piece", {{WR, "a1"}, {BK, "a2"}}, 1, -127},
        {"a move that forces the opponent to take the last piece", {{WR, "a2"}, {BK, "c3"}}, 1, 126},
        {"the side to move is stalemated, as many pieces", {{WP, "a2"}, {BP, "a3"}}, 1, 0},
        {"both are stalemated", {{WP, "a2"}, {BP, "a3"}}, 0, 0},
        {"black knight, white king", {{WK, "f6"}, {BN, "c3"}}, 1,
         egtb_two_piece[EGTB_SUICIDE][EGTB_PAIR_BYTES * 10 + fold32[18] * 64 + 45]},
        {"black pawn, white rook", {{WR, "b2"}, {BP, "d6"}}, 1,
         egtb_two_piece[EGTB_SUICIDE][EGTB_PAIR_BYTES * 3 + fold32[19] * 64 + 49]},
    };
    for (const ValueCase& c : cases) {
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), c.value) << c.name;
    }
}

TEST_F(TwoPieceTables, ColourTwinsHaveTheSameValue) {
    // The side to move is swapped along with the colours. Twins without pawns keep their squares.
    // With a pawn, square n becomes 63 - n, so d6 (43) goes to e3 (20) and b2 (9) to g7 (54).
    struct Twin {
        std::initializer_list<Placed> position, twin;   // colours swapped, board turned for pawns
        int white_to_move;
    };
    const Twin twins[] = {
        {{{WK, "f6"}, {BN, "c3"}}, {{WN, "c3"}, {BK, "f6"}}, 1},
        {{{WR, "b2"}, {BP, "d6"}}, {{WP, "e3"}, {BR, "g7"}}, 1},
        {{{WQ, "h1"}, {BP, "b7"}}, {{WP, "g2"}, {BQ, "a8"}}, 0},
        {{{WB, "e4"}, {BR, "a5"}}, {{WR, "a5"}, {BB, "e4"}}, 0},
    };
    int decided = 0;
    for (const Twin& t : twins) {
        place(t.position, t.white_to_move);
        int value = egtb_probe(white_on_move);
        place(t.twin, !t.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), value);
        decided += value != 0;
    }
    // Tables full of zeros would pass the comparisons above, so at least one pair must have a
    // decided value.
    EXPECT_GT(decided, 0);
}

// egtb_mover_value is asked after make_move and answers for the side that has just moved, not for
// the side now to move as the probe does.
TEST_F(TwoPieceTables, MoverValueCountsTheEndsOfTheGame) {
    Move moves[MOVE_LIST_SIZE];
    // Taking the last enemy piece loses at once.
    place({{WR, "a1"}, {BK, "a2"}}, 1);
    generate_moves(moves);
    // The compulsory capture on a2 is the only move, so index 0 below is that capture.
    ASSERT_EQ(gen_count, 1);
    make_move(moves, 0);
    EXPECT_EQ(egtb_mover_value(), -127);
    unmake_move(moves, 0);
    // A double step the opponent must take en passant, though no table knows en passant.
    place({{WP, "e2"}, {BP, "d4"}, {BN, "h8"}}, 1);
    generate_moves(moves);
    int count = gen_count, double_step = -1;
    // A rank is 12 squares on the mailbox board, so E2 + 24 is e4.
    for (int i = 0; i < count; ++i)
        if (moves[i].target == E2 + 24) double_step = i;
    ASSERT_GE(double_step, 0);
    make_move(moves, double_step);
    // The pawn on d4 must take on e3, which removes White's last piece, so White has won. The
    // probe knows nothing of this position, so the 126 below cannot come from a table entry for
    // it.
    EXPECT_EQ(egtb_probe(white_on_move), EGTB_UNKNOWN);
    EXPECT_EQ(egtb_mover_value(), 126);
    unmake_move(moves, double_step);
}
// A zeroed or altered entry is still a valid value; the checksum written beside the file
// tells such a file from the one the build saved.
TEST_F(TwoPieceTables, TheChecksumBesideTheFileCatchesAnyChange) {
    ASSERT_TRUE(fs::exists("stb/2pieces.crc"));
    // A copy, because preload reads the file into this same memory and the good bytes are needed
    // again at the end.
    std::vector<int8_t> saved(egtb_two_piece[EGTB_SUICIDE], egtb_two_piece[EGTB_SUICIDE] + EGTB_TWO_PIECE_BYTES);
    auto write_two_piece = [](const std::vector<int8_t>& bytes) {
        // The temporary stream replaces the old contents and is closed at the end of the
        // statement, so the file is complete before the next preload.
        std::ofstream("stb/2pieces.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // The untouched file has to load, or the refusals below would say nothing about the damage.
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_preload(), 1);
    testing::internal::GetCapturedStdout();

    std::vector<int8_t> altered = saved;
    // Changing 126 to 0 makes a win a draw. Both are values a table may hold, so only the checksum
    // can tell; the same goes for the table of zeros.
    auto win = std::find(altered.begin(), altered.end(), int8_t(126));
    ASSERT_NE(win, altered.end());
    *win = 0;
    const std::vector<int8_t> damaged[] = {altered, std::vector<int8_t>(EGTB_TWO_PIECE_BYTES, 0)};
    for (const auto& bytes : damaged) {
        write_two_piece(bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(egtb_preload(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "stb/2pieces.bin does not match its checksum: suicide endgame tables not used\n");
        // A refused file must leave the tables in memory as they were.
        EXPECT_EQ(std::memcmp(egtb_two_piece[EGTB_SUICIDE], saved.data(), saved.size()), 0);
    }
    // The directory is shared by the suite, so the good file goes back for the tests that follow.
    write_two_piece(saved);
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_preload(), 1);
    testing::internal::GetCapturedStdout();
}
// The same tables under the giveaway rule, where a side that cannot move wins: built
// beside the suicide ones, into their own memory and file.
class GiveawayTwoPieceTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempWorkingDir;
        suicide_setup();
        forget_tables();
        // Set after suicide_setup, which clears it, and before the build, which chooses tables and
        // file name by it.
        giveaway_mode = 1;
        testing::internal::CaptureStdout();
        egtb_build_two_piece();
        output_ = new std::string(testing::internal::GetCapturedStdout());
        giveaway_mode = 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete output_;
        // Marks the giveaway tables as not loaded, so that no later suite reads them.
        egtb_two_piece_loaded[EGTB_GIVEAWAY] = 0;
    }
    void SetUp() override {
        suicide_setup();
        giveaway_mode = 1;
    }
    void TearDown() override { giveaway_mode = 0; }
    static TempWorkingDir* dir_;
    static std::string* output_;
};
TempWorkingDir* GiveawayTwoPieceTables::dir_ = nullptr;
std::string* GiveawayTwoPieceTables::output_ = nullptr;

TEST_F(GiveawayTwoPieceTables, EveryPositionAgreesWithTheExhaustiveSolution) {
    EXPECT_EQ(two_piece_disagreements(true), 0);
}

TEST_F(GiveawayTwoPieceTables, HaveAFileOfTheirOwn) {
    EXPECT_EQ(lines_of(*output_).back(), "Saved two-piece tables in stb/giveaway-2pieces.bin");
    EXPECT_FALSE(fs::exists("stb/2pieces.bin"));
    std::ifstream in("stb/giveaway-2pieces.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size_t(EGTB_TWO_PIECE_BYTES));
    EXPECT_EQ(std::memcmp(bytes.data(), egtb_two_piece[EGTB_GIVEAWAY], bytes.size()), 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), char(EGTB_UNKNOWN)), 0);
    EXPECT_TRUE(fs::exists("stb/giveaway-2pieces.crc"));
}

// The pawns on a2 and a3 that draw under the suicide rule, one piece each, are a win here for
// whichever side is to move. Taking the last enemy piece still loses at once.
TEST_F(GiveawayTwoPieceTables, ASideThatCannotMoveHasWon) {
    const ValueCase cases[] = {
        {"the side to move is stalemated", {{WP, "a2"}, {BP, "a3"}}, 1, 126},
        {"both are stalemated, Black to move", {{WP, "a2"}, {BP, "a3"}}, 0, 126},
        {"every move takes the last enemy piece", {{WR, "a1"}, {BK, "a2"}}, 1, -127},
    };
    for (const ValueCase& c : cases) {
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), c.value) << c.name;
    }
}

}  // namespace

namespace {

// A knight against a knight and a bishop: the pair has two types, so the probe's order of
// the pair matters, and both colourings are probed.
class ThreePieceTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempWorkingDir;
        suicide_setup();
        forget_tables();
        table_ = new std::vector<int8_t>(EGTB_TRIPLE_BYTES);
        testing::internal::CaptureStdout();
        // When the lone knight captures, two pieces are left, and their values come from the
        // two-piece tables. Those must be built first.
        egtb_build_two_piece();
        egtb_build_triple(WN, WN, WB, table_->data());
        output_ = new std::string(testing::internal::GetCapturedStdout());
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete output_;
        delete table_;
    }
    // With an empty cache and no table marked as being built, the first probe has to load
    // stb/NNB.bin, so the tests check the saved file and not just the buffer.
    void SetUp() override {
        suicide_setup();
        forget_tables();
    }
    static TempWorkingDir* dir_;
    static std::string* output_;
    static std::vector<int8_t>* table_;
};
TempWorkingDir* ThreePieceTable::dir_ = nullptr;
std::string* ThreePieceTable::output_ = nullptr;
std::vector<int8_t>* ThreePieceTable::table_ = nullptr;

TEST_F(ThreePieceTable, EveryPositionAgreesWithTheExhaustiveSolution) {
    struct Start { int lone, second, third, x, y, z, side; };
    std::vector<Start> starts;
    // 64 * 63 * 62 placings, two colourings and two sides to move make 999936 starts.
    for (int lone_white = 0; lone_white < 2; ++lone_white)
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                for (int z = 0; z < 64; ++z)
                    for (int side = 0; side < 2; ++side) {
                        if (x == y || x == z || y == z) continue;
                        int lone = lone_white ? WN : BN;
                        // White codes are odd and the black ones follow them, so a lone WN faces
                        // BN and BB, while a lone BN faces WN and WB.
                        int pair_colour = lone_white ? 1 : 0;   // added to White's codes
                        starts.push_back({lone, WN + pair_colour, WB + pair_colour, x, y, z, side});
                    }
    auto set = [](const Start& p) {
        suicide_solver::PieceAt pieces[3] = {{p.lone, egtb_mailbox_of(p.x)},
                                             {p.second, egtb_mailbox_of(p.y)},
                                             {p.third, egtb_mailbox_of(p.z)}};
        suicide_solver::set_board(suicide_solver::make_key(p.side, 0, pieces, 3));
    };
    suicide_solver::GraphSolver solver;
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
            ADD_FAILURE() << "lone " << PIECE_LETTERS[p.lone] << (p.lone & 1 ? " (white)" : " (black)")
                          << " on " << p.x << ", " << p.y << ", " << p.z
                          << (p.side ? ", White" : ", Black") << " to move: table " << got
                          << ", solution " << expected;
    }
    EXPECT_EQ(wrong, 0);
}


TEST_F(ThreePieceTable, FileHoldsTheTableAndNoUnknownEntry) {
    std::ifstream in("stb/NNB.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size_t(EGTB_TRIPLE_BYTES));
    EXPECT_EQ(std::memcmp(bytes.data(), table_->data(), bytes.size()), 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), char(EGTB_UNKNOWN)), 0);
    std::vector<std::string> lines = lines_of(*output_);
    // The progress line is the last one printed: saving a three-piece table gives no message of
    // its own, unlike the two-piece file.
    EXPECT_TRUE(is_progress(lines.back(), "Generating N vs N+B ")) << *output_;
    EXPECT_EQ(egtb_current_key, -1);
}

TEST_F(ThreePieceTable, TheChecksumBesideTheFileCatchesAnyChange) {
    ASSERT_TRUE(fs::exists("stb/NNB.crc"));
    place({{WN, "b1"}, {BN, "a3"}, {BB, "h8"}}, 1);
    // Side to move, folded lone square, then the two squares of the pair. b1 folds to 1, a3 is 16
    // and h8 is 63: 131072 + 4096 + 1024 + 63 = 136255.
    int offset = 1 * 131072 + fold32[1] * 4096 + 16 * 64 + 63;
    int value = (*table_)[offset];
    EXPECT_EQ(egtb_probe(1), value);
    std::vector<int8_t> altered = *table_;
    // Always a change, and always to a value that a table may hold, so that only the checksum can
    // object.
    altered[offset] = value == 0 ? 126 : 0;
    auto write_table = [](const std::vector<int8_t>& bytes) {
        std::ofstream("stb/NNB.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write_table(altered);
    // The probe above left the good table in the cache. Without this the altered file would not be
    // read at all.
    forget_tables();
    testing::internal::CaptureStdout();
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    // The second probe must stay silent: a refused table is reported once.
    EXPECT_EQ(egtb_probe(1), EGTB_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "stb/NNB.bin does not match its checksum: table not used\n");
    // Puts the good file back for the rest of the suite. The refusal itself is forgotten by the
    // next SetUp.
    write_table(*table_);
}

// Stalemates need pawns. The tables that promotions lead to are left out: only the
// stalemated entries are looked at, and those depend on no other table.
class PawnStalemates : public ::testing::Test {
protected:
    TempWorkingDir dir_;
    void SetUp() override {
        suicide_setup();
        forget_tables();
        table_.resize(EGTB_TRIPLE_BYTES);
        testing::internal::CaptureStdout();
        egtb_build_two_piece();
        // Fills the buffer without saving a file, so the probe has to be pointed at it by hand
        // below.
        egtb_generate_triple(WP, WP, WP, table_.data());
        testing::internal::GetCapturedStdout();
        // Poses as a build in progress: the probe then reads this composition from table_ instead
        // of looking for a file.
        egtb_current_key = egtb_triple_key(0, 0, 0);
        egtb_current_table = table_.data();
    }
    // Drops the global pointer to table_ before the vector is destroyed with the fixture.
    void TearDown() override { forget_tables(); }
    std::vector<int8_t> table_;
};

// On the a-file each pawn is blocked by the next, so neither side can move and the side with one
// piece wins. Turned round, h7, h6 and h5 become a2, a3 and a4, so the black lone pawn is the
// first case seen from the other side.
TEST_F(PawnStalemates, TheSideWithFewerPiecesWins) {
    const ValueCase cases[] = {
        {"the lone side to move, stalemated", {{WP, "a2"}, {BP, "a3"}, {BP, "a4"}}, 1, 126},
        {"the pair to move, stalemated", {{WP, "a2"}, {BP, "a3"}, {BP, "a4"}}, 0, -127},
        {"a black lone pawn, stalemated", {{WP, "h5"}, {WP, "h6"}, {BP, "h7"}}, 0, 126},
    };
    for (const ValueCase& c : cases) {
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), c.value) << c.name;
    }
}

// Under giveaway the stalemated side wins whatever its number of pieces.
class GiveawayPawnStalemates : public PawnStalemates {
protected:
    // Repeats the parent's steps instead of calling it, because the mode has to be set between
    // suicide_setup, which clears it, and the builds.
    void SetUp() override {
        suicide_setup();
        forget_tables();
        giveaway_mode = 1;
        table_.resize(EGTB_TRIPLE_BYTES);
        testing::internal::CaptureStdout();
        egtb_build_two_piece();
        egtb_generate_triple(WP, WP, WP, table_.data());
        testing::internal::GetCapturedStdout();
        // Giveaway compositions have keys of their own, EGTB_KEYS above the suicide ones, so
        // tables of the two rules cannot be mistaken for each other.
        egtb_current_key = EGTB_KEYS + egtb_triple_key(0, 0, 0);
        egtb_current_table = table_.data();
    }
    void TearDown() override {
        forget_tables();
        giveaway_mode = 0;
        egtb_two_piece_loaded[EGTB_GIVEAWAY] = 0;
    }
};

TEST_F(GiveawayPawnStalemates, TheSideThatCannotMoveWins) {
    const ValueCase cases[] = {
        {"the lone side to move, stalemated", {{WP, "a2"}, {BP, "a3"}, {BP, "a4"}}, 1, 126},
        {"the pair to move, stalemated", {{WP, "a2"}, {BP, "a3"}, {BP, "a4"}}, 0, 126},
        {"a black lone pawn, stalemated", {{WP, "h5"}, {WP, "h6"}, {BP, "h7"}}, 0, 126},
        {"the pair to move, blocked", {{WP, "e3"}, {WP, "e4"}, {BP, "e5"}}, 1, 126},
    };
    for (const ValueCase& c : cases) {
        place(c.pieces, c.white_to_move);
        EXPECT_EQ(egtb_probe(white_on_move), c.value) << c.name;
    }
}
}  // namespace

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A build that cannot save its tables says so, stops, and never claims to be done.
class BuildFailures : public ::testing::Test {
protected:
    TempWorkingDir dir_;
    void SetUp() override {
        suicide_setup();
        forget_tables();
    }
    void TearDown() override { forget_tables(); }
    static std::string build() {
        testing::internal::CaptureStdout();
        egtb_build();
        return testing::internal::GetCapturedStdout();
    }
};

// The whole output is compared, so not even the heading of the two-piece tables may appear before
// the complaint.
TEST_F(BuildFailures, AnStbThatIsAFileIsFoundBeforeTheBuildStarts) {
    std::ofstream("stb") << "not a folder\n";
    EXPECT_EQ(build(), "Cannot save the suicide endgame tables: stb is not a directory.\n");
}

TEST_F(BuildFailures, AnUnsavedTwoPieceFileStopsTheBuild) {
    fs::create_directories("stb/2pieces.bin");   // no file can take its place
    std::string out = build();
    EXPECT_TRUE(contains(out, "Generating P vs P ")) << out;
    EXPECT_TRUE(contains(out, "Error writing stb/2pieces.bin\n")) << out;
    EXPECT_FALSE(contains(out, "Saved two-piece tables")) << out;
    EXPECT_FALSE(contains(out, "+")) << out;   // no three-piece table was generated
    EXPECT_FALSE(contains(out, "All done.")) << out;
    EXPECT_TRUE(contains(out, "\nStopped: stb/2pieces.bin could not be saved; 0 of 254 table files were saved.\n"))
        << out;
}

// The two-piece file is written before any three-piece table, hence one file saved when the first
// of those fails. The directory in the way must still be there afterwards.
TEST_F(BuildFailures, AnUnsavedThreePieceFileStopsTheBuild) {
    fs::create_directories("stb/NNN.bin");
    std::string out = build();
    EXPECT_TRUE(contains(out, "Saved two-piece tables in stb/2pieces.bin\n")) << out;
    EXPECT_TRUE(contains(out, "Generating N vs N+N ")) << out;
    EXPECT_TRUE(contains(out, "Error writing stb/NNN.bin\n")) << out;
    EXPECT_FALSE(contains(out, "Generating N vs N+K")) << out;
    EXPECT_FALSE(contains(out, "All done.")) << out;
    EXPECT_TRUE(contains(out, "\nStopped: stb/NNN.bin could not be saved; 1 of 254 table files were saved.\n"))
        << out;
    EXPECT_TRUE(fs::is_directory("stb/NNN.bin"));
}

// On Linux /dev/full can be opened for writing, but every write fails as if the disk had no space
// left. egtb_write_blocks has to report that with 0.
TEST_F(BuildFailures, AFullDiskIsAWriteError) {
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full";
    std::vector<int8_t> table(EGTB_TRIPLE_BYTES, 0);
    EXPECT_EQ(egtb_write_blocks(full, table.data(), EGTB_TRIPLE_BYTES), 0);
    std::fclose(full);
}

}  // namespace
