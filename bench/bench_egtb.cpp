// Times the generation of every suicide endgame table, in a fresh temporary directory.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/position.h"
#include "egtb/egtb.h"

using namespace tavik;
namespace fs = std::filesystem;

int main() {
    std::string pattern = (fs::temp_directory_path() / "tavik-egtb-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::printf("cannot make a temporary directory\n");
        return 1;
    }
    init_keys();
    variant = SUICIDE;
    set_material_table(SUICIDE);

    auto start = std::chrono::steady_clock::now();
    auto cpu_start = std::clock();
    egtb_build();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    int files = 0;
    bool sizes_ok = fs::file_size("stb/2pieces.bin") == EGTB_TWO_PIECE_BYTES;
    for (const auto& item : fs::directory_iterator("stb")) {
        if (item.path().filename() == "2pieces.bin") continue;
        ++files;
        sizes_ok = sizes_ok && item.file_size() == EGTB_TRIPLE_BYTES;
    }
    std::printf("three-piece files: %d, sizes %s\n", files, sizes_ok ? "right" : "WRONG");
    std::printf("generation: %.1f s wall, %.1f s processor\n", wall, cpu);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(pattern, ignored);
    return sizes_ok && files == 126 ? 0 : 1;
}
