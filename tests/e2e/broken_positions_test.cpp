// Positions no game reaches, set up with setboard in every variant: the move count, the
// evaluation, a search, an analysis and a table lookup must all answer, and the sanitizer
// build sees every square and table entry they touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// Crosses a table of malformed positions with six variants and runs one fixed script of commands
// on each pair. A single engine process serves a whole variant, so whatever one position leaves
// behind is still there when the next is set up. After each script the test synchronises on a
// fresh number, then looks in the collected text for the replies of the count, the evaluation and
// the table lookup. It asks only that the engine answers and exits with status 0, not that the
// values are right.
struct BrokenPosition {
    const char* what;
    // A std::string rather than a literal pointer, because the entry with 80 queens in each hand
    // is built at run time.
    std::string fen;
};

// Two entries, the missing ranks and the empty text, are texts that commands_test.cpp expects to
// be refused after xboard. For those the script runs on whatever board is in place, and the
// replies must come all the same.
const BrokenPosition kPositions[] = {
    {"no kings", "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1"},
    {"a queen alone", "8/8/8/3Q4/8/8/8/8 b - - 0 1"},
    {"eight kings a side", "KKKKKKKK/8/8/8/8/8/8/kkkkkkkk w - - 0 1"},
    {"two white kings", "4k3/8/8/8/8/8/3K4/4K3 b - - 0 1"},
    {"the side not to move in check", "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"},
    {"both kings in check", "4k2R/8/8/8/8/8/8/r5K1 w - - 0 1"},
    {"kings side by side", "8/8/8/3Kk3/8/8/8/8 b - - 0 1"},
    {"pawns on the first and last rank", "P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1"},
    {"pawns behind their start", "pppppppp/8/8/4k3/4K3/8/8/PPPPPPPP b - - 0 1"},
    {"32 pawns of each colour",
     "pppppppp/pppppppp/pppppppp/pppkpppp/PPPPKPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP w - - 0 1"},
    {"64 pieces, more than the piece list holds",
     "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQkQQQQ/qqqqKqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq w - - 0 1"},
    // 61 pieces fill the list: no drop until Kxg8 frees an entry.
    {"a full piece list with hands to drop",
     "rnbq1kN1/pppppppp/PPPPPPPP/pppppppp/PPPPPPPP/pppppppp/PPPPPPP1/RNBQKBNR[QRBNPqrbnp] b - - 0 1"},
    {"80 queens in each hand", "4k3/8/8/8/8/8/8/4K3[" + std::string(80, 'Q') + std::string(80, 'q') + "] w - - 0 1"},
    {"as many moves as one list must hold", "Q4Qqk/2Q3RB/4Q3/1Q5Q/3Q4/Q5Q1/3Q4/KQ3Q1Q[QRBNP] w - - 0 1"},
    {"ranks missing", "k7 w - - 0 1"},
    {"nothing at all", ""},
    {"an en-passant square without pawns", "8/8/8/8/8/8/8/8 w KQkq e3 0 1"},
    {"castling rights without rooks", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"},
};

class BrokenPositions : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenPositions, EveryToolAnswers) {
    const std::string variant = std::string("variant ") + GetParam();
    e2e::Engine engine;
    // A tiny clock and a short depth keep every search short.
    for (const char* line : {"xboard", "protover 2", "level 0 0 0", "time 100", "otim 100", "sd 5"}) engine.send(line);
    engine.sync(1);
    // Counting from 100 keeps these numbers apart from the 1 used above: the first position
    // synchronises on 101, the second on 102.
    int ping = 100;
    for (const auto& p : kPositions) {
        const std::string setboard = "setboard " + p.fen;
        // The first force keeps the engine from answering the position by itself. The board is set
        // again before analyze and before lookup because go may have played a move on it. The
        // literals are wrapped in std::string since a braced list in a range loop needs one
        // element type.
        for (const std::string& line : {variant, std::string("force"), setboard, std::string("perft 2"),
                                        std::string("eval"), std::string("go"), std::string("force"), setboard,
                                        std::string("analyze"), std::string("exit"), setboard,
                                        std::string("lookup")})
            engine.send(line);
        std::string got;
        try {
            got = engine.sync(++ping);
        } catch (const std::exception& e) {
            // FAIL leaves the test, so the remaining positions are not sent to an engine that has
            // stopped answering. The message adds the variant and the position, which the
            // exception alone may not name.
            FAIL() << GetParam() << ", " << p.what << ": " << e.what();
        }
        EXPECT_NE(got.find("Raw nodes for depth 2: "), std::string::npos) << p.what << "\n" << got;
        EXPECT_NE(got.find("Eval: "), std::string::npos) << p.what << "\n" << got;
        EXPECT_NE(got.find("Value : "), std::string::npos) << p.what << "\n" << got;
        // "runtime error" is the wording of the undefined behaviour sanitizer, so a report fails
        // the test even in a build that carries on after printing it.
        EXPECT_EQ(got.find("runtime error"), std::string::npos) << p.what << "\n" << got;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << engine.rest();
}

// The names go unchanged into the variant command, so they must be spelled as the engine reads
// them.
INSTANTIATE_TEST_SUITE_P(Variants, BrokenPositions,
                         ::testing::Values("normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers"));

}  // namespace
