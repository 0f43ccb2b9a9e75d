// The configuration reader: defaults without a file, full, commented, short and broken files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

namespace {

using namespace tavik;
namespace fs = std::filesystem;

// Every value the file sets, flattened, so that two readings can be compared whole.
std::vector<double> settings_now() {
    // Positions matter: kDefaults lists its values in this same order, and two tests patch element
    // 13, which is config_loaded. A new setting must be added to both lists at the same place.
    std::vector<double> v = {double(tt_size), double(ecache_size), double(pn_node_pool), eval_scale,
                             double(eval_hand_scaling), double(drop_reduction), double(drop_futility),
                             double(book_learning), double(razoring), double(single_reply_extension),
                             double(recapture_extension), double(eval_king_patterns),
                             double(eval_drop_safety), double(config_loaded), double(search_style)};
    for (auto& row : king_attack_table)
        for (int x : row) v.push_back(x);
    for (auto& row : zh_distance_tropism)
        for (int x : row) v.push_back(x);
    return v;
}

// Built at a scale of 1.0, so the built-in table rows go in unscaled. config_loaded is 0 here, the
// state after a reading that found no usable file; tests that do read a file raise it to 1 first.
const std::vector<double> kDefaults = [] {
    std::vector<double> v = {300000, 200000, 200000, 1.0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, STYLE_CLASSIC};
    for (auto& row : default_king_attack)
        for (int x : row) v.push_back(x);
    // zh_distance_tropism rows: pawn, rook, knight, queen, bishop; 9999 at distances 0 and 8.
    const int file_row_of[5] = {0, 3, 2, 4, 1};
    for (int kind = 0; kind < 5; ++kind) {
        v.push_back(9999);
        // The seven numbers of a row belong to distances 1 to 7, so column d lands at distance d +
        // 1, between the two 9999 entries.
        for (int d = 0; d < 7; ++d) v.push_back(default_config_tropism[file_row_of[kind]][d]);
        v.push_back(9999);
    }
    return v;
}();

// The 33 value lines, optionally with comment lines before each.
std::string file_text(const std::vector<std::string>& settings, const std::vector<std::string>& rows,
                      bool comments = false) {
    std::ostringstream out;
    // The lone "#" checks that a comment line without text is skipped too.
    for (const auto& line : settings) out << (comments ? "# a setting\n#\n" : "") << line << "\n";
    for (const auto& line : rows) out << (comments ? "# a table row\n" : "") << line << "\n";
    return out.str();
}

// Each value differs from its default and each switch is flipped, so a line that was skipped or
// stored in the wrong place shows up. The order is that of the first 13 elements of settings_now.
const std::vector<std::string> kCustomSettings = {"1000", "500", "30000", "2.0", "0", "0", "1",
                                                  "1", "0", "1", "1", "0", "1"};
// Makes 5 tropism rows of 7 numbers, then 15 king-attack rows of 9, which with the 13 settings
// gives the 33 value lines. The numbers tell where they came from: 207 is row 1 at distance 7, and
// the king-attack rows run from -5 (10 * 0 + 0 - 5) to 143 (10 * 14 + 8 - 5).
std::vector<std::string> custom_rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 5; ++r) {
        std::string line;
        for (int d = 1; d <= 7; ++d) line += std::to_string(100 * (r + 1) + d) + " ";
        rows.push_back(line);
    }
    for (int r = 0; r < 15; ++r) {
        std::string line;
        for (int n = 0; n < 9; ++n) line += std::to_string(10 * r + n - 5) + " ";
        rows.push_back(line);
    }
    return rows;
}

