// Choosing the data folder at start-up: the one named, the user's for an installed copy, or
// the working folder.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "interface/interface.h"
#include "platform/platform.h"

// The build names where the install puts the data relative to the binary.
#ifndef TAVIK_SHIPPED_DATA_FROM_BINARY
#define TAVIK_SHIPPED_DATA_FROM_BINARY "../share/tavik"
#endif

namespace tavik {

namespace {

namespace fs = std::filesystem;

void copy_name(char* out, const std::string& text) {
    std::snprintf(out, FOLDER_NAME_SIZE, "%s", text.size() < FOLDER_NAME_SIZE ? text.c_str() : "");
}

// An installed binary finds its data at the same place relative to itself as the install put it.
void find_shipped_folder() {
    shipped_folder[0] = '\0';
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    fs::path shipped = binary.parent_path() / TAVIK_SHIPPED_DATA_FROM_BINARY;
    if (fs::is_regular_file(shipped / "tavik.rc", ec)) copy_name(shipped_folder, fs::weakly_canonical(shipped, ec).string());
}

// $XDG_DATA_HOME/tavik, or ~/.local/share/tavik; empty when neither can be named.
std::string user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tavik";   // a relative one is to be ignored
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/tavik";
    return "";
}

}  // namespace

int choose_data_folder(const char* named) {
    std::error_code ec;
    const fs::path started = fs::current_path(ec);
    find_shipped_folder();
    std::string folder = named ? named : "";
    if (!named && shipped_folder[0]) {
        // An installed copy writes where the user may, never into the install tree.
        folder = user_data_folder();
        if (folder.empty())
            std::printf("Error (no data folder): neither XDG_DATA_HOME nor HOME is set; using the working folder\n");
        else
            fs::create_directories(folder, ec);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        std::printf("Error (cannot enter the data folder): %s: %s\n", folder.c_str(), std::strerror(errno));
        if (named) return 1;   // a folder the user named must be the one used
        std::printf("Using the working folder instead.\n");
    }
    launch_folder[0] = '\0';
    if (!started.empty() && !fs::equivalent(started, fs::current_path(ec), ec)) copy_name(launch_folder, started.string());
    return 0;
}

}  // namespace tavik
