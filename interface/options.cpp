// The settings a GUI may change, one row each: every protocol face offers these rows, with
// these names and bounds, and sets them through set_engine_option.
#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

constexpr long long MEGABYTE = 1024 * 1024;

// A table that cannot be had in its new size keeps its old one (see set_engine_option).
bool reallocate_hash_tables() { return tt_alloc(); }
bool reallocate_eval_cache() { return ecache_alloc(); }
// The style also chooses the evaluation's terms of its own.
bool follow_style() {
    select_eval_style(search_style == STYLE_STRONG);
    return true;
}
// Scores cached under the old evaluation would outlive the switch.
bool forget_cached_evaluations() {
    ecache_clear();
    return true;
}

}  // namespace

// The proof-search pool is taken afresh by every proof search, so a new size needs no work
// now. Sizes in MB: 4095 keeps the pool below the offsets its links reserve.
const EngineOption engine_options[] = {
    {"Hash", OPTION_SPIN, 1, 4096, 16, nullptr, &tt_size, TT_ENTRY_BYTES, 5, reallocate_hash_tables},
    {"Eval Cache", OPTION_SPIN, 1, 1024, 2, nullptr, &ecache_size, sizeof(ECacheEntry), 1, reallocate_eval_cache},
    {"Proof Pool", OPTION_SPIN, 1, 4095, 8, nullptr, &pn_node_pool, PN_NODE_BYTES, 2, nullptr},
    {"Book Learning", OPTION_CHECK, 0, 1, 0, nullptr, &book_learning, 0, 0, nullptr},
    {"Razoring", OPTION_CHECK, 0, 1, 1, nullptr, &razoring, 0, 0, nullptr},
    {"Drop Reduction", OPTION_CHECK, 0, 1, 1, nullptr, &drop_reduction, 0, 0, nullptr},
    {"Drop Futility", OPTION_CHECK, 0, 1, 0, nullptr, &drop_futility, 0, 0, nullptr},
    {"Single Reply Extension", OPTION_CHECK, 0, 1, 0, nullptr, &single_reply_extension, 0, 0, nullptr},
    {"Recapture Extension", OPTION_CHECK, 0, 1, 0, nullptr, &recapture_extension, 0, 0, nullptr},
    {"Hand Scaling", OPTION_CHECK, 0, 1, 1, nullptr, &eval_hand_scaling, 0, 0, forget_cached_evaluations},
    {"King Patterns", OPTION_CHECK, 0, 1, 1, nullptr, &eval_king_patterns, 0, 0, forget_cached_evaluations},
    {"Drop Safety", OPTION_CHECK, 0, 1, 0, nullptr, &eval_drop_safety, 0, 0, forget_cached_evaluations},
    {"Style", OPTION_COMBO, 0, 1, STYLE_CLASSIC, STYLE_NAMES, &search_style, 0, 0, follow_style},
};
const int engine_option_count = static_cast<int>(sizeof(engine_options) / sizeof(engine_options[0]));

