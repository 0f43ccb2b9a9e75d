// Text books: reading lines, marks and comments, and choosing among the matching lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/book/book_fixture.h"

using namespace book_test;

namespace {

struct ChoiceCase {
    const char* name;
    const char* book;
    // Moves in coordinate form, played from the start position before the book is asked.
    std::vector<std::string> played;      // the game so far
    // Counts matching lines, not distinct moves: with e2e4 opening two lines and d2d4 one, it is 3
    // although only two moves can come up.
    int printed;                          // "Book moves: %d"; 0 when the book has nothing
    std::map<std::string, int> expected;  // the candidates, each with its share of the list
};

// Marks act only at the ply where they stand: "e2e4? e7e5" is never chosen at the start, yet still
// answers e7e5 once e2e4 has been played. In the comment case each slash opens or closes a
// comment, also across line ends, which leaves only d2d4 and g1f3 outside.
const ChoiceCase kChoices[] = {
    {"ThreeMatchingLinesAtTheStart", "e2e4 e7e5\ne2e4 c7c5\nd2d4\n", {}, 3, {{"e2e4", 2}, {"d2d4", 1}}},
    {"LinesFollowTheGame", "e2e4 e7e5\ne2e4 c7c5\nd2d4\n", {"e2e4"}, 2, {{"e7e5", 1}, {"c7c5", 1}}},
    {"RecommendedMoveRestricts", "e2e4 e7e5\ne2e4 c7c5!\nd2d4\n", {"e2e4"}, 1, {{"c7c5", 1}}},
    {"EveryRecommendedLineCounts", "e2e4 e7e5!\ne2e4 c7c5!\ne2e4 e7e6\n", {"e2e4"}, 2, {{"e7e5", 1}, {"c7c5", 1}}},
    {"AvoidedMoveNeverChosen", "e2e4? e7e5\nd2d4\n", {}, 1, {{"d2d4", 1}}},
    {"AvoidedLineStillAnswersLater", "e2e4? e7e5\nd2d4\n", {"e2e4"}, 1, {{"e7e5", 1}}},
    {"DoubleExclamationNeverChosen", "e2e4!!\nd2d4\n", {}, 1, {{"d2d4", 1}}},
    {"QuestionExclamationNeverChosen", "e2e4?!\nd2d4\n", {}, 1, {{"d2d4", 1}}},
    {"ExclamationQuestionIsPlain", "e2e4!?\nd2d4\n", {}, 2, {{"e2e4", 1}, {"d2d4", 1}}},
    {"EvenMarkIsPlain", "e2e4=\nd2d4\n", {}, 2, {{"e2e4", 1}, {"d2d4", 1}}},
    {"MarkedMovesOnlyRestrictTheirOwnPly", "e2e4 e7e5!\nd2d4\n", {}, 2, {{"e2e4", 1}, {"d2d4", 1}}},
    {"CommentsAcrossLinesIgnored", "/ opening\nnotes e2e4 here / d2d4 /and\nmore/\n/c2c4/g1f3\n", {}, 2,
     {{"d2d4", 1}, {"g1f3", 1}}},
    {"MovesWithoutBlanks", "e2e4e7e5g1f3\n", {"e2e4", "e7e5"}, 1, {{"g1f3", 1}}},
    {"IllegalBookMoveIsNoCandidate", "e2e5\ne1e2\nd2d4\n", {}, 1, {{"d2d4", 1}}},
    {"OtherLinesDoNotMatch", "d2d4 d7d5\n", {"e2e4"}, 0, {}},
    {"LineEndsBeforeTheGame", "e2e4\n", {"e2e4"}, 0, {}},
    // A book saved with CRLF line ends reads as the same book.
    {"CrlfLinesMatch", "e2e4 e7e5\r\ne2e4 c7c5!\r\nd2d4\r\n", {"e2e4"}, 1, {{"c7c5", 1}}},
    {"CrlfLineEndsBeforeTheGame", "e2e4\r\nd2d4 d7d5\r\n", {"e2e4"}, 0, {}},
};

class TextBookChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TextBookChoice, OffersTheMatchingContinuations) {
    const ChoiceCase& c = GetParam();
    // ASSERT rather than EXPECT, since everything below would otherwise probe a book that was not
    // loaded.
    ASSERT_EQ(load_text_book_file(write_file("choice.opn", c.book).c_str()), 1);
    new_game_in(NORMAL);
    for (const auto& m : c.played) ASSERT_TRUE(play(m)) << m;
    Choices got = probe_many(300);
    if (c.printed == 0) {
        EXPECT_TRUE(got.moves.empty());
        EXPECT_EQ(got.printed, -1) << "nothing may be printed without a move";
        return;
    }
    EXPECT_EQ(got.printed, c.printed);
    // Compares the moves as sets, so a candidate that never came up fails the test just as an
    // unexpected one does. The shares are looked at separately below.
    std::set<std::string> chosen, expected;
    for (const auto& [m, n] : got.moves) chosen.insert(m);
    for (const auto& [m, n] : c.expected) expected.insert(m);
    EXPECT_EQ(chosen, expected);
    // A move that continues two lines is drawn about twice as often as one that continues one.
    if (c.expected.size() == 2 && c.expected.begin()->second != std::next(c.expected.begin())->second) {
        const auto& [twice, _] = *std::max_element(c.expected.begin(), c.expected.end(),
                                                   [](auto& a, auto& b) { return a.second < b.second; });
        // With two lines against one, about 200 of 300 draws should go to the doubled move. An
        // even choice between the moves would give about 150, so the bound tells the two apart and
        // leaves room for chance.
        EXPECT_GT(got.moves[twice], 300 / 2) << twice;
    }
}

