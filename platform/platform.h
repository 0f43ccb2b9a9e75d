// The input layer, at the ground floor: unbuffered standard input with one character of
// push-back. The search, the proof search and the book builder poll it; the main loop reads
// its lines. It includes nothing of the engine, so every floor may use it.
#pragma once

namespace tavik {

inline constexpr int INPUT_LINE_SIZE = 256;

int input_getc();                       // next character, or EOF
void input_ungetc(int c);               // push one character back
bool input_ready();                     // a character can be read now without blocking
// Reads up to a newline; stores at most size-1 characters, drops the rest; returns the
// number of characters of the whole line, or -1 at the end of input with nothing read.
int read_input_line(char* buffer, int size);
// Copies the line that waits to be read (as far as it has arrived) without taking it from the
// input; returns its length, or -1 when nothing waits.
int peek_input_line(char* buffer, int size);

}  // namespace tavik
