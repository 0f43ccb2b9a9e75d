// The BinBook through the binary: the book command with its prompts and messages, the book
// moves it gives, learning from the result command, and files that are missing or damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

namespace fs = e2e::fs;

const fs::path kFixture = fs::path(TAVIK_SOURCE_DIR) / "tests/book/openings.pgn";

// A directory holding the PGN fixture as openings.pgn, removed at the end of the test.
struct BookDir {
    fs::path path = e2e::make_temp_dir();
    BookDir() { fs::copy_file(kFixture, path / "openings.pgn"); }
    ~BookDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path operator/(const char* name) const { return path / name; }
};

// The book command as typed at the console. "force" first: the board is left at the end of the
// last game read, where the engine must not start thinking.
std::vector<std::string> build_lines(const std::string& pgn, const std::string& size) {
    return {"force", "book", pgn, size};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the fixture build prints from the prompts on: game 10 plays an illegal 1...Ke7, game 19
// has an overlong move, the last game is cut off by the end of the file.
const std::string kBuildTranscript =
    "\nName of PGN book: \nSize of KeyCache (bytes): Freeing hash and eval cache\n"
    "Allocating keycache\n"
    "Building..................No move match! -Ke7-\n"
    ".Error (move text too long): game 19 has a move of more than 255 characters: xxxxxxxxxxxxxxxx...\n"
    "......\nWeeding book moves.\nWeeded 4 moves.\nWeeded 0 moves.\n74 unique positions.\n"
    "Reorganizing BinBook.\nDone.\n"
    "Allocated 2*300000 hash entries, totalling 12000000 bytes.\n"
    "Allocated 300000 quiescenthash entries, totalling 6000000 bytes.\n"
    "Allocated 200000 eval cache entries, totalling 2400000 bytes.\n";

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

void build_book(const BookDir& dir) {
    auto session = e2e::run_session(build_lines("openings.pgn", "1000003") + std::vector<std::string>{"quit"}, dir.path);
    ASSERT_EQ(session.status, 0) << session.output;
    ASSERT_NE(session.output.find("Done.\n"), std::string::npos) << session.output;
}

TEST(BinBook, BuildPrintsEachStepAndWritesAGdbmDatabase) {
    BookDir dir;
    auto session = e2e::run_session(build_lines("openings.pgn", "1000003") + std::vector<std::string>{"ping 1", "quit"},
                                    dir.path);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find(kBuildTranscript), std::string::npos) << session.output;
    EXPECT_NE(session.output.find("pong 1\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "nbook.bin.tmp"));

    // Debian's gdbm tool reads the file, with the records typed as the engine writes them.
    ASSERT_EQ(std::system("command -v gdbmtool >/dev/null 2>&1"), 0) << "gdbmtool is not installed (make deps)";
    EXPECT_EQ(run_command("gdbmtool -q -r " + (dir / "nbook.bin").string() + " count"),
              "There are 74 items in the database.\n");
    std::ofstream(dir / "types") << "define key { uint k }\ndefine content { uint played, int learned }\nlist\n";
    std::string listing = run_command("gdbmtool -q -r -f " + (dir / "types").string() + " " + (dir / "nbook.bin").string());
    std::map<long, int> by_played;
    int records = 0;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned long key;
        long played, learned;
        ASSERT_EQ(std::sscanf(line.c_str(), "k=%lu played=%ld,learned=%ld", &key, &played, &learned), 3) << line;
        EXPECT_EQ(learned, 0) << line;
        ++by_played[played];
        ++records;
    }
    EXPECT_EQ(records, 74);
    // 1.e4 (15 games), 1.e4 e5 (8), 1.e4 c5 (6), 1.e4 c5 2.Nf3 (5) and everything else 4 times.
    EXPECT_EQ(by_played, (std::map<long, int>{{3, 70}, {4, 1}, {5, 1}, {7, 1}, {14, 1}})) << listing;
}

TEST(BinBook, TheEngineOpensWithACountedMoveAndLearnsFromTheResult) {
    BookDir dir;
    build_book(dir);
    ASSERT_TRUE(e2e::enable_book_learning(dir.path));

    e2e::Engine engine(dir.path);
    engine.send("new");
    engine.send("go");
    std::string first = engine.sync(1);
    EXPECT_NE(first.find("Move e2e4: 14 times played, 0 learned\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Move d2d4: 3 times played, 0 learned\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Book moves: raw: 2 cut : 2\n"), std::string::npos) << first;
    const bool e4 = first.find("0 0 0 0 e4 (Book Move)\n") != std::string::npos;
    const bool d4 = first.find("0 0 0 0 d4 (Book Move)\n") != std::string::npos;
    ASSERT_TRUE(e4 != d4) << first;
    EXPECT_NE(first.find(e4 ? "\ne2e4\n" : "\nd2d4\n"), std::string::npos) << first;

    // The engine played White and won against an equal opponent: half the count is learned.
    engine.send("result 1-0 {White mates}");
    std::string learned = engine.sync(2);
    EXPECT_NE(learned.find(e4 ? ", played 14, old score 0, new score 7\n" : ", played 3, old score 0, new score 1\n"),
              std::string::npos)
        << learned;
    EXPECT_NE(learned.find("Learning opening "), std::string::npos) << learned;

    // The same result again, as a GUI may send it more than once: it is not learnt twice.
    engine.send("result 1-0 {White mates}");
    engine.send("result 1-0");
    std::string again = engine.sync(4);
    EXPECT_EQ(again.find("Learning opening "), std::string::npos) << again;

    engine.send("new");
    engine.send("go");
    std::string second = engine.sync(3);
    EXPECT_NE(second.find(e4 ? "Move e2e4: 14 times played, 7 learned\n" : "Move d2d4: 3 times played, 1 learned\n"),
              std::string::npos)
        << second;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Debian's gdbm tool with a book open for writing, as long as the holder lives; its answers
// come line by line, so that the count tells when it holds the book.
struct BookHolder {
    FILE* tool = nullptr;
    std::string said;   // what the tool answered to the count
    explicit BookHolder(const BookDir& dir, const char* name = "nbook.bin") {
        const fs::path out = dir / "holder.out";
        fs::remove(out);
        tool = popen(("stdbuf -oL gdbmtool " + (dir / name).string() + " >" + out.string() + " 2>&1").c_str(), "w");
        if (!tool) return;
        std::fputs("count\n", tool);
        std::fflush(tool);
        // The count shows that the tool has opened the book and holds its lock.
        for (int i = 0; i < 2000 && said.find("items") == std::string::npos; ++i) {
            usleep(10000);
            said = e2e::read_file(out);
        }
    }
    ~BookHolder() {
        if (!tool) return;
        std::fputs("quit\n", tool);
        pclose(tool);
    }
};

TEST(BinBook, ABookHeldByAnotherProcessIsWaitedForAndItsLearningKept) {
    ASSERT_EQ(std::system("command -v gdbmtool >/dev/null 2>&1"), 0) << "gdbmtool is not installed (make deps)";
    BookDir dir;
    build_book(dir);
    ASSERT_TRUE(e2e::enable_book_learning(dir.path));

    e2e::Engine engine(dir.path);
    engine.send("sd 2");
    {
        BookHolder holder(dir);
        ASSERT_NE(holder.said.find("items"), std::string::npos) << holder.said;
        engine.send("new");
        engine.send("go");
        std::string searched = engine.sync(1);
        EXPECT_NE(searched.find("Error (BinBook held by another process): nbook.bin\n"), std::string::npos) << searched;
        EXPECT_NE(searched.find("\nNodes: "), std::string::npos) << "the engine searched instead:\n" << searched;
    }
    engine.send("new");
    engine.send("go");
    std::string booked = engine.sync(2);
    ASSERT_NE(booked.find("(Book Move)"), std::string::npos) << booked;
    {
        BookHolder holder(dir);
        ASSERT_NE(holder.said.find("items"), std::string::npos) << holder.said;
        engine.send("result 1-0");
        std::string held = engine.sync(3);
        EXPECT_NE(held.find("Error (BinBook held by another process): nbook.bin\n"), std::string::npos) << held;
        EXPECT_EQ(held.find("Learning opening "), std::string::npos) << held;
    }
    // Once the book is free, the result that could not be learnt is learnt, and only once.
    engine.send("result 1-0");
    engine.send("result 1-0");
    std::string learned = engine.sync(4);
    EXPECT_EQ(e2e::count_of(learned, "Learning opening "), 1) << learned;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(BinBook, ABuildGoingOnElsewhereIsLeftAlone) {
    ASSERT_EQ(std::system("command -v gdbmtool >/dev/null 2>&1"), 0) << "gdbmtool is not installed (make deps)";
    BookDir dir;
    build_book(dir);
    const std::string book = e2e::read_file(dir / "nbook.bin");
    BookHolder other_build(dir, "nbook.bin.tmp");
    ASSERT_NE(other_build.said.find("items"), std::string::npos) << other_build.said;
    auto session = e2e::run_session(build_lines("openings.pgn", "1000003") + std::vector<std::string>{"ping 1", "quit"},
                                    dir.path);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.output.find("\nName of PGN book: Error (BinBook held by another process): nbook.bin.tmp\n"),
              std::string::npos)
        << session.output;
    EXPECT_NE(session.output.find("pong 1\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "nbook.bin.tmp"));
    EXPECT_TRUE(e2e::read_file(dir / "nbook.bin") == book);
}

TEST(BinBook, UnderTheProtocolTheBookMoveIsAnnounced) {
    BookDir dir;
    build_book(dir);
    auto session = e2e::run_session({"xboard", "protover 2", "new", "variant normal", "go", "ping 1", "quit"}, dir.path);
    EXPECT_EQ(session.status, 0);
    // The book line comes first, then the statistics, then the move for the interface.
    const size_t e4 = session.output.find("0 0 0 0 e4 (Book Move)\n");
    const size_t d4 = session.output.find("0 0 0 0 d4 (Book Move)\n");
    ASSERT_TRUE((e4 == std::string::npos) != (d4 == std::string::npos)) << session.output;
    EXPECT_NE(session.output.find(e4 != std::string::npos ? "\nmove e2e4\n" : "\nmove d2d4\n", std::min(e4, d4)),
              std::string::npos)
        << session.output;
}

// The GUI option turns book learning on and off for the run, without a settings file.
TEST(BinBook, TheBookLearningOptionDecidesWhetherTheResultIsLearned) {
    BookDir dir;
    build_book(dir);
    for (int on = 0; on < 2; ++on) {
        auto session = e2e::run_session({"xboard", "protover 2", "option Book Learning=" + std::to_string(on), "new",
                                         "easy", "go", "ping 1", "result 1-0 {White mates}", "ping 2", "quit"},
                                        dir.path);
        EXPECT_EQ(session.status, 0);
        const std::string after = session.output.substr(session.output.find("pong 1\n"));
        EXPECT_EQ(after.find("Learning opening ") != std::string::npos, on == 1) << session.output;
        EXPECT_EQ(after.find(", old score ") != std::string::npos, on == 1) << session.output;
    }
}

TEST(BinBook, AMoveThatWouldRepeatKeepsTheBooksOutForTheGame) {
    BookDir dir;
    build_book(dir);
    e2e::Engine engine(dir.path);
    for (const char* line : {"new", "force", "sd 2", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"})
        engine.send(line);
    engine.sync(1);
    // The engine plays Black; 4...Ng8 would bring the initial position back a third time.
    engine.send("go");
    std::string first = engine.sync(2);
    EXPECT_NE(first.find("Anti-book-rep-trick...\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("Book moves"), std::string::npos) << first;
    EXPECT_NE(first.find("\nNodes: "), std::string::npos) << "the engine searched instead:\n" << first;
    engine.send("b1c3");
    std::string second = engine.sync(3);
    EXPECT_NE(second.find("\nNodes: "), std::string::npos) << second;
    EXPECT_EQ(second.find("Book moves"), std::string::npos) << second;
    EXPECT_EQ(second.find("BinBook"), std::string::npos) << second;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(BinBook, MissingOrDamagedBooksLeavePlayGoingOn) {
    struct Case {
        const char* name;
        const char* book;   // contents of nbook.bin, nullptr for none
        const char* message;
    };
    const Case cases[] = {
        {"NoBook", nullptr, "No BinBook found.\n"},
        {"TextInsteadOfABook", "1. e4 e5 2. Nf3 Nc6 *\n", "Error (not a usable BinBook): nbook.bin: "},
        {"EmptyFile", "", "Error (not a usable BinBook): nbook.bin: "},
    };
    for (const auto& c : cases) {
        BookDir dir;
        if (c.book) std::ofstream(dir / "nbook.bin") << c.book;
        auto session = e2e::run_session({"new", "sd 2", "go", "ping 1", "quit"}, dir.path);
        EXPECT_EQ(session.status, 0) << c.name;
        const size_t at = session.output.find(c.message);
        EXPECT_NE(at, std::string::npos) << c.name << "\n" << session.output;
        EXPECT_NE(session.output.find("\nNodes: ", at), std::string::npos) << c.name << "\n" << session.output;
        if (c.book) {
            EXPECT_EQ(e2e::read_file(dir / "nbook.bin"), c.book) << c.name;
        }
    }
}

// "././.../openings.pgn" of 255 characters, then more.
const std::string kLongName = [] {
    std::string name = ".//openings.pgn";
    while (name.size() < 255) name = "./" + name;
    return name + ".gz";
}();

// Games of eight pawn pushes a side, each game four times: thousands of positions that all
// earn a record, for a book of about a megabyte per thousand games.
std::string many_pawn_games(int count = 600) {
    std::string pgn, games;
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int g = 0; g < count; ++g) {
        std::string white = "abcdefgh", black = "abcdefgh";
        for (int i = 7; i > 0; --i) {
            std::swap(white[i], white[next(i + 1)]);
            std::swap(black[i], black[next(i + 1)]);
        }
        games += "[Event \"pawns\"]\n\n";
        for (int i = 0; i < 8; ++i)
            games += std::to_string(i + 1) + ". " + white[i] + (next(2) ? "3 " : "4 ") + black[i] + (next(2) ? "6 " : "5 ");
        games += "*\n\n";
    }
    for (int copy = 0; copy < 4; ++copy) pgn += games;
    return pgn;
}

TEST(BinBook, AFailedBuildLeavesTheBookThereWas) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* message;
        int status;
        const char* then = "";   // follows the message, perhaps after a line of the sanitizer's
        long file_size_limit = 0;   // bytes, as ulimit -f sets it; 0 for none
    };
    const Case cases[] = {
        // The temporary files a killed build left are thrown away even by a build that goes no
        // further than the name of the PGN file.
        {"PgnMissing", {"force", "book", "nothere.pgn"}, "\nName of PGN book: PGN book not found!\n", 1},
        {"PgnHoldsNoGames", build_lines("junk.pgn", "1000") + std::vector<std::string>{"ping 1"},
         ".No move match! -ELF\x02\x01\x01-\n\n"
         "Error (not a PGN file): no game in junk.pgn has a move to count; nbook.bin was left as it was\n"
         "Allocated 2*300000 hash entries",
         0},
        // Four positions, each met once: none earns a record.
        {"PgnTooSmallForABook", build_lines("one.pgn", "1000") + std::vector<std::string>{"ping 1"},
         "Building.\nWeeding book moves.\nWeeded 0 moves.\n0 unique positions.\n"
         "Error (no book position): no position of one.pgn was played often enough to be kept; nbook.bin was left "
         "as it was\nAllocated 2*300000 hash entries",
         0},
        {"KeyCacheSizeNotANumber", build_lines("openings.pgn", "lots") + std::vector<std::string>{"ping 1"},
         "Size of KeyCache (bytes): Error (KeyCache size must be a positive number of bytes): lots\n", 0},
        {"KeyCacheSizeZero", build_lines("openings.pgn", "0") + std::vector<std::string>{"ping 1"},
         "Error (KeyCache size must be a positive number of bytes): 0\n", 0},
        {"KeyCacheTooLarge", build_lines("openings.pgn", "4611686018427387904"),
         "Allocating keycache\n", 1, "Not enough RAM!\n"},
        {"BookCannotBeCreated", build_lines("openings.pgn", "1000"), "\nName of PGN book: Error opening binbook.\n", 1},
        // A new gdbm file takes 64 kB at once.
        {"NoRoomForANewBook", build_lines("openings.pgn", "1000003"), "\nName of PGN book: Error opening binbook.\n", 1,
         "", 32768},
        {"NoRoomForTheWholeBook", build_lines("pawns.pgn", "1000003") + std::vector<std::string>{"ping 1"},
         "\nError (BinBook write failed): nbook.bin.tmp: File write error: File too large; nbook.bin was left as it "
         "was\n",
         0, "", 131072},
        // Cut to the 255 characters read, the name would be that of the fixture.
        {"PgnNameTooLong", build_lines(kLongName, "1000") + std::vector<std::string>{"ping 1"},
         "\nName of PGN book: Error (PGN file name too long): at most 255 characters\n", 0},
    };
    // The sanitizer's allocator must answer a refused allocation as the C library does.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "allocator_may_return_null=1";
    setenv("ASAN_OPTIONS", options.c_str(), 1);

    BookDir built;
    build_book(built);
    const std::string book = e2e::read_file(built / "nbook.bin");
    for (const auto& c : cases) {
        BookDir dir;
        fs::copy_file(built / "nbook.bin", dir / "nbook.bin");
        std::ofstream(dir / "junk.pgn") << std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)
                                        << "This is a letter, not a game.\n\x01\x02{ unclosed";
        std::ofstream(dir / "one.pgn") << "[Event \"one\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n";
        std::ofstream(dir / "pawns.pgn") << many_pawn_games();
        const bool blocked = std::string(c.name) == "BookCannotBeCreated";
        if (blocked) {
            fs::create_directory(dir / "nbook.bin.tmp");
        } else {
            std::ofstream(dir / "nbook.bin.tmp") << "half a book";
        }
        std::ofstream(dir / "nbook.bin.tmp.Xy12Zw") << "half a copy gdbm made while reorganizing";
        std::vector<std::string> lines = c.lines;
        lines.push_back("quit");
        auto session = e2e::run_session(lines, dir.path, 60000, c.file_size_limit);
        EXPECT_EQ(session.status, c.status) << c.name << "\n" << session.output;
        EXPECT_NE(session.output.find(c.message), std::string::npos) << c.name << "\n" << session.output;
        EXPECT_NE(session.output.find(c.then, session.output.find(c.message)), std::string::npos) << c.name;
        if (c.status == 0) {
            // Play goes on after the message.
            EXPECT_NE(session.output.find("pong 1\n", session.output.find(c.message)), std::string::npos) << c.name;
        }
        EXPECT_EQ(e2e::read_file(dir / "nbook.bin"), book) << c.name;
        if (!blocked) {
            EXPECT_FALSE(fs::exists(dir / "nbook.bin.tmp")) << c.name;
        }
        EXPECT_FALSE(fs::exists(dir / "nbook.bin.tmp.Xy12Zw")) << c.name;
    }
}

// The second build of a book on a small disk, with room for the new file but not for gdbm's
// copy of it while it reorganises. The disk is a size-limited tmpfs in a mount namespace of
// its own, which needs root or user namespaces.
TEST(BinBook, AFullDiskWhileReorganizingLeavesTheOldBookAndNoFileBehind) {
    BookDir dir;
    std::ofstream(dir / "pawns.pgn") << many_pawn_games(500);
    std::ofstream(dir / "build") << "force\nbook\npawns.pgn\n1000003\nping 1\nquit\n";
    std::ofstream(dir / "script") << R"sh(
        disk=$(mktemp -d) && mount -t tmpfs -o size=4m tmpfs "$disk" || { echo "no tmpfs"; exit 0; }
        echo "tmpfs mounted"
        cd "$disk" && cp "$1/pawns.pgn" .
        "$2" < "$1/build" > first.out 2>&1
        book=$(stat -c %s nbook.bin)
        # Room left for the new book and half of it again.
        fill=$(( $(df -k --output=avail . | tail -1) - book * 3 / 2 / 1024 ))
        [ "$fill" -gt 0 ] && head -c "${fill}k" /dev/zero > filler 2>/dev/null
        before=$(cksum < nbook.bin)
        "$2" < "$1/build" 2>&1 | grep -a "Error\|Done\|pong"
        [ "$(cksum < nbook.bin)" = "$before" ] && echo "book kept"
        ls
    )sh";
    const std::string unshare = getuid() == 0 ? "unshare --mount" : "unshare --user --map-root-user --mount";
    const std::string got = run_command(unshare + " sh " + (dir / "script").string() + " " + dir.path.string() + " " +
                                        TAVIK_BINARY);
    if (got.find("tmpfs mounted\n") == std::string::npos)
        GTEST_SKIP() << "no size-limited tmpfs here (needs root or user namespaces):\n" << got;
    EXPECT_NE(got.find("Error (BinBook write failed): nbook.bin.tmp: "), std::string::npos) << got;
    EXPECT_NE(got.find("; nbook.bin was left as it was\n"), std::string::npos) << got;
    EXPECT_NE(got.find("pong 1\n"), std::string::npos) << got;
    EXPECT_NE(got.find("book kept\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("\nnbook.bin.tmp"), std::string::npos) << "a temporary file was left:\n" << got;
}

}  // namespace
