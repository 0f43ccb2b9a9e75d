// Finding the files Tavik only reads, in the folders start-up has chosen.
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"

namespace tavik {

namespace {
bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}
}  // namespace

const char* find_read_file(const char* name) {
    static std::string path;
    path = name;
    if (name[0] == '/') return path.c_str();
    if (launch_folder[0] && exists(std::string(launch_folder) + "/" + name)) {
        path = std::string(launch_folder) + "/" + name;
    } else if (!exists(name) && shipped_folder[0] && exists(std::string(shipped_folder) + "/" + name)) {
        path = std::string(shipped_folder) + "/" + name;
    }
    return path.c_str();
}

}  // namespace tavik