INSTANTIATE_TEST_SUITE_P(Books, TextBookChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextBookLoad, ReadsMarksIntoTheirMoves) {
    ASSERT_EQ(load_text_book_file(write_file("marks.opn", "e2e4! e7e5? g1f3!! b8c6?? f1b5= a7a6!? b5a4?! g8f6\n").c_str()), 1);
    ASSERT_EQ(book_line_count, 1);
    // Lines are stored without blanks or marks, four characters to a move, so move i starts at
    // character 4 * i and has its mark at index i.
    EXPECT_STREQ(book_lines[0], "e2e4e7e5g1f3b8c6f1b5a7a6b5a4g8f6");
    const unsigned char expected[8] = {MARK_GOOD, MARK_BAD, MARK_FORBIDDEN, MARK_DUBIOUS,
                                       MARK_EVEN, MARK_DUBIOUS, MARK_FORBIDDEN, MARK_NONE};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(book_marks[0][i], expected[i]) << "move " << i;
}

TEST(TextBookLoad, BlankLinesAndAnUnfinishedLastLineAddNothing) {
    // Only d2d4 counts: the blank lines and the empty comment "//" store nothing, and the closing
    // e2e4 has no line end, which a line needs to be stored.
    ASSERT_EQ(load_text_book_file(write_file("blank.opn", "\n   \n\t\t\n//\nd2d4\n\ne2e4").c_str()), 1);
    EXPECT_EQ(book_line_count, 1);
    EXPECT_STREQ(book_lines[0], "d2d4");
}

TEST(TextBookLoad, MarkBeforeAnyMoveIsDropped) {
    // A mark belongs to the move before it on the same line, even across a blank. The "?" that
    // opens the second line must therefore reach neither back to e2e4 nor forward to d2d4.
    ASSERT_EQ(load_text_book_file(write_file("early.opn", "!e2e4 ?\n?d2d4\n").c_str()), 1);
    ASSERT_EQ(book_line_count, 2);
    EXPECT_EQ(book_marks[0][0], MARK_BAD);    // the "?" after e2e4 is its own
    EXPECT_EQ(book_marks[1][0], MARK_NONE);
    new_game_in(NORMAL);
    // Only d2d4 is left, because e2e4 carries the bad mark.
    EXPECT_EQ(probe_many(50).moves.size(), 1u);
}

