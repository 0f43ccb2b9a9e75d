// What a finished table build must leave in the table folder (egtb_folder): the two-piece file
// and every three-piece table, each whole, holding only values a build writes, and matching
// the checksum file the build writes beside it. Checksum files are not tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "egtb/egtb.h"

namespace bench {

struct TableFolder {
    int triples = 0;   // three-piece tables
    int bad = 0;       // tables, the two-piece file among them, that fail a check
};

inline TableFolder check_table_folder() {
    namespace fs = std::filesystem;
    static const char* const kProblem[] = {"", "missing", "unreadable", "short", "long",
                                           "holds values no build writes", "checksum differs"};
    TableFolder result;
    std::vector<int8_t> table(tavik::EGTB_TRIPLE_BYTES);
    auto check = [&](const std::string& name, int bytes) {
        std::string crc = name.substr(0, name.size() - 4) + ".crc";
        int status = tavik::egtb_read_file(name.c_str(), table.data(), bytes);
        const char* problem = status != tavik::EGTB_FILE_OK ? kProblem[status]
                              : !fs::exists(crc)            ? "has no checksum file"
                                                            : nullptr;
        if (problem) {
            std::printf("%s: %s\n", name.c_str(), problem);
            ++result.bad;
        }
    };
    char two_piece[tavik::EGTB_FILE_NAME_SIZE];
    tavik::egtb_two_piece_file_name(two_piece);
    check(two_piece, tavik::EGTB_TWO_PIECE_BYTES);
    const std::string folder = tavik::egtb_folder;
    std::error_code missing;
    for (const auto& item : fs::directory_iterator(folder, missing)) {
        const std::string name = folder + "/" + item.path().filename().string();
        if (item.path().extension() != ".bin" || name == two_piece) continue;
        ++result.triples;
        check(name, tavik::EGTB_TRIPLE_BYTES);
    }
    return result;
}

}  // namespace bench