// Gives each test an empty temporary folder as its working directory, because read_config looks
// for tavik.rc there. The settings are globals, so SetUp also fills several of them with values
// that no default has.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "tavik-config-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
        fs::current_path(dir_);
        // Leftovers of an earlier reading must not survive the next one.
        tt_size = ecache_size = pn_node_pool = 7;
        eval_scale = 3.0f;
        book_learning = razoring = eval_drop_safety = 5;
        config_loaded = 1;
        search_style = STYLE_STRONG;
    }
    void TearDown() override {
        // A reading leaves an eval cache allocated; it is released here so that it does not
        // outlive the test.
        ecache_free();
        // The working directory belongs to the whole process, so it is restored first and the
        // temporary folder is removed only once nothing stands in it.
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    // Runs one reading and returns what it printed. A null text writes no file and leaves whatever
    // the test has put in the folder, while a pointer to an empty string creates an empty file.
    static std::string read_with(const std::string* text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before read_config opens it. A second call replaces the earlier content.
        if (text) std::ofstream("tavik.rc") << *text;
        testing::internal::CaptureStdout();
        read_config();
        return testing::internal::GetCapturedStdout();
    }

    fs::path old_dir_, dir_;
};

TEST_F(ConfigTest, WithoutAFileTheDefaultsApply) {
    std::string out = read_with(nullptr);
    // The byte counts follow from 20 bytes for each hash and quiescenthash entry and 12 for each
    // eval cache entry: 2 * 300000 * 20 = 12000000 and 200000 * 12 = 2400000.
    EXPECT_EQ(out, "No configuration file!\n"
              "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
              "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
              "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n");
    EXPECT_EQ(settings_now(), kDefaults);
    EXPECT_EQ(ecache_slots, 200000u);
}

TEST_F(ConfigTest, AFullFileSetsEveryValue) {
    std::string text = file_text(kCustomSettings, custom_rows());
    std::string out = read_with(&text);
    EXPECT_EQ(out, "Allocated 2*1000 hash entries, totalling 40000 bytes.\n"
              "Allocated 1000 quiescenthash entries, totalling 20000 bytes.\n"
              "Allocated 500 eval cache entries, totalling 6000 bytes.\n");
    EXPECT_EQ(tt_size, 1000);
    EXPECT_EQ(ecache_size, 500);
    EXPECT_EQ(pn_node_pool, 30000);
    EXPECT_FLOAT_EQ(eval_scale, 2.0f);
    EXPECT_EQ(eval_hand_scaling, 0);
    EXPECT_EQ(drop_reduction, 0);
    EXPECT_EQ(drop_futility, 1);
    EXPECT_EQ(book_learning, 1);
    EXPECT_EQ(razoring, 0);
    EXPECT_EQ(single_reply_extension, 1);
    EXPECT_EQ(recapture_extension, 1);
    EXPECT_EQ(eval_king_patterns, 0);
    EXPECT_EQ(eval_drop_safety, 1);
    EXPECT_EQ(config_loaded, 1);
    // Tables scaled by 2; the file's tropism rows are pawn, bishop, knight, rook, queen.
    EXPECT_EQ(king_attack_table[0][0], 2 * -5);
    // The last number of the last row, 143, doubled by the scale of 2.0 to 286.
    EXPECT_EQ(king_attack_table[14][8], 2 * 143);
    EXPECT_EQ(zh_distance_tropism[TROP_PAWN][1], 2 * 101);
    EXPECT_EQ(zh_distance_tropism[TROP_BISHOP][7], 2 * 207);
    EXPECT_EQ(zh_distance_tropism[TROP_KNIGHT][3], 2 * 303);
    EXPECT_EQ(zh_distance_tropism[TROP_ROOK][4], 2 * 404);
    EXPECT_EQ(zh_distance_tropism[TROP_QUEEN][5], 2 * 505);
    // The 9999 at distance 8 is not a configured number and stays unscaled.
    EXPECT_EQ(zh_distance_tropism[TROP_QUEEN][8], 9999);
    // Neighbouring squares are at distance 1, so this is the bishop row's first number: 201
    // doubled is 402, of which the low eight bits are 146.
    EXPECT_EQ(zh_square_tropism[SQ_BISHOP][square_at(0, 0)][square_at(0, 1)], (2 * 201) & 255);
}

