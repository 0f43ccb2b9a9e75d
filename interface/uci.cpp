// The UCI face of the main loop: its handshake, its options and the lines it obeys. Under UCI
// standard output carries only the protocol's lines; every other message the engine prints
// reaches the GUI as an info string.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

FILE* protocol_out = nullptr;   // the real standard output, for the protocol's own lines
FILE* info_stream = nullptr;    // standard output while UCI is spoken: the rest as info strings

// ---- Every other line of output becomes an info string.
char pending[INPUT_LINE_SIZE * 4];
size_t pending_length = 0;

void pass_pending_line() {
    size_t n = pending_length;
    while (n > 0 && (pending[n - 1] == '\r' || pending[n - 1] == ' ')) --n;
    size_t start = 0;
    while (start < n && pending[start] == ' ') ++start;
    if (start < n) std::fprintf(protocol_out, "info string %.*s\n", static_cast<int>(n - start), pending + start);
    pending_length = 0;
}

ssize_t write_as_info(void*, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            pass_pending_line();
            continue;
        }
        if (pending_length == sizeof(pending)) pass_pending_line();
        pending[pending_length++] = data[i];
    }
    return static_cast<ssize_t>(size);
}

// ---- Options.
int hash_megabytes() {
    const double bytes = static_cast<double>(tt_size) * (2 * sizeof(TTEntry) + sizeof(QHashEntry));
    const int mb = static_cast<int>(bytes / (1024 * 1024) + 0.5);
    return mb < 1 ? 1 : mb;
}

// Tables are reallocated only between searches, and a size the machine refuses keeps the old one.
void set_hash(int megabytes) {
    if (megabytes == hash_megabytes()) return;
    const int old_size = tt_size;
    const double entries = static_cast<double>(megabytes) * 1024 * 1024 / (2 * sizeof(TTEntry) + sizeof(QHashEntry));
    tt_size = static_cast<int>(entries);
    if (!tt_alloc()) {
        std::printf("Hash %d MB cannot be allocated; the tables keep %d entries\n", megabytes, old_size);
        tt_size = old_size;
        if (!tt_alloc()) end_program(1);
    }
    tt_clear();
}

enum OptionType { CHECK, SPIN, COMBO, BUTTON };
struct UciOption {
    const char* name;
    OptionType type;
    int min, max;            // spin bounds
    const char* choices;     // combo: the values, blank-separated
};

constexpr int HASH_MAX_MB = 4096;
const UciOption kOptions[] = {
    {"Hash", SPIN, 1, HASH_MAX_MB, nullptr},
    {"Clear Hash", BUTTON, 0, 0, nullptr},
    {"Ponder", CHECK, 0, 0, nullptr},
    {"OwnBook", CHECK, 0, 0, nullptr},
    {"UCI_Variant", COMBO, 0, 0, "chess crazyhouse bughouse suicide giveaway losers antichess"},
};

// The value an option starts with, as the handshake shows it.
void default_text(const UciOption& o, char* out, size_t size) {
    if (!std::strcmp(o.name, "Hash")) std::snprintf(out, size, "%d", hash_megabytes());
    else if (!std::strcmp(o.name, "Ponder")) std::snprintf(out, size, "%s", ponder_enabled ? "true" : "false");
    else if (!std::strcmp(o.name, "OwnBook")) std::snprintf(out, size, "%s", uci_own_book ? "true" : "false");
    else if (!std::strcmp(o.name, "UCI_Variant")) std::snprintf(out, size, "%s", uci_variant_name);
    else out[0] = '\0';
}

void print_option(const UciOption& o) {
    char value[64];
    default_text(o, value, sizeof value);
    switch (o.type) {
        case CHECK: std::fprintf(protocol_out, "option name %s type check default %s\n", o.name, value); break;
        case SPIN:
            std::fprintf(protocol_out, "option name %s type spin default %s min %d max %d\n", o.name, value, o.min, o.max);
            break;
        case BUTTON: std::fprintf(protocol_out, "option name %s type button\n", o.name); break;
        case COMBO: {
            std::fprintf(protocol_out, "option name %s type combo default %s", o.name, value);
            char choices[256];
            std::snprintf(choices, sizeof choices, "%s", o.choices);
            for (char* v = std::strtok(choices, " "); v; v = std::strtok(nullptr, " "))
                std::fprintf(protocol_out, " var %s", v);
            std::fprintf(protocol_out, "\n");
            break;
        }
    }
}

