// State flows down the floors: nothing below the interface includes its header, and the
// search reaches the interface only through the input layer and the partner flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FolderRule {
    const char* folder;
    const char* allowed[3];   // interface headers the folder may include
};
const FolderRule kRules[] = {
    {"core", {}},
    {"eval", {}},
    {"egtb", {}},
    // the book command reads its answers; the text books and PGN files may stand in other folders
    {"book", {"interface/input.h", "interface/folders.h"}},
    {"proof", {"interface/input.h"}},
    {"search", {"interface/input.h", "interface/partner.h"}},
};

TEST(Layering, LowerFoldersIncludeOnlyTheNarrowInterfaceHeaders) {
    int files = 0;
    for (const auto& rule : kRules) {
        fs::path dir = fs::path(TAVIK_SOURCE_DIR) / rule.folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path());
            std::string line;
            ++files;
            while (std::getline(in, line)) {
                auto at = line.find("#include \"interface/");
                if (at == std::string::npos) continue;
                std::string header = line.substr(at + 10, line.find('"', at + 10) - at - 10);
                bool allowed = false;
                for (const char* a : rule.allowed) allowed = allowed || (a && header == a);
                EXPECT_TRUE(allowed) << entry.path() << " includes " << header;
            }
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace
