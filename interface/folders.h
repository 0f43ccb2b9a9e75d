// Where Tavik's files are. The process works in its data folder, where it reads and writes its
// learning files, binary books and tables under their plain names. A file it only reads
// (tavik.rc, the text books, a suite or PGN file named at a prompt) may also stand in the
// folder Tavik was started from, which comes first, or among the data installed with it.
#pragma once

namespace tavik {

inline constexpr int FOLDER_NAME_SIZE = 4096;
inline char launch_folder[FOLDER_NAME_SIZE];    // where Tavik was started; empty when that is the data folder
inline char shipped_folder[FOLDER_NAME_SIZE];   // the data installed beside the binary; empty for a built copy

// The path to open for a file Tavik only reads: the first of the launch folder, the data folder
// and the shipped folder that holds `name`, or `name` itself when none does. The text stays
// valid until the next call.
const char* find_read_file(const char* name);

}  // namespace tavik