TEST_F(ConfigTest, CommentLinesChangeNothing) {
    std::string plain = file_text(kCustomSettings, custom_rows());
    read_with(&plain);
    auto without = settings_now();
    std::string commented = "# Tavik\n" + file_text(kCustomSettings, custom_rows(), true);
    std::string out = read_with(&commented);
    EXPECT_EQ(settings_now(), without);
    // If comment lines used up value places, or hid values, the reader would report a file that
    // ends too soon.
    EXPECT_EQ(out.find("ends after"), std::string::npos) << out;
}

TEST_F(ConfigTest, AnIndentedHashIsAValueLine) {
    // The indented line takes the first place, tt_size, which moves 4321 on to ecache_size. The
    // words after 4321 are there to show that text behind a number is ignored.
    std::string text = " # not a comment\n4321 entries, the rest ignored\n";
    read_with(&text);
    EXPECT_EQ(tt_size, 300000);   // the indented line could not be read as a number
    EXPECT_EQ(ecache_size, 4321);
}

TEST_F(ConfigTest, AShortFileKeepsTheDefaultsOfWhatIsMissing) {
    // Five value lines follow the comment, which is not counted, so the file stops right after
    // eval_hand_scaling.
    std::string text = "# sizes and the scale only\n1000\n500\n30000\n0.5\n0\n";
    std::string out = read_with(&text);
    EXPECT_EQ(out,
              "tavik.rc ends after 5 of 33 value lines; the rest keep their defaults.\n"
              "Allocated 2*1000 hash entries, totalling 40000 bytes.\n"
              "Allocated 1000 quiescenthash entries, totalling 20000 bytes.\n"
              "Allocated 500 eval cache entries, totalling 6000 bytes.\n");
    EXPECT_EQ(tt_size, 1000);
    EXPECT_EQ(eval_hand_scaling, 0);
    EXPECT_EQ(drop_reduction, 1);
    EXPECT_EQ(razoring, 1);
    EXPECT_EQ(book_learning, 0);
    EXPECT_EQ(eval_king_patterns, 1);
    // A short file still counts as loaded, unlike a missing one.
    EXPECT_EQ(config_loaded, 1);
    // The tables are the built-in rows, scaled like any configured row.
    EXPECT_EQ(king_attack_table[0][3], 7);
    EXPECT_EQ(zh_distance_tropism[TROP_KNIGHT][2], 35);
}

TEST_F(ConfigTest, AnEmptyFileIsAShortFile) {
    std::string text;
    std::string out = read_with(&text);
    // The reader must tell an empty file from a missing one: it reports 0 of 33 lines here instead
    // of "No configuration file!".
    EXPECT_NE(out.find("tavik.rc ends after 0 of 33 value lines"), std::string::npos) << out;
    std::vector<double> expected = kDefaults;
    expected[13] = 1;   // config_loaded
    EXPECT_EQ(settings_now(), expected);
}

TEST_F(ConfigTest, UnreadableNumbersKeepTheirDefaults) {
    // A line that gives no usable number still uses up its place, even when empty. So "12x" sets
    // ecache_size to 12, the value too large for an int leaves pn_node_pool alone, and the first
    // "1" after "-" still reaches drop_futility, whose default is 0.
    std::vector<std::string> settings = {"junk", "12x", "99999999999", "nan", "", "-",
                                         "1", "1", "0", "1", "1", "0", "1"};
    std::vector<std::string> rows = custom_rows();
    rows[0] = "7 8 x 4 5 6 7";       // pawn row: two numbers, then junk
    rows[5] = "abc";                 // king-attack row 0
    rows[6] = "1 2 3 4 5 6 7 8 9 10";  // the tenth number is ignored
    std::string text = file_text(settings, rows);
    std::string out = read_with(&text);
    EXPECT_EQ(tt_size, 300000);
    EXPECT_EQ(ecache_size, 12);
    EXPECT_EQ(pn_node_pool, 200000);
    EXPECT_FLOAT_EQ(eval_scale, 1.0f);
    EXPECT_EQ(eval_hand_scaling, 1);
    EXPECT_EQ(drop_reduction, 1);
    EXPECT_EQ(drop_futility, 1);
    // Distances 1 and 2 come from the file; from the "x" on, the built-in row applies, even though
    // readable numbers follow it.
    const int pawn[8] = {9999, 7, 8, 10, 3, 1, 1, 0};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(zh_distance_tropism[TROP_PAWN][d], pawn[d]) << d;
    for (int n = 0; n < 9; ++n) EXPECT_EQ(king_attack_table[0][n], default_king_attack[0][n]) << n;
    // Row 1 holds 1 to 9, so the surplus 10 has spilled neither into this row nor into the next
    // setting.
    for (int n = 0; n < 9; ++n) EXPECT_EQ(king_attack_table[1][n], n + 1) << n;
    EXPECT_EQ(out, "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
              "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
              "Allocated 12 eval cache entries, totalling 144 bytes.\n");
}

