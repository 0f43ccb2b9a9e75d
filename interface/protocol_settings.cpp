// The xboard words that change settings: option NAME=VALUE from the table of options,
// memory N for the tables together, egtpath NAME PATH for the suicide tables' folder.
#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "egtb/egtb.h"
#include "interface/interface.h"

namespace tavik {

namespace {

// Errors keep to the protocol's form "Error (what): the line"; none of their texts may hold a
// word by which the GUI takes an error for a refused move or a failed start.
void refuse(const char* what, const char* line) { std::printf("Error (%s): %s\n", what, line); }

void refuse_status(int status, const EngineOption& option, const char* line) {
    char what[96];
    switch (status) {
        case OPTION_NOT_A_VALUE:
            std::snprintf(what, sizeof what, "not a value of %s", option.name);
            break;
        case OPTION_OUT_OF_RANGE:
            std::snprintf(what, sizeof what, "%s takes %d to %d", option.name, option.min, option.max);
            break;
        case OPTION_TOO_MUCH_MEMORY:
            std::snprintf(what, sizeof what, "the tables would pass half of this machine's memory");
            break;
        default:
            std::snprintf(what, sizeof what, "out of memory; %s keeps its size", option.name);
            break;
    }
    refuse(what, line);
}

const char* trimmed(char* text) {
    while (*text == ' ') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r')) text[--n] = '\0';
    return text;
}

}  // namespace

void print_option_feature(const EngineOption& o) {
    const int now = engine_option_now(o);
    if (o.type == OPTION_CHECK) {
        std::printf("feature option=\"%s -check %d\"\n", o.name, now);
    } else if (o.type == OPTION_SPIN) {
        std::printf("feature option=\"%s -spin %d %d %d\"\n", o.name, now, o.min, o.max);
    } else {
        std::printf("feature option=\"%s -combo", o.name);
        for (int c = 0; o.choices && o.choices[c]; ++c)
            std::printf("%s %s%s", c ? " ///" : "", c == now ? "*" : "", o.choices[c]);
        std::printf("\"\n");
    }
}

void print_option_features() {
    for (int k = 0; k < engine_option_count; ++k) print_option_feature(engine_options[k]);
}

// "option NAME=VALUE"; the line is lower-cased, and names are matched without regard to case.
void option_command(const char* line) {
    char text[INPUT_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s", std::strlen(line) > 7 ? line + 7 : "");
    char* equals = std::strchr(text, '=');
    if (equals) *equals = '\0';
    const EngineOption* option = find_engine_option(trimmed(text));
    if (!option) return refuse("unknown option", line);
    if (!equals) return refuse("no value given", line);
    const int status = set_engine_option(*option, equals + 1);
    if (status != OPTION_DONE) refuse_status(status, *option, line);
}

// "memory N": megabytes for the hash tables, the evaluation cache and the proof-search pool.
void memory_command(const char* line) {
    const char* number = std::strlen(line) > 7 ? line + 7 : "";
    char* end;
    errno = 0;
    long megabytes = std::strtol(number, &end, 10);
    if (end == number || errno == ERANGE || megabytes > INT_MAX) return refuse("memory takes a number of MB", line);
    const int status = set_engine_memory(megabytes);
    if (status == OPTION_OUT_OF_RANGE) refuse("memory takes 1 MB or more", line);
    else if (status == OPTION_TOO_MUCH_MEMORY) refuse("more than half of this machine's memory", line);
    else if (status == OPTION_NO_MEMORY) refuse("out of memory; some tables keep their size", line);
}

// "egtpath NAME PATH": the line keeps its case, since the path may need it.
void egtpath_command(const char* line) {
    char text[INPUT_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s", std::strlen(line) > 8 ? line + 8 : "");
    char* path = std::strchr(text, ' ');
    if (path) *path++ = '\0';
    if (strcasecmp(text, EGT_FORMAT) != 0) return refuse("unknown table format", line);
    if (!path || !*trimmed(path)) return refuse("no folder given", line);
    if (egtb_use_folder(trimmed(path))) egtb_available = 1;
    else refuse("no usable suicide tables in that folder", line);
}

}  // namespace tavik
