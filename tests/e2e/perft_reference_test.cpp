// Move-path counts of an independent engine, reproduced through the console as a user would
// type them: new, variant, force, the position or the moves, then perft.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"
#include "tests/reference/perft_cases.h"

namespace {

using reference::PerftCase;
using reference::load_perft_cases;

class PerftReference : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftReference, ConsoleCountMatchesIndependentEngine) {
    const PerftCase& c = GetParam();
    e2e::Engine engine;
    // The move lines of losers were played by plain chess rules, which the losers capture rule
    // would refuse: play them as normal chess, then switch (the variant keeps the position).
    bool losers_moves = c.variant == "losers" && !c.moves.empty();
    engine.send("new");
    if (!losers_moves) engine.send("variant " + c.variant);
    engine.send("force");
    if (!c.fen.empty()) engine.send("setboard " + c.fen);
    if (!c.holding.empty()) engine.send("holding " + c.holding);
    for (const auto& move : c.moves) engine.send(move);
    if (losers_moves) engine.send("variant " + c.variant);
    engine.send("perft " + std::to_string(c.depth));
    std::string expected = "Raw nodes for depth " + std::to_string(c.depth) + ": " + std::to_string(c.nodes) + "\n";
    std::string got = engine.wait_for("Raw nodes for depth", 300000);
    EXPECT_EQ(got.find("Illegal move"), std::string::npos) << got;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_NE(engine.output().find(expected), std::string::npos)
        << c.file << ":" << c.line << " " << c.variant << " expected " << expected << engine.rest();
}

INSTANTIATE_TEST_SUITE_P(Reference, PerftReference, ::testing::ValuesIn(load_perft_cases()),
                         [](const auto& info) { return reference::case_name(info.param); });

}  // namespace
