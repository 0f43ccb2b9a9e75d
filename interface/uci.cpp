// The UCI face of the main loop: its handshake, its options and the lines it obeys. Under UCI
// standard output carries only the protocol's lines; every other message the engine prints
// reaches the GUI as an info string.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "interface/interface.h"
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

// UCI_Variant's values, as UCI variant GUIs name them, and the variant command each stands for.
struct VariantName {
    const char* uci;
    const char* command;
};
constexpr VariantName kVariantNames[] = {
    {"chess", "variant normal"},   {"crazyhouse", "variant crazyhouse"}, {"bughouse", "variant bughouse"},
    {"suicide", "variant suicide"}, {"giveaway", "variant giveaway"},    {"losers", "variant losers"},
    {"antichess", "variant antichess"},
};

// ---- Options: the rows of the engine's table, then what only this face offers.
void print_table_option(const EngineOption& o) {
    const int now = engine_option_now(o);
    if (o.type == OPTION_CHECK) {
        std::fprintf(protocol_out, "option name %s type check default %s\n", o.name, now ? "true" : "false");
    } else if (o.type == OPTION_SPIN) {
        std::fprintf(protocol_out, "option name %s type spin default %d min %d max %d\n", o.name, now, o.min, o.max);
    } else {
        std::fprintf(protocol_out, "option name %s type combo default %s", o.name, o.choices ? o.choices[now] : "");
        for (int c = 0; o.choices && o.choices[c]; ++c) std::fprintf(protocol_out, " var %s", o.choices[c]);
        std::fprintf(protocol_out, "\n");
    }
}

void print_options() {
    for (int k = 0; k < engine_option_count; ++k) print_table_option(engine_options[k]);
    std::fprintf(protocol_out, "option name Clear Hash type button\n");
    std::fprintf(protocol_out, "option name Ponder type check default %s\n", ponder_enabled ? "true" : "false");
    std::fprintf(protocol_out, "option name OwnBook type check default %s\n", uci_own_book ? "true" : "false");
    std::fprintf(protocol_out, "option name UCI_Variant type combo default %s", uci_variant_name);
    for (const auto& v : kVariantNames) std::fprintf(protocol_out, " var %s", v.uci);
    std::fprintf(protocol_out, "\n");
}

bool read_check(const char* value, int* out) {
    if (strcasecmp(value, "true") == 0) *out = 1;
    else if (strcasecmp(value, "false") == 0) *out = 0;
    else return false;
    return true;
}

void refuse_option(const char* name, int status, const EngineOption* o, const char* value) {
    switch (status) {
        case OPTION_OUT_OF_RANGE:
            std::printf("Option %s refused: it takes %d to %d, not %s\n", name, o->min, o->max, value);
            break;
        case OPTION_TOO_MUCH_MEMORY:
            std::printf("Option %s refused: the tables would pass half of this machine's memory\n", name);
            break;
        case OPTION_NO_MEMORY:
            std::printf("Option %s refused: out of memory, the table keeps its size\n", name);
            break;
        default:
            std::printf("Option %s refused: %s is none of its values\n", name, value);
            break;
    }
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

    int on = 0;
    if (strcasecmp(name, "Clear Hash") == 0) {
        tt_clear();
        ecache_clear();
    } else if (strcasecmp(name, "Ponder") == 0 || strcasecmp(name, "OwnBook") == 0) {
        if (!read_check(value, &on)) return refuse_option(name, OPTION_NOT_A_VALUE, nullptr, value);
        (strcasecmp(name, "Ponder") == 0 ? ponder_enabled : uci_own_book) = on;
    } else if (strcasecmp(name, "UCI_Variant") == 0) {
        if (!uci_select_variant(value)) refuse_option(name, OPTION_NOT_A_VALUE, nullptr, value);
    } else if (const EngineOption* option = find_engine_option(name)) {
        const int status = set_engine_option(*option, value);
        if (status != OPTION_DONE) refuse_option(option->name, status, option, value);
    } else {
        std::printf("No such option: %s\n", name);
    }
}

void handshake() {
    std::fprintf(protocol_out, "id name %s %s\n", ENGINE_NAME, ENGINE_VERSION);
    std::fprintf(protocol_out, "id author the %s authors\n", ENGINE_NAME);
    print_options();
    std::fprintf(protocol_out, "uciok\n");
}
char uci_line[UCI_LINE_SIZE];

void quit_session(char*) { end_program(0); }
void answer_uci(char*) { handshake(); }
void answer_isready(char*) { uci_print("readyok\n"); }
void start_uci_game(char*) { uci_new_game(); }
void set_up_position(char* args) { uci_position(args); }
void search_position(char* args) { uci_go(args); }
void ignore_line(char*) {}

// The lines of UCI by their first word. Outside a search stop and ponderhit have nothing to
// end; debug and register need no answer.
struct UciLine {
    const char* word;
    void (*run)(char* args);
};
constexpr UciLine kUciLines[] = {
    {"quit", quit_session},       {"uci", answer_uci},           {"isready", answer_isready},
    {"ucinewgame", start_uci_game}, {"setoption", set_option},   {"position", set_up_position},
    {"go", search_position},      {"stop", ignore_line},         {"ponderhit", ignore_line},
    {"debug", ignore_line},       {"register", ignore_line},     {"", ignore_line},
};

}  // namespace

bool uci_select_variant(const char* name) {
    for (const auto& v : kVariantNames) {
        if (strcasecmp(name, v.uci) != 0) continue;
        std::snprintf(uci_variant_name, sizeof uci_variant_name, "%s", v.uci);
        set_variant_from_line(v.command);
        uci_position("startpos");
        return true;
    }
    return false;
}

void uci_new_game() {
    new_game();
    char name[sizeof uci_variant_name];
    std::snprintf(name, sizeof name, "%s", uci_variant_name);
    uci_select_variant(name);
}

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
        gui_clocks = 1;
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
    gui_clocks = 0;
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

    for (const auto& l : kUciLines)
        if (!std::strcmp(line, l.word)) return l.run(args);
    std::printf("Unknown command: %s\n", line);
}

}  // namespace tavik
