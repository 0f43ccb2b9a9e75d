// The command line: the usage and version texts, and the data folder a GUI's engine line names.
#include <cstdio>
#include <cstring>

#include "interface/interface.h"

namespace tavik {

namespace {

// The stream is a parameter because requested help goes to stdout and help after a bad argument to
// stderr.
void print_usage(FILE* out) {
    std::fprintf(out,
                 "Usage: tavik [--data FOLDER]\n"
                 "       tavik --help | --version\n"
                 "\n"
                 "Tavik plays chess, crazyhouse, bughouse, suicide, giveaway and losers at its\n"
                 "\"Tavik: \" prompt, or under a GUI through the xboard protocol.\n"
                 "\n"
                 "  --data FOLDER  read and write the books, learning files, tables and tavik.rc\n"
                 "                 in FOLDER (default: the working folder; for an installed copy\n"
                 "                 $XDG_DATA_HOME/tavik or ~/.local/share/tavik, where it also\n"
                 "                 finds the books and settings installed with it)\n"
                 "  -h, --help     print this text and exit\n"
                 "  --version      print the version and exit\n");
}

}  // namespace

// Returns 0 once help or version is printed, 2 for an unknown argument, 1 when the data folder
// cannot be chosen, and -1 when it was. Arguments are taken left to right, so "--data x --help"
// prints the help and leaves the folder unchosen.
int read_command_line(int argc, char** argv) {
    const char* data = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s version %s\n", ENGINE_NAME, ENGINE_VERSION);
            std::printf("%s is free software under the GNU General Public License, version 2; it comes\n"
                        "with no warranty.\n", ENGINE_NAME);
            return 0;
        }
        // The next argument is taken as it stands, even if it begins with a dash. A trailing
        // "--data" has no value and ends up as an unknown argument.
        if (std::strcmp(arg, "--data") == 0 && i + 1 < argc) {
            data = argv[++i];
        } else if (std::strncmp(arg, "--data=", 7) == 0 && arg[7]) {
            // Skips the seven characters of "--data=", so "--data=books" gives "books"; an empty
            // value is refused.
            data = arg + 7;
        } else {
            std::fprintf(stderr, "tavik: unknown argument: %s\n", arg);
            print_usage(stderr);
            return 2;
        }
    }
    // Chosen only after all arguments are read, so the last --data wins; data is null when none
    // was given.
    return choose_data_folder(data) == 0 ? -1 : 1;
}

}  // namespace tavik
