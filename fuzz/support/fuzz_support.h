// What every fuzz target shares: a scratch working folder, quiet output, files made from the
// input, a fresh engine process state for each input, and whole sessions fed from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: a new empty working folder (removed at exit) holding a small tavik.rc,
// standard output sent to /dev/null through a large buffer.
void prepare_process();
// The startup of the engine's buffering makes output unbuffered again; this undoes it.
void quiet_stdout();

// Writes the bytes to the file in the working folder, replacing it.
void write_file(const char* name, const void* data, size_t size);
void remove_file(const char* name);

// The input as a C string with the NUL bytes kept out (a line of text cannot hold them).
std::string as_text(const uint8_t* data, size_t size);

// Everything a new process would find: the settings and modes of the interface and the search
// at their first values. Start-up itself then sets up the position and the tables.
void reset_process_state();

// One whole run of the engine: start-up, then the main loop reading the preamble and the
// input as its standard input, until the end of input (or quit) ends it.
void run_session(const char* preamble, const uint8_t* data, size_t size);

// Work per session is kept small: lines asking for deep searches, deep move counts, the
// table build, the speed test or endless self-play are tamed before the engine sees them, and
// the answers to the prompts of prove, test and book get short times and a small KeyCache.
inline constexpr int SEARCH_DEPTH_CAP = 1;
inline constexpr int PERFT_DEPTH_CAP = 2;
inline constexpr int TABLE_MEGABYTES_CAP = 16;   // memory N and the size options

// The standard input the memory input layer serves.
void set_input(const char* preamble, const uint8_t* data, size_t size);

}  // namespace fuzz
