// Positions with pieces in hand as a GUI sends them: the hands in brackets inside the FEN.
#include <gtest/gtest.h>

#include "tests/e2e/engine_process.h"

namespace {

struct HandsCase {
    const char* variant;
    long nodes;   // counted by an independent engine for the same position and hands
};

TEST(FenHands, PerftWithHandsFromSetboard) {
    const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[Pp] w KQkq - 4 1";
    const HandsCase cases[] = {{"crazyhouse", 160346}, {"bughouse", 160346}, {"normal", 30542}};
    for (const auto& c : cases) {
        auto session = e2e::run_session({"xboard", "new", std::string("variant ") + c.variant, "force",
                                         std::string("setboard ") + fen, "perft 3", "quit"});
        EXPECT_NE(session.output.find("Raw nodes for depth 3: " + std::to_string(c.nodes) + "\n"),
                  std::string::npos)
            << c.variant << "\n" << session.output;
    }
}

}  // namespace
