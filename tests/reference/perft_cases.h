// The reference move-path counts of an independent engine, read from its one-line JSON files:
// each file from the shared folder beside the checkout when it is there (new cases are dropped
// in there), else the copy kept with the tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace reference {

struct PerftCase {
    std::string file;
    int line = 0;
    std::string variant, fen, holding;
    std::vector<std::string> moves;
    int depth = 0;
    long nodes = 0;
};

// A test name for the case: its file, line and variant.
inline std::string case_name(const PerftCase& c) {
    return c.file.substr(6, c.file.find('.') - 6) + "_" + std::to_string(c.line) + "_" + c.variant;
}

inline void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.file << ":" << c.line << " " << c.variant; }

namespace detail {
// The value after "key": in a flat one-line JSON object.
inline size_t value_at(const std::string& s, const std::string& key) {
    size_t p = s.find("\"" + key + "\"");
    if (p == std::string::npos) return p;
    p = s.find(':', p);
    return p == std::string::npos ? p : s.find_first_not_of(' ', p + 1);
}
inline std::string string_at(const std::string& s, size_t p) {
    size_t end = s.find('"', p + 1);
    return s.substr(p + 1, end - p - 1);
}
inline std::string string_field(const std::string& s, const std::string& key) {
    size_t p = value_at(s, key);
    return p == std::string::npos || s[p] != '"' ? "" : string_at(s, p);
}
inline long number_field(const std::string& s, const std::string& key) {
    size_t p = value_at(s, key);
    return p == std::string::npos ? -1 : std::stol(s.substr(p));
}
inline std::vector<std::string> array_field(const std::string& s, const std::string& key) {
    std::vector<std::string> out;
    size_t p = value_at(s, key);
    if (p == std::string::npos || s[p] != '[') return out;
    for (++p; p < s.size() && s[p] != ']'; ++p)
        if (s[p] == '"') {
            out.push_back(string_at(s, p));
            p = s.find('"', p + 1);
        }
    return out;
}
}  // namespace detail

inline std::filesystem::path perft_reference_file(const char* name) {
    std::filesystem::path shared = std::filesystem::path(TAVIK_REFERENCE_DIR) / name;
    if (std::filesystem::exists(shared)) return shared;
    return std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/reference" / name;
}

inline std::vector<PerftCase> load_perft_cases() {
    std::vector<PerftCase> cases;
    for (const char* name : {"perft_fen.jsonl", "perft_random.jsonl", "perft_antichess.jsonl"}) {
        std::ifstream in(perft_reference_file(name));
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            if (text.find('{') == std::string::npos) continue;
            PerftCase c;
            c.file = name;
            c.line = line;
            c.variant = detail::string_field(text, "variant");
            c.fen = detail::string_field(text, "fen");
            c.holding = detail::string_field(text, "holding");
            c.moves = detail::array_field(text, "moves");
            c.depth = static_cast<int>(detail::number_field(text, "depth"));
            c.nodes = detail::number_field(text, "nodes");
            cases.push_back(c);
        }
    }
    return cases;
}

}  // namespace reference