namespace {

// Table sizes the user chose, through tavik.rc or an option: `memory` leaves them alone.
bool size_chosen[sizeof(engine_options) / sizeof(engine_options[0])];

int row_of(const EngineOption& option) { return static_cast<int>(&option - engine_options); }

long long bytes_of(const EngineOption& option, long long units) { return units * option.unit_bytes; }

// The option's value read from the text, or false when the text is none of its values.
bool read_value(const EngineOption& option, const char* text, long long* value) {
    while (*text == ' ') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r')) --length;
    if (option.type == OPTION_COMBO) {
        for (int k = 0; option.choices && option.choices[k]; ++k)
            if (std::strlen(option.choices[k]) == length && strncasecmp(option.choices[k], text, length) == 0) {
                *value = k;
                return true;
            }
        return false;
    }
    if (option.type == OPTION_CHECK) {
        if (length == 4 && strncasecmp(text, "true", 4) == 0) return *value = 1, true;
        if (length == 5 && strncasecmp(text, "false", 5) == 0) return *value = 0, true;
    }
    if (length == 0) return false;
    char* end;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (end != text + length || errno == ERANGE) return false;
    *value = v;
    return true;
}

// Units of the table's setting that `megabytes` hold; at least one, as the tables need.
long long units_in(const EngineOption& option, long long megabytes) {
    long long units = megabytes * MEGABYTE / option.unit_bytes;
    if (units > INT_MAX) units = INT_MAX;
    return units < 1 ? 1 : units;
}

// The tables together, with `row` at `units`, against half of the machine, as tavik.rc is held.
bool fits_beside_the_others(int row, long long units) {
    const unsigned long long half = half_the_memory();
    if (!half) return true;
    unsigned long long total = 0;
    for (int k = 0; k < engine_option_count; ++k) {
        const EngineOption& o = engine_options[k];
        if (o.unit_bytes) total += static_cast<unsigned long long>(bytes_of(o, k == row ? units : *o.value));
    }
    return total <= half;
}

// Puts `units` in force; a table that cannot be had so large goes back to its old size.
int put_in_force(const EngineOption& option, long long units) {
    const int old = *option.value;
    if (old == units) return OPTION_DONE;
    *option.value = static_cast<int>(units);
    if (!option.apply || option.apply()) return OPTION_DONE;
    *option.value = old;
    // The old size was had a moment ago; without it the engine cannot go on.
    if (!option.apply()) end_program(1);
    return OPTION_NO_MEMORY;
}

}  // namespace

const EngineOption* find_engine_option(const char* name) {
    for (int k = 0; k < engine_option_count; ++k)
        if (strcasecmp(engine_options[k].name, name) == 0) return &engine_options[k];
    return nullptr;
}

int engine_option_now(const EngineOption& option) {
    if (!option.unit_bytes) return *option.value;
    // The nearest whole megabyte, within the option's bounds.
    long long megabytes = (bytes_of(option, *option.value) + MEGABYTE / 2) / MEGABYTE;
    if (megabytes < option.min) megabytes = option.min;
    if (megabytes > option.max) megabytes = option.max;
    return static_cast<int>(megabytes);
}

int set_engine_option(const EngineOption& option, const char* text) {
    long long value = 0;
    if (!read_value(option, text, &value)) return OPTION_NOT_A_VALUE;
    if (value < option.min || value > option.max) return OPTION_OUT_OF_RANGE;
    if (!option.unit_bytes) return put_in_force(option, value);
    const long long units = units_in(option, value);
    if (!fits_beside_the_others(row_of(option), units)) return OPTION_TOO_MUCH_MEMORY;
    const int status = put_in_force(option, units);
    if (status == OPTION_DONE) size_chosen[row_of(option)] = true;
    return status;
}

void note_size_chosen(const int* value) {
    for (int k = 0; k < engine_option_count; ++k)
        if (engine_options[k].value == value) size_chosen[k] = true;
}

int set_engine_memory(long megabytes) {
    if (megabytes < 1) return OPTION_OUT_OF_RANGE;
    const unsigned long long half = half_the_memory();
    if (half && static_cast<unsigned long long>(megabytes) * MEGABYTE > half) return OPTION_TOO_MUCH_MEMORY;
    long long left = megabytes * MEGABYTE;
    int eighths = 0;
    for (int k = 0; k < engine_option_count; ++k) {
        const EngineOption& o = engine_options[k];
        if (!o.unit_bytes) continue;
        if (size_chosen[k]) left -= bytes_of(o, *o.value);
        else eighths += o.memory_eighths;
    }
    if (left < 0) left = 0;
    int status = OPTION_DONE;
    for (int k = 0; k < engine_option_count && eighths > 0; ++k) {
        const EngineOption& o = engine_options[k];
        if (!o.unit_bytes || size_chosen[k]) continue;
        long long units = left * o.memory_eighths / eighths / o.unit_bytes;
        const long long most = units_in(o, o.max);
        if (units > most) units = most;
        if (units < 1) units = 1;
        if (put_in_force(o, units) != OPTION_DONE) status = OPTION_NO_MEMORY;
    }
    return status;
}

}  // namespace tavik