TEST_F(ConfigTest, SizesBelowOneAreRefused) {
    // Starting from a full custom file leaves the three sizes as the only reason for a message.
    std::vector<std::string> settings = kCustomSettings;
    settings[0] = "0";
    settings[1] = "-5";
    settings[2] = "-200000";
    std::string text = file_text(settings, custom_rows());
    std::string out = read_with(&text);
    // The refusals come in the order of the settings and before the allocation lines, which
    // already show the replacement sizes.
    EXPECT_EQ(out,
              "tavik.rc: tt_size 0 is below 1; using 300000.\n"
              "tavik.rc: ecache_size -5 is below 1; using 200000.\n"
              "tavik.rc: pn_node_pool -200000 is below 1; using 200000.\n"
              "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
              "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
              "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n");
    EXPECT_EQ(tt_size, 300000);
    EXPECT_EQ(ecache_size, 200000);
    EXPECT_EQ(pn_node_pool, 200000);
    EXPECT_EQ(ecache_slots, 200000u);
}

// The most entries of `bytes` each that half of the machine's memory holds.
long long entries_in_half_the_memory(size_t bytes) {
    // Widened before multiplying, so that the product is computed in long long.
    long long memory = (long long)sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGE_SIZE);
    // The division rounds down, so the result still fits and one entry more does not. With bytes =
    // 1 it is half the memory in bytes.
    return memory / 2 / (long long)bytes;
}

TEST_F(ConfigTest, SizesBeyondHalfTheMemoryAreRefused) {
    struct Case {
        int line;
        const char* name;
        size_t bytes;   // per entry
        int fallback;
    };
    // One unit of tt_size costs two hash entries and one quiescenthash entry, as the allocation
    // messages show, so its limit is reckoned from all three.
    const Case cases[] = {
        {0, "tt_size", 2 * sizeof(TTEntry) + sizeof(QHashEntry), 300000},
        {1, "ecache_size", sizeof(ECacheEntry), 200000},
        {2, "pn_node_pool", 44, 200000},
    };
    int tried = 0;
    for (const Case& c : cases) {
        long long limit = entries_in_half_the_memory(c.bytes);
        // An int setting could not hold limit + 1 then. For 12-byte cache entries that happens
        // from about 51.5 GB of memory upward.
        if (limit >= INT_MAX) continue;   // no int is too large on this machine
        ++tried;
        std::vector<std::string> settings = kCustomSettings;
        // One entry over the limit, with the other two sizes kept small, so that this size alone
        // is refused.
        settings[c.line] = std::to_string(limit + 1);
        std::string text = file_text(settings, custom_rows());
        std::string out = read_with(&text);
        std::string expected = std::string("tavik.rc: ") + c.name + " " + std::to_string(limit + 1) +
                               " is above " + std::to_string(limit) +
                               ", the most that half of this machine's memory holds; using " +
                               std::to_string(c.fallback) + ".\n";
        // rfind with position 0 matches only at the start, so the refusal has to be the first
        // thing printed.
        EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
        EXPECT_EQ(*(c.line == 0 ? &tt_size : c.line == 1 ? &ecache_size : &pn_node_pool), c.fallback);
    }
    EXPECT_GT(tried, 0);
    // The node pool is taken only when a proof search runs, so its limit itself can be read:
    // the most that half the memory holds beside the other two tables.
    const long long beside = 1000LL * (2 * sizeof(TTEntry) + sizeof(QHashEntry)) + 500LL * sizeof(ECacheEntry);
    // With 20-byte and 12-byte entries the other tables take 1000 * 60 + 500 * 12 = 66000 bytes;
    // the pool gets the rest of the half, at 44 bytes a node.
    long long pool_limit = (entries_in_half_the_memory(1) - beside) / 44;
    if (pool_limit < INT_MAX) {
        std::vector<std::string> settings = kCustomSettings;
        settings[2] = std::to_string(pool_limit);
        std::string text = file_text(settings, custom_rows());
        std::string out = read_with(&text);
        // The limit itself is accepted without a word, which fixes the boundary: refusal starts
        // one node above it.
        EXPECT_EQ(out.find("tavik.rc:"), std::string::npos) << out;
        EXPECT_EQ(pn_node_pool, pool_limit);
    }
}