TEST(TextBookLoad, KeepsToItsLimits) {
    std::string big;
    // With the long line in front, 4101 lines are offered. That must stay above BOOK_MAX_LINES for
    // the cap to be tested.
    for (int i = 0; i < 4100; ++i) big += "e2e4 e7e5\n";
    std::string long_line;
    // 60 moves make 240 characters once the blanks are gone, more than a stored line may hold.
    for (int i = 0; i < 60; ++i) long_line += "g1f3 ";
    ASSERT_EQ(load_text_book_file(write_file("big.opn", long_line + "\n" + big).c_str()), 1);
    EXPECT_EQ(book_line_count, BOOK_MAX_LINES);
    EXPECT_EQ(std::strlen(book_lines[0]), static_cast<size_t>(BOOK_LINE_CHARS));
    // The last slot holds a whole ordinary line, so the cut in the first line and the surplus
    // lines have not disturbed it.
    EXPECT_STREQ(book_lines[BOOK_MAX_LINES - 1], "e2e4e7e5");
}

TEST(TextBookLoad, MissingFileLeavesAnEmptyBook) {
    // Loads a real book first, so that the count of 0 below shows the failed load emptying it.
    ASSERT_EQ(load_text_book_file(write_file("some.opn", "e2e4\n").c_str()), 1);
    EXPECT_EQ(load_text_book_file((scratch_dir() / "absent.opn").c_str()), 0);
    EXPECT_EQ(book_line_count, 0);
    new_game_in(NORMAL);
    EXPECT_TRUE(probe_many(5).moves.empty());
}

TEST(TextBookChoiceRules, LosersBookNeverSkipsAnOwedCapture) {
    ASSERT_EQ(load_text_book_file(write_file("losers.opn", "a2a3\ne4d5\n").c_str()), 1);
    new_game_in(LOSERS);
    set_from_fen("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 2");
    ply = 1;
    // With no opening moves recorded, the book takes this position for the start of a line, so the
    // first move of each book line is tried here.
    opening_line[0] = '\0';
    opening_plies = 0;
    Choices got = probe_many(50);
    ASSERT_EQ(got.moves.size(), 1u);
    // The pawn on e4 can take on d5, so a2a3 is not legal in this variant and only the capture
    // remains.
    EXPECT_EQ(got.moves.begin()->first, "e4d5");
    EXPECT_EQ(got.printed, 1);
}

TEST(TextBookChoiceRules, SuicideBookFollowsTheForcedCapture) {
    ASSERT_EQ(load_text_book_file(write_file("suicide.opn", "a2a3\nb2b3\n").c_str()), 1);
    new_game_in(SUICIDE);
    set_from_fen("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 2");
    ply = 1;
    opening_line[0] = '\0';
    opening_plies = 0;
    // Neither a2a3 nor b2b3 captures while e4d5 is possible, so both are illegal and the book has
    // no answer.
    EXPECT_TRUE(probe_many(10).moves.empty());
}

TEST(TextBookChoiceRules, PromotionIsNeverFound) {
    // The engine writes a promotion with five characters; a book line holds four per move.
    ASSERT_EQ(load_text_book_file(write_file("promote.opn", "a7a8\na7a8q\n").c_str()), 1);
    new_game_in(NORMAL);
    // The pawn on a7 has a8 free in front of it, so the promotion itself is legal and the empty
    // result comes from the move text alone.
    set_from_fen("8/P7/8/8/8/8/8/k6K w - -");
    ply = 1;
    opening_line[0] = '\0';
    opening_plies = 0;
    EXPECT_TRUE(probe_many(5).moves.empty());
}

