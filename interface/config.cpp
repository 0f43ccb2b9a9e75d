// The configuration file tavik.rc, read once at start-up; without it the defaults apply.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"
#include "platform/platform.h"

namespace tavik {

namespace {

constexpr int CONFIG_LINE_SIZE = 256;   // a line holds at most 255 characters
constexpr int SETTING_LINES = 13;
constexpr int VALUE_LINES = SETTING_LINES + 5 + KING_ATTACK_ROWS;

// The first thirteen value lines, in file order. Exactly one of `whole` and `real` is set.
struct Setting {
    const char* name;
    int* whole;
    float* real;
    int whole_default;
    float real_default;
    size_t entry_bytes;   // a table size: bytes per entry; 0 for the other settings
};

const Setting kSettings[SETTING_LINES] = {
    {"tt_size", &tt_size, nullptr, 300000, 0, TT_ENTRY_BYTES},
    {"ecache_size", &ecache_size, nullptr, 200000, 0, sizeof(ECacheEntry)},
    {"pn_node_pool", &pn_node_pool, nullptr, 200000, 0, PN_NODE_BYTES},
    {"eval_scale", nullptr, &eval_scale, 0, 1.0f, 0},
    {"eval_hand_scaling", &eval_hand_scaling, nullptr, 1, 0, false},
    {"drop_reduction", &drop_reduction, nullptr, 1, 0, false},
    {"drop_futility", &drop_futility, nullptr, 0, 0, 0},
    {"book_learning", &book_learning, nullptr, 0, 0, 0},
    {"razoring", &razoring, nullptr, 1, 0, false},
    {"single_reply_extension", &single_reply_extension, nullptr, 0, 0, 0},
    {"recapture_extension", &recapture_extension, nullptr, 0, 0, 0},
    {"eval_king_patterns", &eval_king_patterns, nullptr, 1, 0, false},
    {"eval_drop_safety", &eval_drop_safety, nullptr, 0, 0, 0},
};

void set_defaults() {
    for (const Setting& s : kSettings) {
        if (s.whole) *s.whole = s.whole_default;
        else *s.real = s.real_default;
    }
    std::memcpy(config_tropism, default_config_tropism, sizeof(config_tropism));
    std::memcpy(config_king_attack, default_king_attack, sizeof(config_king_attack));
    search_style = STYLE_CLASSIC;
    select_eval_style(0);
}

// A line "style classic" or "style strong" may stand anywhere: it is no value line, so the
// numbered lines keep their places in files written before it existed.
bool read_style_line(const char* line) {
    if (std::strncmp(line, "style", 5) != 0 || (line[5] != '\0' && line[5] != ' ' && line[5] != '\t'))
        return false;
    char word[CONFIG_LINE_SIZE] = "";
    std::sscanf(line + 5, "%255s", word);
    const int style = style_from_name(word);
    if (style < 0)
        std::printf("tavik.rc: style %s is neither classic nor strong; using %s.\n", word,
                    style_name(search_style));
    else {
        search_style = style;
        select_eval_style(style == STYLE_STRONG);
    }
    return true;
}

// One line without its newline; the part of a longer line beyond 255 characters is dropped
// rather than read as the next line. False at the end of the file.
bool read_line(FILE* f, char* line) {
    int c, n = 0;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < CONFIG_LINE_SIZE - 1) line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    return any;
}

// The next line that is not a comment ("#" in the first column) nor the style line.
bool read_value_line(FILE* f, char* line) {
    while (read_line(f, line))
        if (line[0] != '#' && !read_style_line(line)) return true;
    return false;
}

// Reads up to n whitespace-separated integers from the start of the text, as "%d %d ..." would,
// and stores each one read; returns how many. A number that does not fit an int is not read.
int scan_ints(const char* text, int* out, int n) {
    const char* p = text;
    for (int k = 0; k < n; ++k) {
        char* end;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return k;
        out[k] = static_cast<int>(v);
        p = end;
    }
    return n;
}

bool scan_float(const char* text, float* out) {
    char* end;
    float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Returns the number of value lines found (VALUE_LINES for a complete file).
int read_values(FILE* f) {
    char line[CONFIG_LINE_SIZE];
    int found = 0;
    for (const Setting& s : kSettings) {
        if (!read_value_line(f, line)) return found;
        ++found;
        if (s.whole) scan_ints(line, s.whole, 1);
        else scan_float(line, s.real);
    }
    for (auto& row : config_tropism) {
        if (!read_value_line(f, line)) return found;
        ++found;
        scan_ints(line, row, 7);
    }
    for (auto& row : config_king_attack) {
        if (!read_value_line(f, line)) return found;
        ++found;
        scan_ints(line, row, KING_ATTACK_COLS);
    }
    return found;
}

// Tables of no entries cannot be indexed, and a table larger than half the machine would
// bring the out-of-memory killer: such sizes give way to the defaults.
void refuse_unfit_sizes() {
    unsigned long long half = half_the_memory();
    for (const Setting& s : kSettings) {
        if (!s.entry_bytes) continue;
        if (*s.whole < 1) {
            std::printf("tavik.rc: %s %d is below 1; using %d.\n", s.name, *s.whole, s.whole_default);
            *s.whole = s.whole_default;
            continue;
        }
        unsigned long long most = half / s.entry_bytes;
        if (half && static_cast<unsigned long long>(*s.whole) > most) {
            std::printf("tavik.rc: %s %d is above %llu, the most that half of this machine's memory "
                        "holds; using %d.\n", s.name, *s.whole, most, s.whole_default);
            *s.whole = s.whole_default;
        }
    }
}

// Each table may fit alone and the three still not beside each other: while together they
// pass half the memory, the largest gives way to its default.
void refuse_unfit_total() {
    const unsigned long long half = half_the_memory();
    if (!half) return;
    for (;;) {
        unsigned long long total = 0, largest_bytes = 0;
        const Setting* largest = nullptr;
        for (const Setting& s : kSettings) {
            if (!s.entry_bytes) continue;
            const unsigned long long bytes = static_cast<unsigned long long>(*s.whole) * s.entry_bytes;
            total += bytes;
            if (bytes > largest_bytes) largest = &s, largest_bytes = bytes;
        }
        if (total <= half || !largest || *largest->whole == largest->whole_default) return;
        std::printf("tavik.rc: the tables together take %llu bytes, more than half of this machine's "
                    "memory (%llu); %s %d gives way to %d.\n",
                    total, half, largest->name, *largest->whole, largest->whole_default);
        *largest->whole = largest->whole_default;
    }
}

// What kind of thing a path is when it is no regular file.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Opens tavik.rc only when it is a regular file: a FIFO would block start-up and a device
// such as /dev/zero never ends. Says why when something else stands under that name.
FILE* open_config() {
    int fd = open(find_read_file("tavik.rc"), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) std::printf("No configuration file!\n");
        else std::printf("tavik.rc cannot be opened (%s); using the defaults.\n", std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::printf("tavik.rc is %s, not a regular file; using the defaults.\n", kind_of(st.st_mode));
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}

}  // namespace

unsigned long long half_the_memory() {
    long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size) / 2;
}

void read_config() {
    set_defaults();
    FILE* f = open_config();
    if (!f) {
        config_loaded = 0;
    } else {
        config_loaded = 1;
        int found = read_values(f);
        // The style line may also follow the last value line.
        char line[CONFIG_LINE_SIZE];
        while (found == VALUE_LINES && read_value_line(f, line)) {}
        std::fclose(f);
        if (found < VALUE_LINES)
            std::printf("tavik.rc ends after %d of %d value lines; the rest keep their defaults.\n",
                        found, VALUE_LINES);
        refuse_unfit_sizes();
        refuse_unfit_total();
        // The shipped file holds the built-in sizes: only another size is the user's choice.
        for (const Setting& s : kSettings)
            if (s.entry_bytes && *s.whole != s.whole_default) note_size_chosen(s.whole);
    }

    eval_tables_setup();
    // Without its tables the engine cannot play: the start-up ends here.
    if (!tt_alloc() || !ecache_alloc()) end_program(1);
}

}  // namespace tavik
