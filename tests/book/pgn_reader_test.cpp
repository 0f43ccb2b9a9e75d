// The PGN reader: what it hands over as moves, and where it ends a game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "book/binbook_db.h"
#include "book/pgn_reader.h"

namespace {

using namespace tavik;

// Reads `text` the way the builder does (tags, then moves until the game ends, game after
// game) and writes the moves separated by blanks, with "|" after each game.
std::string read_all(const std::string& text) {
    // The reader works on a FILE*, so the text goes through a temporary file. tmpfile opens it in
    // binary mode, which lets the "\r\n" cases reach the reader unchanged, and the rewind is
    // needed before reading back what was just written.
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    std::string out;
    char token[PGN_TOKEN_SIZE];
    // Asked before each game, so blanks after the last result add no empty game: "1. e4 *"
    // followed by blank lines gives "e4 |", not "e4 ||".
    while (pgn_has_more(f)) {
        skip_pgn_tags(f);
        for (;;) {
            PgnToken t = next_pgn_move(f, token, sizeof token);
            if (t == PGN_GAME_END) break;
            // An overlong token does not end the game by itself, so the caller has to skip the
            // rest. Without the skip, the e5 after the 400 letters would be read as a move of the
            // same game.
            if (t == PGN_MOVE_TOO_LONG) {
                out += "<long:" + std::to_string(std::string(token).size()) + "> ";
                skip_to_next_game(f);
                break;
            }
            // Works in place on the token, so "Qxe5#" is appended as "Qxe5".
            strip_move_marks(token);
            out += std::string(token) + " ";
        }
        out += "|";
    }
    std::fclose(f);
    return out;
}

struct ReaderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string pgn;
    std::string moves;
};

// In the nesting case the "(" inside "{(}" must not count. If it did, the two closing brackets
// that follow would leave one variation open and e5 would be lost.
const ReaderCase kCases[] = {
    {"PlainGame", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 1-0\n", "e4 e5 Nf3 |"},
    {"CheckMateAndAnnotationMarksNameTheMove", "1. e4!? e5?! 2. Qh5!! Ke7?? 3. Qxe5# 1-0",
     "e4 e5 Qh5 Ke7 Qxe5 |"},
    {"CommentsHoldBracketsAndLineEnds", "1. e4 {[%clk 0:03:00] a\nlong [comment} e5 {x}2. Nf3 *",
     "e4 e5 Nf3 |"},
    {"LineCommentsRunToTheLineEnd", "1. e4 ; 1... c5 is the Sicilian\ne5 0-1", "e4 e5 |"},
    {"VariationsNestAndAreSkipped", "1. e4 (1. d4 d5 (1... Nf6 {(}) 2. c4) e5 (1... c5) 2. Nf3 1/2-1/2",
     "e4 e5 Nf3 |"},
    {"NagsAreSkipped", "1. e4 $1 e5 $14 2. Nf3 $2 1-0", "e4 e5 Nf3 |"},
    {"BlackMoveNumbersAndLongNumbers", "12. Nf3 12... Nc6 13.Bb5 13...a6 114. O-O *",
     "Nf3 Nc6 Bb5 a6 O-O |"},
    {"CastlingWithZeros", "1. 0-0 0-0-0+ 2. O-O-O# 0-1", "O-O O-O-O O-O-O |"},
    {"MovesAgainstCommentsAndVariations", "1. e4{good}e5(1... c5)2. Nf3;x\nNc6 *", "e4 e5 Nf3 Nc6 |"},
    {"CarriageReturnsAreBlanks", "[Event \"x\"]\r\n\r\n1. e4 e5\r\n2. Nf3 1-0\r\n", "e4 e5 Nf3 |"},
    {"ResultsEndTheGame", "1. e4 1-0 2. d4\n[Event \"y\"]\n1. c4 0-1\n[Event \"z\"]\n1. d4 1/2-1/2",
     "e4 |c4 |d4 |"},
    {"AStarEndsTheGame", "1. e4 * Nf3\n[Event \"y\"]\n1. d4 *", "e4 |d4 |"},
    {"NextGameTagsEndAGameWithoutResult", "1. e4 e5\n[Event \"y\"]\n1. d4 d5 *", "e4 e5 |d4 d5 |"},
    {"AVariationCutOffDoesNotSwallowTheNextGame", "1. e4 (1. d4 d5\n[Event \"y\"]\n1. c4 *", "e4 |c4 |"},
    {"TagValuesMayHoldBrackets", "[Event \"a ] b\"]\n[Site \"\\\"]\\\"\"]\n1. e4 *", "e4 |"},
    {"AGameCutOffByTheEndOfTheFile", "1. e4 e5 2. Nf", "e4 e5 Nf |"},
    {"StrayNumbersAndDotsAreSkipped", "1. e4 . 7 e5 -- 2. Nf3 *", "e4 e5 Nf3 |"},
    {"AnOverlongTokenKeepsItsStartAndEndsTheGame",
     "1. e4 " + std::string(400, 'x') + " e5 1-0\n[Event \"y\"]\n1. d4 *", "e4 <long:255> |d4 |"},
    {"TrailingBlanksMakeNoGame", "1. e4 *\n\n   \n", "e4 |"},
};

class PgnReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PgnReader, ReadsTheMoves) { EXPECT_EQ(read_all(GetParam().pgn), GetParam().moves); }

INSTANTIATE_TEST_SUITE_P(Book, PgnReader, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

}  // namespace