// Sizes that fit one by one can still not fit together: the largest table gives way.
TEST_F(ConfigTest, TablesThatTogetherPassHalfTheMemoryAreRefused) {
    // The cache asks for 70% of the allowed half and the pool for 40%. Each passes its own check,
    // but together they reach 110%, and the cache is the larger in bytes.
    const long long cache = entries_in_half_the_memory(sizeof(ECacheEntry)) * 7 / 10;
    const long long pool = entries_in_half_the_memory(44) * 4 / 10;
    if (cache >= INT_MAX || pool >= INT_MAX) GTEST_SKIP() << "no int is large enough on this machine";
    std::vector<std::string> settings = kCustomSettings;
    settings[1] = std::to_string(cache);
    settings[2] = std::to_string(pool);
    std::string text = file_text(settings, custom_rows());
    std::string out = read_with(&text);
    // Starts in the middle of the message because the total before it is not worked out here; the
    // check on the opening words covers the front part.
    const std::string expected = "more than half of this machine's memory (" +
                                 std::to_string(entries_in_half_the_memory(1)) + "); ecache_size " +
                                 std::to_string(cache) + " gives way to 200000.\n";
    EXPECT_EQ(out.rfind("tavik.rc: the tables together take ", 0), 0u) << out;
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(ecache_size, 200000);
    EXPECT_EQ(pn_node_pool, pool);   // what is left fits
    EXPECT_EQ(tt_size, 1000);
}

// Anything but a regular file is not read: a FIFO or a device would block or never end.
TEST_F(ConfigTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing. They return
        // void, as ASSERT_EQ requires.
        void (*make)();
        const char* kind;
    };
    // The link is reported as a character device, so it is the target's kind that decides and not
    // the link's own.
    const Case cases[] = {
        {"directory", [] { fs::create_directory("tavik.rc"); }, "a directory"},
        {"FIFO", [] { ASSERT_EQ(mkfifo("tavik.rc", 0644), 0); }, "a FIFO"},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "tavik.rc"); }, "a character device"},
    };
    for (const Case& c : cases) {
        // Clears the object left by the previous case; for a symbolic link this removes the link
        // and not its target.
        fs::remove_all("tavik.rc");
        c.make();
        // Raised again for each case, so that the 0 in kDefaults has to come from this very
        // reading.
        config_loaded = 1;
        // The null text matters: opening the FIFO for writing would block, as it has no reader.
        std::string out = read_with(nullptr);
        EXPECT_EQ(out, std::string("tavik.rc is ") + c.kind + ", not a regular file; using the defaults.\n"
                  "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
                  "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
                  "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n") << c.name;
        EXPECT_EQ(settings_now(), kDefaults) << c.name;
    }
    fs::remove_all("tavik.rc");
    fs::create_symlink("missing-target", "tavik.rc");   // a dangling link: no file at all
    EXPECT_EQ(read_with(nullptr).rfind("No configuration file!\n", 0), 0u);
}

