// Move-path counts of an independent engine, reproduced through the console as a user would
// type them: new, variant, force, the position or the moves, then perft.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

struct PerftCase {
    std::string file;
    int line = 0;
    std::string variant, fen, holding;
    std::vector<std::string> moves;
    int depth = 0;
    long nodes = 0;
};

// A small reader for the flat one-line JSON objects of the reference files.
class JsonLine {
public:
    explicit JsonLine(const std::string& text) : s_(text) {}
    std::string string_field(const std::string& key) const {
        size_t p = value_at(key);
        return p == std::string::npos ? "" : read_string(p);
    }
    long number_field(const std::string& key) const {
        size_t p = value_at(key);
        return p == std::string::npos ? -1 : std::stol(s_.substr(p));
    }
    std::vector<std::string> array_field(const std::string& key) const {
        std::vector<std::string> out;
        size_t p = value_at(key);
        if (p == std::string::npos || s_[p] != '[') return out;
        for (++p; p < s_.size() && s_[p] != ']'; ++p)
            if (s_[p] == '"') {
                out.push_back(read_string(p));
                p = s_.find('"', p + 1);
            }
        return out;
    }

private:
    size_t value_at(const std::string& key) const {
        size_t p = s_.find("\"" + key + "\"");
        if (p == std::string::npos) return p;
        p = s_.find(':', p);
        return s_.find_first_not_of(' ', p + 1);
    }
    std::string read_string(size_t p) const {
        size_t end = s_.find('"', p + 1);
        return s_.substr(p + 1, end - p - 1);
    }
    std::string s_;
};

e2e::fs::path reference_dir() {
    e2e::fs::path shared = TAVIK_REFERENCE_DIR;
    if (e2e::fs::exists(shared / "perft_fen.jsonl")) return shared;
    return e2e::fs::path(TAVIK_SOURCE_DIR) / "tests/e2e/reference";
}

std::vector<PerftCase> load_cases() {
    std::vector<PerftCase> cases;
    for (const char* name : {"perft_fen.jsonl", "perft_random.jsonl"}) {
        std::ifstream in(reference_dir() / name);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            if (text.find('{') == std::string::npos) continue;
            JsonLine json(text);
            PerftCase c;
            c.file = name;
            c.line = line;
            c.variant = json.string_field("variant");
            c.fen = json.string_field("fen");
            c.holding = json.string_field("holding");
            c.moves = json.array_field("moves");
            c.depth = static_cast<int>(json.number_field("depth"));
            c.nodes = json.number_field("nodes");
            cases.push_back(c);
        }
    }
    return cases;
}

void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.file << ":" << c.line << " " << c.variant; }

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

INSTANTIATE_TEST_SUITE_P(Reference, PerftReference, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<PerftCase>& info) {
                             std::string name = info.param.file.substr(6, info.param.file.find('.') - 6) + "_" +
                                                std::to_string(info.param.line) + "_" + info.param.variant;
                             return name;
                         });

TEST(PerftReferenceFiles, EveryVariantNameHasCases) {
    auto cases = load_cases();
    ASSERT_GE(cases.size(), 50u);
    for (const char* v : {"normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers"}) {
        bool found = false;
        for (const auto& c : cases) found |= c.variant == v;
        EXPECT_TRUE(found) << v;
    }
}

}  // namespace
