// The fuzz targets' process: its scratch folder, its quiet output, the engine's state reset.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "fuzz/support/fuzz_support.h"
#include "interface/interface.h"
#include "interface/partner.h"
#include "proof/proof.h"
#include "search/search.h"

namespace fuzz {

namespace {
std::filesystem::path scratch_dir;
char stdout_buffer[1 << 16];
struct sigaction fuzzer_sigint;   // the xboard command ignores SIGINT; the fuzzer wants it back

void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir, ignored);
}
}  // namespace

void prepare_process() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Files are written for nearly every input: memory is faster than a disk.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                             : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tavik-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("tavik fuzz: scratch folder");
        std::abort();
    }
    scratch_dir = pattern;
    std::atexit(remove_scratch_dir);
    // Small tables keep start-up cheap; the rest of the file keeps its defaults.
    const char rc[] = "1024\n1024\n1000\n";
    write_file("tavik.rc", rc, sizeof(rc) - 1);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, 1);
        close(null_fd);
    }
    quiet_stdout();
    sigaction(SIGINT, nullptr, &fuzzer_sigint);
}

void quiet_stdout() {
    std::fflush(stdout);
    std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof(stdout_buffer));
}

void write_file(const char* name, const void* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) {
        std::perror(name);
        std::abort();
    }
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void remove_file(const char* name) { std::remove(name); }

std::string as_text(const uint8_t* data, size_t size) {
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        if (data[i]) text.push_back(static_cast<char>(data[i]));
    return text;
}

void reset_process_state() {
    using namespace tavik;
    sigaction(SIGINT, &fuzzer_sigint, nullptr);
    // Interface and protocol.
    uci_end();
    xboard_mode = 0;
    engine_white = 0;
    root_side_black = 0;
    game_result = RESULT_NONE;
    game_ply = 0;
    opening_line[0] = '\0';
    opening_plies = 0;
    pondering = 0;
    analyze_mode = 0;
    ponder_enabled = 1;
    post = 0;
    board_display = 1;
    auto_mode = 0;
    force_mode = 0;
    edit_mode = 0;
    edit_color = 0;
    fritz_mode = 0;
    perft_depth = PERFT_DEPTH_CAP;
    last_ping = 0;
    last_search_millis = 0;
    last_search_nodes = 0;
    // Bughouse partner.
    must_sit = 0;
    sit_override = 1;
    play_fast = 0;
    partner_set = 0;
    partner_sits_for_me = 0;
    partner_dead = 0;
    std::memset(drop_mate_state, 0, sizeof(drop_mate_state));
    // Clock and search limits.
    moves_per_tc = 40;
    base_minutes = 5;
    base_seconds = 0;
    increment = 0;
    time_left = 30000;
    opp_time = 30000;
    fixed_time = 0;
    time_bank = 0;
    pn_time_limit = 0;
    max_depth = SEARCH_DEPTH_CAP;
    engine_rating = 2000;
    opponent_rating = 2000;
    // Rules, books, proof search and tables.
    variant = NORMAL;
    giveaway_mode = 0;
    captures_only = 0;
    ply = 0;
    book_move_count = 0;
    forced_win_announced = 0;
    reset_hand_values();
    egtb_available = 0;
    egtb_two_piece_loaded = 0;
    for (int slot = 0; slot < EGTB_CACHE_SLOTS; ++slot) {
        egtb_cache_key[slot] = -1;
        egtb_cache_stamp[slot] = 0;
    }
    egtb_use_counter = 0;
    egtb_current_key = -1;
    egtb_current_table = nullptr;
    std::snprintf(egtb_folder, sizeof egtb_folder, "stb");
}

namespace {
// Start-up as the engine does it, except that the configuration is read and its tables are
// derived only for the first session: the file never changes, and deriving the evaluation
// tables would cost more than most sessions. Keep in step with startup().
void start_engine() {
    using namespace tavik;
    static bool configured = false;
    // What the configuration set, which a session's options and memory lines change.
    static std::vector<int> configured_values;
    if (!configured) {
        configured = true;
        startup();
        for (int k = 0; k < engine_option_count; ++k) configured_values.push_back(*engine_options[k].value);
        return;
    }
    for (int k = 0; k < engine_option_count; ++k) *engine_options[k].value = configured_values[k];
    tt_alloc();
    ecache_alloc();
    init_keys();
    variant = NORMAL;
    set_material_table(NORMAL);
    load_text_book();
    // Each session starts with empty learning files, as in a new folder: what one session
    // learned must not steer the next.
    for (int i = 0; i < 4; ++i) learn_file[i] = std::fopen(learn_file_name(i), "wb+");
    print_banner();
    reset_position();
    compute_keys();
    tt_clear();
    egtb_available = egtb_preload() ? 1 : 0;
    reset_game_record();
}
}  // namespace

void run_session(const char* preamble, const uint8_t* data, size_t size) {
    prepare_process();
    reset_process_state();
    set_input(preamble, data, size);
    try {
        start_engine();
        quiet_stdout();
        tavik::main_loop();
    } catch (const tavik::ProgramEnd&) {
        // The end of input (or quit) ends every session.
    }
}

}  // namespace fuzz
