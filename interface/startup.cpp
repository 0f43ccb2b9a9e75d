// Start-up in its fixed order, and the end of the program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "book/book.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace tavik {


namespace {

// Messages for the learning files, in the order of learn_file.
struct LearnFileMessages {
    const char* missing;
    const char* failed;
};
constexpr LearnFileMessages kLearnMessages[4] = {
    {"No standard learn file.\n", "Error creating standard learn file.\n"},
    {"No crazyhouse learn file.\n", "Error creating crazyhouse learn file.\n"},
    {"No suicide learn file.\n", "Error creating suicide learn file.\n"},
    {"No losers learn file.\n", "Error creating losers learn file.\n"},
};

void open_learn_files() {
    for (int i = 0; i < 4; ++i) {
        const char* name = learn_file_name(i);
        learn_file[i] = std::fopen(name, "rb+");
        if (learn_file[i]) continue;
        std::printf("%s", kLearnMessages[i].missing);
        // Appending creates a missing file but never empties one that is there and could
        // not be opened for reading, such as a write-only file.
        FILE* created = std::fopen(name, "ab");
        if (created) std::fclose(created);
        learn_file[i] = created ? std::fopen(name, "rb+") : nullptr;
        if (!learn_file[i]) std::printf("%s", kLearnMessages[i].failed);
    }
}

}  // namespace

void print_banner() {
    std::printf("\n%s version %s\n\n", ENGINE_NAME, ENGINE_VERSION);
    std::printf("%s comes with ABSOLUTELY NO WARRANTY; for details type 'warranty'.\n", ENGINE_NAME);
    std::printf("This is free software under the GNU General Public License, version 2, and you are "
                "welcome to redistribute it under certain conditions; type 'distribution' for details.\n\n");
}

void startup() {
    // A file grown past the size limit of the process must fail its write, which is then
    // reported, rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
    // Tables resized by `memory` or an option go back to the system when freed: with a fixed
    // threshold every block of a megabyte or more has a mapping of its own.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    read_config();
    init_keys();
    variant = NORMAL;
    set_material_table(NORMAL);
    if (load_text_book())
        std::printf("Opening book %s: %d lines.\n", text_book_name(), book_line_count);
    else
        std::printf("No .OPN opening book found.\n");
    open_learn_files();
    print_banner();
    reset_position();
    compute_keys();
    tt_clear();
    egtb_available = egtb_preload() ? 1 : 0;
    reset_game_record();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void end_program(int status) {
    for (auto& f : learn_file) {
        if (f) std::fclose(f);
        f = nullptr;
    }
    tt_free();
    ecache_free();
#ifdef TAVIK_FUZZ
    // A fuzz target runs many sessions in one process: the end of a session returns to it.
    throw ProgramEnd{status};
#endif
    std::exit(status);
}

}  // namespace tavik
