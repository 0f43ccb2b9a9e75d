// Inputs that once made the engine read outside its tables or miscount, each cut down to the
// few lines that showed it. Every session must answer its last ping and quit with status 0;
// the sanitizer build also reports any read or overflow on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

struct BadInput {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;   // texts that must appear, in this order
};

std::vector<std::string> hands_past_the_key_table() {
    // Each cycle Black drops a queen and White takes it: White's hand grows past 144 queens.
    std::vector<std::string> lines = {"xboard", "new", "variant crazyhouse", "force",
                                      "setboard 7k/8/8/8/8/8/8/R6K w - - 0 1",
                                      "holding [" + std::string(80, 'Q') + "] [" + std::string(80, 'q') + "]",
                                      "h1h2"};
    for (int k = 0; k < 70; ++k)
        for (const char* m : {"q@b1", "a1b1", "q@a1", "b1a1"}) lines.push_back(m);
    lines.push_back("perft 1");
    return lines;
}

std::vector<std::string> edited_board_of_64_knights() {
    // Kings on a1 and a8, knights on every other square: 64 pieces.
    std::vector<std::string> lines = {"force", "edit", "#", "ka1"};
    for (char rank = '1'; rank <= '8'; ++rank) {
        if (rank == '5') {
            lines.push_back("c");
            lines.push_back("ka8");
        }
        for (char file = 'a'; file <= 'h'; ++file)
            if (file != 'a' || (rank != '1' && rank != '8')) lines.push_back(std::string("n") + file + rank);
    }
    lines.push_back(".");
    lines.push_back("perft 3");
    return lines;
}

const BadInput kCases[] = {
    // Hands set anew under a recorded capture: taking it back finds no piece to return.
    {"UndoCaptureAfterHandsWereEmptied",
     {"variant crazyhouse", "force", "e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "b8a6", "holding [] []", "undo",
      "undo", "undo", "undo", "perft 1"},
     {"Move number : 3\n", "Raw nodes for depth 1: 31\n"}},
    {"UndoCaptureAfterTheVariantGainedHands",
     {"force", "e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "b8a6", "variant crazyhouse", "undo", "undo", "undo",
      "undo", "perft 1"},
     {"Move number : 3\n", "Raw nodes for depth 1: 31\n"}},
    {"HandsPastTheKeyTable", hands_past_the_key_table(), {"Raw nodes for depth 1: "}},
    // The piece list holds 61 pieces: the rest leave the board, and the counts are those an
    // independent engine gives for the board without them.
    {"SetboardOfMorePiecesThanTheListHolds",
     {"force", "setboard rnbq1kNN/pppppppp/PPPPPPPP/pppppppp/PPPPPPPP/pppppppp/PPPPPPPP/RNBQKBNR w - - 0 1",
      "perft 3"},
     {"Error (too many pieces): a position holds at most 61; the last 2 on rank 8 were taken off\n",
      "Raw nodes for depth 3: 77797\n"}},
    {"EditedBoardOfMorePiecesThanTheListHolds", edited_board_of_64_knights(),
     {"Error (too many pieces): a position holds at most 61; the last 3 on rank 8 were taken off\n",
      "Raw nodes for depth 3: 81418\n"}},
};

class BadInputSession : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputSession, EngineAnswersAndQuits) {
    const BadInput& c = GetParam();
    e2e::Engine engine;
    for (const auto& line : c.lines) engine.send(line);
    std::string got = engine.sync(777777);
    size_t at = 0;
    for (const auto& text : c.expected) {
        at = got.find(text, at);
        ASSERT_NE(at, std::string::npos) << "missing \"" << text << "\" in:\n" << got;
        at += text.size();
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << engine.output();
    EXPECT_EQ(engine.output().find("runtime error"), std::string::npos) << engine.output();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputSession, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