TEST_F(ConfigTest, TheTailOfAnOverlongLineIsNotTheNextLine) {
    // The first line is 266 characters long. If its tail were taken for a line of its own,
    // ecache_size would become 888 instead of 999.
    std::string text = "777" + std::string(260, ' ') + "888\n999\n";
    read_with(&text);
    EXPECT_EQ(tt_size, 777);
    EXPECT_EQ(ecache_size, 999);
}

TEST_F(ConfigTest, TheStyleLineMayStandAnywhereAndTakesNoValuePlace) {
    const std::string full = file_text(kCustomSettings, custom_rows());
    // The sizes around the style line show that it uses up no place: with 1000 before it and 500
    // after it, 500 still reaches ecache_size. Of two style lines the later one wins, and a word
    // that is not known, or none at all, gives classic.
    struct Case {
        std::string text;
        int style;
        int tt, ecache;
        const char* message;   // expected in the output, or nullptr
    } cases[] = {
        {"style strong\n1000\n500\n", STYLE_STRONG, 1000, 500, nullptr},
        {"1000\nstyle strong   # the rest is ignored\n500\n", STYLE_STRONG, 1000, 500, nullptr},
        {"1000\nstyle strong\nstyle classic\n500\n", STYLE_CLASSIC, 1000, 500, nullptr},
        {full + "style strong\n", STYLE_STRONG, 1000, 500, nullptr},
        {"style fast\n1000\n", STYLE_CLASSIC, 1000, 200000,
         "tavik.rc: style fast is neither classic nor strong; using classic.\n"},
        {"style\n1000\n", STYLE_CLASSIC, 1000, 200000, "tavik.rc: style  is neither classic nor strong"},
        // Only the word itself names the setting: this is an unreadable value line.
        {"styles strong\n1000\n", STYLE_CLASSIC, 300000, 1000, nullptr},
    };
    for (const Case& c : cases) {
        // Starting from strong, the cases that expect classic pass only if the reading itself sets
        // the style.
        search_style = STYLE_STRONG;
        std::string out = read_with(&c.text);
        EXPECT_EQ(search_style, c.style) << c.text;
        EXPECT_EQ(tt_size, c.tt) << c.text;
        EXPECT_EQ(ecache_size, c.ecache) << c.text;
        // An accepted style line is not mentioned in the output, and neither is the "styles" line,
        // which counts as an ordinary value line.
        if (c.message) EXPECT_NE(out.find(c.message), std::string::npos) << out;
        else EXPECT_EQ(out.find("style"), std::string::npos) << out;
        // This case alone has all 33 values, so only here must the message about a short file be
        // absent.
        if (c.text == full + "style strong\n") {
            EXPECT_EQ(out.find("ends after"), std::string::npos) << out;
        }
    }
    // search_style is global and TearDown does not restore it, so the default is put back for
    // later tests.
    search_style = STYLE_CLASSIC;
}

TEST_F(ConfigTest, TheShippedExampleReproducesTheDefaults) {
    // Located from this source file's own path, because SetUp has moved the working directory to
    // the temporary folder.
    fs::path example = fs::path(__FILE__).parent_path() / ".." / ".." / "data" / "tavik.rc";
    std::ifstream in(example);
    ASSERT_TRUE(in) << example;
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out = read_with(&text);
    // An exact match leaves no room for a message about missing lines or refused sizes, so the
    // example must hold all 33 value lines. Changing a default therefore means changing
    // data/tavik.rc with it.
    EXPECT_EQ(out, "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
              "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
              "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n");
    std::vector<double> expected = kDefaults;
    expected[13] = 1;   // config_loaded
    EXPECT_EQ(settings_now(), expected);
}

}  // namespace
