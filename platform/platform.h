// The platform layer, at the ground floor: unbuffered standard input with one character of
// push-back, which the search, the proof search and the book builder poll and the main loop
// reads; and where the files Tavik only reads are found. It includes nothing of the engine,
// so every floor may use it.
#pragma once

namespace tavik {

inline constexpr int INPUT_LINE_SIZE = 256;

int input_getc();                       // next character, or EOF
void input_ungetc(int c);               // push one character back
void input_unread_line(const char* line);   // the next read returns this line (and its line end) first
bool input_ready();                     // a character can be read now without blocking
// Reads up to a newline; stores at most size-1 characters, drops the rest; returns the
// number of characters of the whole line, or -1 at the end of input with nothing read.
int read_input_line(char* buffer, int size);
// Copies the line that waits to be read (as far as it has arrived) without taking it from the
// input; returns its length, or -1 when nothing waits.
int peek_input_line(char* buffer, int size);

// ---- Files. The process works in its data folder, where it reads and writes its learning
// files, binary books and tables under their plain names. A file it only reads (tavik.rc, the
// text books, a suite or PGN file named at a prompt) may also stand in the folder Tavik was
// started from, which comes first, or among the data installed with it.
inline constexpr int FOLDER_NAME_SIZE = 4096;
inline char launch_folder[FOLDER_NAME_SIZE];    // where Tavik was started; empty when that is the data folder
inline char shipped_folder[FOLDER_NAME_SIZE];   // the data installed beside the binary; empty for a built copy

// The path to open for a file Tavik only reads: the first of the launch folder, the data folder
// and the shipped folder that holds `name`, or `name` itself when none does. The text stays
// valid until the next call.
const char* find_read_file(const char* name);

}  // namespace tavik
