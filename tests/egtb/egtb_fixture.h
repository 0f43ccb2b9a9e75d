// Shared set-up for the table tests: a suicide board in a temporary working directory,
// since the tables live in stb/ under the working directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/position.h"
#include "egtb/egtb.h"

namespace egtb_test {

using namespace tavik;
namespace fs = std::filesystem;

// Makes a fresh directory the working directory for its lifetime.
class TempWorkingDir {
public:
    TempWorkingDir() {
        std::string pattern = (fs::temp_directory_path() / "tavik-egtb-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~TempWorkingDir() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(dir_, ignored);
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_, previous_;
};

inline void suicide_setup() {
    init_keys();
    variant = SUICIDE;
    giveaway_mode = 0;
    set_material_table(SUICIDE);
    clear_position();
    ply = 1;
}

// Empties the cache and forgets the table being built.
inline void forget_tables() {
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) {
        egtb_cache_key[slot] = -1;
        egtb_cache_stamp[slot] = 0;
    }
    egtb_use_counter = 0;
    std::memset(egtb_table_refused, 0, sizeof(egtb_table_refused));
    egtb_current_key = -1;
    egtb_current_table = nullptr;
}

// Places pieces given as {code, "e4"} pairs on an empty board.
struct Placed {
    int code;
    const char* square;
};
inline void place(std::initializer_list<Placed> pieces, int white_to_move) {
    clear_position();
    for (const Placed& p : pieces) board[square_from_text(p.square[0], p.square[1])] = p.code;
    rebuild_piece_list();
    white_on_move = white_to_move;
    ep_target = 0;
    ply = 1;
}

inline void write_file(const std::string& name, const std::vector<char>& bytes) {
    fs::create_directories(fs::path(name).parent_path());
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace egtb_test
