// The table of GUI options: rows every face can offer as they stand, defaults that are the
// built-in settings, and values read as the protocols send them.
#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace {

using namespace tavik;
namespace fs = std::filesystem;

TEST(EngineOptions, EveryRowCanBeOfferedAsItStands) {
    std::set<std::string> names;
    for (int k = 0; k < engine_option_count; ++k) {
        const EngineOption& o = engine_options[k];
        std::string lower = o.name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << o.name << " twice (names are matched without case)";
        EXPECT_EQ(std::string(o.name).find('='), std::string::npos) << o.name;
        EXPECT_LE(o.min, o.default_value) << o.name;
        EXPECT_LE(o.default_value, o.max) << o.name;
        EXPECT_NE(o.value, nullptr) << o.name;
        if (o.type == OPTION_CHECK) {
            EXPECT_TRUE(o.min == 0 && o.max == 1) << o.name;
        }
        if (o.type == OPTION_COMBO) {
            int choices = 0;
            while (o.choices && o.choices[choices]) ++choices;
            EXPECT_EQ(o.max, choices - 1) << o.name;
        }
        if (o.unit_bytes) {
            EXPECT_GT(o.memory_eighths, 0) << o.name << ": a table size takes part in memory";
        }
        EXPECT_EQ(find_engine_option(lower.c_str()), &o);
    }
    EXPECT_EQ(find_engine_option("no such option"), nullptr);
}

// Without tavik.rc every option shows its default: the table and the built-in settings agree.
TEST(EngineOptions, DefaultsAreTheBuiltInSettings) {
    const fs::path old_dir = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("tavik-options-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    read_config();
    testing::internal::GetCapturedStdout();
    for (int k = 0; k < engine_option_count; ++k)
        EXPECT_EQ(engine_option_now(engine_options[k]), engine_options[k].default_value) << engine_options[k].name;
    fs::current_path(old_dir);
    fs::remove_all(dir);
}

// A check takes 0/1 as xboard sends it and true/false as UCI does; a combo takes its choice's
// name in any case and holds the choice's index.
TEST(EngineOptions, ValuesAreReadAsEachProtocolSendsThem) {
    int setting = 0;
    const EngineOption check = {"Switch", OPTION_CHECK, 0, 1, 0, nullptr, &setting, 0, 0, nullptr};
    struct Case {
        const char* text;
        int status;
        int value;
    };
    for (const Case& c : {Case{"1", OPTION_DONE, 1}, Case{"false", OPTION_DONE, 0}, Case{"TRUE ", OPTION_DONE, 1},
                          Case{"2", OPTION_OUT_OF_RANGE, 1}, Case{"", OPTION_NOT_A_VALUE, 1},
                          Case{"1x", OPTION_NOT_A_VALUE, 1}}) {
        EXPECT_EQ(set_engine_option(check, c.text), c.status) << c.text;
        EXPECT_EQ(setting, c.value) << c.text;
    }
    static const char* const kStyles[] = {"classic", "strong", nullptr};
    const EngineOption combo = {"Style", OPTION_COMBO, 0, 1, 0, kStyles, &setting, 0, 0, nullptr};
    EXPECT_EQ(set_engine_option(combo, "Strong"), OPTION_DONE);
    EXPECT_EQ(setting, 1);
    EXPECT_EQ(set_engine_option(combo, "fast"), OPTION_NOT_A_VALUE);
    EXPECT_EQ(setting, 1);
    EXPECT_EQ(set_engine_option(combo, "classic"), OPTION_DONE);
    EXPECT_EQ(setting, 0);
}

// xboard's forms: a check's and a spin's value in force, a combo's choices with the one in
// force marked.
TEST(EngineOptions, FeatureLinesTakeTheProtocolsTypes) {
    int setting = 1;
    static const char* const kStyles[] = {"classic", "strong", nullptr};
    const EngineOption rows[] = {
        {"Switch", OPTION_CHECK, 0, 1, 0, nullptr, &setting, 0, 0, nullptr},
        {"Depth", OPTION_SPIN, 1, 40, 10, nullptr, &setting, 0, 0, nullptr},
        {"Style", OPTION_COMBO, 0, 1, 0, kStyles, &setting, 0, 0, nullptr},
    };
    testing::internal::CaptureStdout();
    for (const auto& row : rows) print_option_feature(row);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "feature option=\"Switch -check 1\"\n"
              "feature option=\"Depth -spin 1 1 40\"\n"
              "feature option=\"Style -combo classic /// *strong\"\n");
}

}  // namespace
