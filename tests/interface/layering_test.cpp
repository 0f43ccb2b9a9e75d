// State flows down the floors: nothing below the interface includes a header of it, and the
// input layer at the ground floor includes nothing of the engine at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FolderRule {
    const char* folder;
    const char* forbidden[8];   // engine folders whose headers it must not include
};
const FolderRule kRules[] = {
    {"platform", {"core", "eval", "search", "proof", "book", "egtb", "interface"}},
    {"core", {"interface"}},
    {"eval", {"interface"}},
    {"egtb", {"interface"}},
    {"book", {"interface"}},
    {"proof", {"interface"}},
    {"search", {"interface"}},
};

TEST(Layering, NoFolderIncludesAHeaderOfAFloorAboveIt) {
    int files = 0;
    for (const auto& rule : kRules) {
        fs::path dir = fs::path(TAVIK_SOURCE_DIR) / rule.folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path());
            std::string line;
            ++files;
            while (std::getline(in, line)) {
                auto at = line.find("#include \"");
                if (at == std::string::npos) continue;
                std::string header = line.substr(at + 10, line.find('"', at + 10) - at - 10);
                std::string folder = header.substr(0, header.find('/'));
                for (const char* f : rule.forbidden)
                    EXPECT_FALSE(f && folder == f) << entry.path() << " includes " << header;
            }
        }
    }
    EXPECT_GT(files, 20);
}

// Every folder of the engine's sources (one with a header of its own) is named by a rule or is
// the interface itself, so a new floor cannot slip past the test.
TEST(Layering, EveryEngineFolderHasARule) {
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TAVIK_SOURCE_DIR))) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "interface" || name == "tests" || name == "bench" ||
            name == "fuzz")
            continue;
        bool has_header = false;
        for (const auto& file : fs::directory_iterator(entry.path()))
            has_header = has_header || file.path().extension() == ".h";
        if (!has_header) continue;
        ++folders;
        bool ruled = false;
        for (const auto& rule : kRules) ruled = ruled || name == rule.folder;
        EXPECT_TRUE(ruled) << name;
    }
    EXPECT_EQ(folders, static_cast<int>(std::size(kRules)));
}

}  // namespace
