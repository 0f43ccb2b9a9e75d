// Shared set-up for the book and learning tests: files in a scratch directory, a game position
// with its opening text, and the book's choices gathered over many probes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "book/book.h"
#include "core/position.h"
#include "eval/eval.h"

namespace book_test {

using namespace tavik;
namespace fs = std::filesystem;

// One directory per test process, removed when the process ends: ctest runs each test in a
// process of its own, so a directory left behind would pile up in the temporary folder.
struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("tavik-book-" + std::to_string(getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

inline fs::path scratch_dir() {
    static ScratchDir dir;
    return dir.path;
}

inline fs::path write_file(const std::string& name, const std::string& bytes) {
    fs::path path = scratch_dir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The start of a game in the variant, with nothing played yet.
inline void new_game_in(int v) {
    init_keys();
    variant = v;
    giveaway_mode = 0;
    set_material_table(v);
    reset_position();
    compute_keys();
    ply = 1;
    opening_line[0] = '\0';
    opening_plies = 0;
}

inline std::string coord(const Move& m) {
    char text[16];
    move_to_coord(text, m);
    return text;
}

// Plays a move of the game as the main loop does and appends its text; false when illegal.
inline bool play(const std::string& text) {
    Move m;
    ply = 0;
    if (!parse_user_move(text.c_str(), &m)) return ply = 1, false;
    make_move(&m, 0);
    rebuild_piece_list();
    ply = 1;
    std::strcat(opening_line, text.c_str());
    ++opening_plies;
    return true;
}

// The book's choices over many probes, and the candidate count it printed (-1 when it printed
// none, or different counts).
struct Choices {
    std::map<std::string, int> moves;
    int printed = -1;
};
inline Choices probe_many(int times) {
    Choices c;
    for (int i = 0; i < times; ++i) {
        testing::internal::CaptureStdout();
        Move m = text_book_move();
        std::string out = testing::internal::GetCapturedStdout();
        int n = -1;
        if (std::sscanf(out.c_str(), "Book moves: %d\n", &n) != 1) n = -1;
        c.printed = i == 0 || c.printed == n ? n : -1;
        if (m.target != 0) ++c.moves[coord(m)];
        else if (n != -1) c.printed = -2;   // a count printed, yet no move
    }
    return c;
}

}  // namespace book_test
