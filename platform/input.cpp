// Standard input without stdio: our own buffer, one character of push-back, and a
// non-blocking "is a character waiting?" that sees both.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

namespace tavik {

namespace {
unsigned char input_buffer[4096];
int input_pos = 0;
int input_len = 0;
int pushed_back = EOF;
// A whole line given back by a poll that read it, read again before anything else.
char unread_line[16 * 1024 + 2];
int unread_pos = 0, unread_len = 0;
bool input_ended = false;

bool fill_buffer() {
    for (;;) {
        ssize_t n = read(0, input_buffer, sizeof(input_buffer));
        if (n > 0) {
            input_pos = 0;
            input_len = static_cast<int>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        input_ended = true;
        return false;
    }
}
}  // namespace

int input_getc() {
    if (pushed_back != EOF) {
        int c = pushed_back;
        pushed_back = EOF;
        return c;
    }
    if (unread_pos < unread_len) return static_cast<unsigned char>(unread_line[unread_pos++]);
    if (input_pos >= input_len && (input_ended || !fill_buffer())) return EOF;
    return input_buffer[input_pos++];
}

void input_ungetc(int c) { pushed_back = c; }

void input_unread_line(const char* line) {
    // Whatever was given back before and not read yet is read first.
    int kept = unread_len - unread_pos;
    if (kept > 0) std::memmove(unread_line, unread_line + unread_pos, kept);
    else kept = 0;
    int room = static_cast<int>(sizeof(unread_line)) - 1 - kept;
    int n = static_cast<int>(std::strlen(line));
    if (n > room) n = room;
    std::memcpy(unread_line + kept, line, n);
    unread_line[kept + n] = '\n';
    unread_pos = 0;
    unread_len = kept + n + 1;
}

bool input_ready() {
    if (pushed_back != EOF || unread_pos < unread_len || input_pos < input_len) return true;
    if (input_ended) return true;   // reading now returns at once
    pollfd fd{0, POLLIN, 0};
    int r = poll(&fd, 1, 0);
    return r > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int read_input_line(char* buffer, int size) {
    int length = 0, stored = 0;
    int c;
    while ((c = input_getc()) != EOF && c != '\n') {
        if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
        ++length;
    }
    // A GUI that sends CRLF line ends must not have the CR taken for part of a command.
    if (stored > 0 && buffer[stored - 1] == '\r' && length == stored) --stored, --length;
    if (size > 0) buffer[stored] = '\0';
    if (c == EOF && length == 0) return -1;
    return length;
}

int peek_input_line(char* buffer, int size) {
    if (size <= 0 || !input_ready()) return -1;
    if (pushed_back == EOF && input_pos >= input_len && (input_ended || !fill_buffer())) return -1;
    int stored = 0;
    auto keep = [&](int c) {
        if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
    };
    bool ended = pushed_back == '\n';
    if (pushed_back != EOF && !ended) keep(pushed_back);
    for (int i = input_pos; !ended && i < input_len; ++i) {
        if (input_buffer[i] == '\n') break;
        keep(input_buffer[i]);
    }
    if (stored > 0 && buffer[stored - 1] == '\r') --stored;
    buffer[stored] = '\0';
    return stored;
}

}  // namespace tavik
