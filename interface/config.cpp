// The configuration file tavik.rc, read once at start-up.
#include <cstdio>

#include "interface/interface.h"

namespace tavik {

void read_config() {
    FILE* f = std::fopen("tavik.rc", "r");
    if (!f) {
        std::printf("No configuration file!\n");
        return;
    }
    std::fclose(f);
}

}  // namespace tavik