TEST(TextBookChoiceRules, NoBookPastTheFortiethPly) {
    ASSERT_EQ(load_text_book_file(write_file("late.opn", "e2e4\n").c_str()), 1);
    new_game_in(NORMAL);
    // The board still stands at the start, where e2e4 is legal and in the book, so only the ply
    // count can silence it.
    opening_plies = 40;
    EXPECT_TRUE(probe_many(5).moves.empty());
}

// ---- The books shipped in data/: every line is legal in its variant, move by move.

struct ShippedBook {
    const char* file;
    int variant;
    int giveaway;
};
// suicide.opn is listed twice because its lines must be legal with giveaway_mode off and on.
const ShippedBook kShipped[] = {
    {"normal.opn", NORMAL, 0}, {"zh.opn", CRAZYHOUSE, 0}, {"bug.opn", BUGHOUSE, 0},
    {"suicide.opn", SUICIDE, 0}, {"suicide.opn", SUICIDE, 1}, {"losers.opn", LOSERS, 0},
};

class ShippedBooks : public ::testing::TestWithParam<ShippedBook> {};

TEST_P(ShippedBooks, EveryLineIsLegalAndTheBookAnswersAtTheStart) {
    const ShippedBook& b = GetParam();
    const fs::path path = fs::path(TAVIK_SOURCE_DIR) / "data" / b.file;
    ASSERT_EQ(load_text_book_file(path.c_str()), 1) << path;
    // Loading returns 1 even for a book with hardly a line in it, so the size is checked on its
    // own.
    EXPECT_GE(book_line_count, 20);
    // Copied out first: the probes below must see the book as loaded.
    std::vector<std::string> lines(book_lines, book_lines + book_line_count);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The loop below cuts the line into steps of four characters, and a remainder would be a
        // broken move.
        ASSERT_EQ(line.size() % 4, 0u) << b.file << " line " << i + 1 << ": " << line;
        new_game_in(b.variant);
        giveaway_mode = b.giveaway;
        for (size_t at = 0; at < line.size(); at += 4) {
            const std::string move = line.substr(at, 4);
            Move m;
            ply = 0;
            ASSERT_TRUE(parse_user_move(move.c_str(), &m))
                << b.file << " line " << i + 1 << ": " << move << " is illegal after " << line.substr(0, at);
            // The book matches the engine's own move text exactly, letter case included.
            ASSERT_EQ(coord(m), move) << b.file << " line " << i + 1;
            // Advances the game, so the next four characters are checked in the position this move
            // leads to.
            ASSERT_TRUE(play(move));
        }
    }
    // The board stands at the end of the last line here, so a new game is needed before asking for
    // a first move.
    new_game_in(b.variant);
    giveaway_mode = b.giveaway;
    EXPECT_FALSE(probe_many(5).moves.empty());
    // giveaway_mode is a global and would otherwise carry over into the tests that run later.
    giveaway_mode = 0;
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedBooks, ::testing::ValuesIn(kShipped), [](const auto& info) {
    std::string name = info.param.file;
    // The dot is not allowed in a test name, so "suicide.opn" becomes "suicide". The suffix keeps
    // its two entries apart.
    name = name.substr(0, name.find('.'));
    return name + (info.param.giveaway ? "_giveaway" : "");
});

TEST(ShippedBooks, NormalBookVariesTheFirstMove) {
    ASSERT_EQ(load_text_book_file((fs::path(TAVIK_SOURCE_DIR) / "data" / "normal.opn").c_str()), 1);
    new_game_in(NORMAL);
    // Counts distinct moves, and 300 probes give the rarer ones a fair chance to appear.
    EXPECT_GE(probe_many(300).moves.size(), 4u);
    ASSERT_TRUE(play("e2e4"));
    EXPECT_GE(probe_many(300).moves.size(), 4u) << "several replies to e2e4";
}

}  // namespace