bool same_words(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

bool read_check(const char* value, int* out) {
    if (same_words(value, "true")) *out = 1;
    else if (same_words(value, "false")) *out = 0;
    else return false;
    return true;
}

// setoption name NAME [value VALUE]: names may hold blanks and are matched without case.
void set_option(char* args) {
    char* name = std::strstr(args, "name ");
    if (!name) {
        std::printf("setoption needs a name: setoption name NAME value VALUE\n");
        return;
    }
    name += 5;
    char* value = std::strstr(name, " value ");
    if (value) {
        *value = '\0';
        value += 7;
    } else {
        value = const_cast<char*>("");
    }
    while (*name == ' ') ++name;
    for (char* end = name + std::strlen(name); end > name && end[-1] == ' ';) *--end = '\0';
    while (*value == ' ') ++value;

    const UciOption* option = nullptr;
    for (const auto& o : kOptions)
        if (same_words(name, o.name)) option = &o;
    if (!option) {
        std::printf("No such option: %s\n", name);
        return;
    }
    if (option->type == SPIN) {
        char* end = nullptr;
        long v = std::strtol(value, &end, 10);
        if (end == value || *end != '\0' || v < option->min || v > option->max) {
            std::printf("%s must be a whole number from %d to %d: %s\n", option->name, option->min, option->max, value);
            return;
        }
        set_hash(static_cast<int>(v));
        return;
    }
    if (option->type == BUTTON) {
        tt_clear();
        ecache_clear();
        return;
    }
    if (option->type == CHECK) {
        int on = 0;
        if (!read_check(value, &on)) {
            std::printf("%s must be true or false: %s\n", option->name, value);
            return;
        }
        if (!std::strcmp(option->name, "Ponder")) ponder_enabled = on;
        else uci_own_book = on;
        return;
    }
    if (!uci_select_variant(value)) std::printf("UCI_Variant has no value %s\n", value);
}

void handshake() {
    std::fprintf(protocol_out, "id name %s %s\n", ENGINE_NAME, ENGINE_VERSION);
    std::fprintf(protocol_out, "id author the %s authors\n", ENGINE_NAME);
    for (const auto& o : kOptions) print_option(o);
    std::fprintf(protocol_out, "uciok\n");
}

char uci_line[UCI_LINE_SIZE];

}  // namespace

void uci_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(protocol_out, format, args);
    va_end(args);
}

void begin_uci() {
    if (!uci_mode) {
        uci_mode = 1;
        board_display = 0;
        force_mode = 1;
        thinking_as_info = 1;
        post = 0;
        // The protocol's lines keep the real output; the engine's own messages go through a
        // stream that turns each of its lines into an info string.
        protocol_out = stdout;
        if (!info_stream) {
            static cookie_io_functions_t info_functions = {nullptr, write_as_info, nullptr, nullptr};
            info_stream = fopencookie(nullptr, "w", info_functions);
            if (info_stream) std::setvbuf(info_stream, nullptr, _IONBF, 0);
        }
        if (info_stream) stdout = info_stream;
        line_out = protocol_out;
        uci_watch_search(false);
        // The console's prompt is still open on its line; the handshake starts a line of its own.
        std::fprintf(protocol_out, "\n");
    }
    handshake();
}

void uci_end() {
    if (!uci_mode) return;
    std::fflush(stdout);
    pending_length = 0;
    stdout = protocol_out;
    uci_mode = 0;
    line_out = nullptr;
    poll_lines = nullptr;
    poll_line_count = 0;
    thinking_as_info = 0;
}

void uci_turn() {
    for (;;) {
        int length = read_input_line(uci_line, UCI_LINE_SIZE);
        if (length < 0) end_program(0);
        if (length < UCI_LINE_SIZE) break;
        std::printf("Ignored a line of %d characters; at most %d are read\n", length, UCI_LINE_SIZE - 1);
    }
    char* line = uci_line;
    while (*line == ' ' || *line == '\t') ++line;
    char* args = line;
    while (*args && *args != ' ' && *args != '\t') ++args;
    if (*args) *args++ = '\0';
    while (*args == ' ' || *args == '\t') ++args;

    if (!std::strcmp(line, "quit")) end_program(0);
    if (!std::strcmp(line, "uci")) return handshake();
    if (!std::strcmp(line, "isready")) return uci_print("readyok\n");
    if (!std::strcmp(line, "ucinewgame")) return uci_new_game();
    if (!std::strcmp(line, "setoption")) return set_option(args);
    if (!std::strcmp(line, "position")) return uci_position(args);
    if (!std::strcmp(line, "go")) return uci_go(args);
    // Outside a search these have nothing to stop; debug and register need no answer.
    if (!std::strcmp(line, "stop") || !std::strcmp(line, "ponderhit") || !std::strcmp(line, "debug") ||
        !std::strcmp(line, "register") || line[0] == '\0')
        return;
    std::printf("Unknown command: %s\n", line);
}

}  // namespace tavik
