// The table files on disk: reading them whole and refusing damaged ones, and saving them
// so that a failed write never leaves a broken table in place of a good one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "egtb/egtb.h"

namespace tavik {

namespace {

constexpr auto kCrcTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

// "stb/NNB.bin" -> "stb/NNB.crc": the checksum stands beside its table.
void checksum_name(char* out, size_t size, const char* table_name) {
    std::snprintf(out, size, "%s", table_name);
    size_t n = std::strlen(out);
    if (n >= 4 && std::strcmp(out + n - 4, ".bin") == 0) std::memcpy(out + n - 4, ".crc", 4);
}

// A checksum file that is missing says nothing: tables saved before checksums were written
// are still used. One that is present must match.
bool checksum_matches(const char* table_name, const int8_t* table, int bytes) {
    char name[EGTB_FILE_NAME_SIZE];
    checksum_name(name, sizeof name, table_name);
    FILE* file = std::fopen(name, "r");
    if (!file) return errno == ENOENT;
    unsigned int stored = 0;
    bool read = std::fscanf(file, "%8x", &stored) == 1;
    std::fclose(file);
    return read && stored == egtb_checksum(table, static_cast<size_t>(bytes));
}

// Writes `bytes` to `name` in full, or removes what it wrote.
bool write_whole(const char* name, const void* data, size_t bytes) {
    FILE* file = std::fopen(name, "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, bytes, file) == bytes && std::fflush(file) == 0 && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) unlink(name);
    return ok;
}

}  // namespace

uint32_t egtb_checksum(const int8_t* data, size_t bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < bytes; ++i) c = kCrcTable[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// 0 a draw, even values a win, odd values a loss; EGTB_UNKNOWN never stays in a table.
bool egtb_valid_value(int v) {
    if (v > 0) return v <= 126 && v % 2 == 0;
    if (v < 0) return v >= -127 && v % 2 != 0;
    return true;
}

int egtb_read_file(const char* name, int8_t* out, int bytes) {
    // Only a regular file: a FIFO under a table's name would hold up the search for ever.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? EGTB_FILE_MISSING : EGTB_FILE_UNREADABLE;
    struct stat st {};
    FILE* file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        close(fd);
        return EGTB_FILE_UNREADABLE;
    }
    size_t got = std::fread(out, 1, static_cast<size_t>(bytes), file);
    bool failed = std::ferror(file);
    bool longer = !failed && got == static_cast<size_t>(bytes) && std::fgetc(file) != EOF;
    failed = failed || std::ferror(file);
    std::fclose(file);
    if (failed) return EGTB_FILE_UNREADABLE;
    if (got != static_cast<size_t>(bytes)) return EGTB_FILE_SHORT;
    if (longer) return EGTB_FILE_LONG;
    for (int i = 0; i < bytes; ++i)
        if (!egtb_valid_value(out[i])) return EGTB_FILE_INVALID;
    if (!checksum_matches(name, out, bytes)) return EGTB_FILE_CHECKSUM;
    return EGTB_FILE_OK;
}

int egtb_write_blocks(FILE* file, const int8_t* table, int bytes) {
    for (int at = 0; at < bytes; at += EGTB_TRIPLE_BLOCK) {
        size_t block = static_cast<size_t>(std::min(EGTB_TRIPLE_BLOCK, bytes - at));
        if (std::fwrite(table + at, 1, block, file) != block) return 0;
    }
    return std::fflush(file) == 0 && !std::ferror(file);
}

// Table and checksum go to new files first and replace the old ones only when both are
// whole: a full disk keeps the table saved before.
int egtb_save_file(const char* name, const int8_t* table, int bytes) {
    char fresh[EGTB_FILE_NAME_SIZE + 4], crc[EGTB_FILE_NAME_SIZE], fresh_crc[EGTB_FILE_NAME_SIZE + 4];
    std::snprintf(fresh, sizeof fresh, "%s.new", name);
    checksum_name(crc, sizeof crc, name);
    std::snprintf(fresh_crc, sizeof fresh_crc, "%s.new", crc);

    bool ok = false;
    if (FILE* file = std::fopen(fresh, "wb")) {
        ok = egtb_write_blocks(file, table, bytes);
        ok = std::fclose(file) == 0 && ok;
    }
    char line[16];
    int length = std::snprintf(line, sizeof line, "%08x\n", egtb_checksum(table, static_cast<size_t>(bytes)));
    ok = ok && write_whole(fresh_crc, line, static_cast<size_t>(length));
    ok = ok && std::rename(fresh, name) == 0;
    ok = ok && std::rename(fresh_crc, crc) == 0;
    if (!ok) {
        unlink(fresh);
        unlink(fresh_crc);
        std::printf("Error writing %s\n", name);
    }
    return ok;
}

int egtb_stb_writable() {
    namespace fs = std::filesystem;
    std::error_code made;
    fs::create_directory(egtb_folder, made);
    std::error_code ignored;
    if (!fs::exists(egtb_folder, ignored)) {
        std::printf("Cannot save the suicide endgame tables: %s cannot be made (%s).\n",
                    egtb_folder, made.message().c_str());
        return 0;
    }
    if (!fs::is_directory(egtb_folder, ignored)) {
        std::printf("Cannot save the suicide endgame tables: %s is not a directory.\n", egtb_folder);
        return 0;
    }
    // Permissions alone do not tell (a read-only mount, or root): try a real file.
    char trial[EGTB_FILE_NAME_SIZE];
    std::snprintf(trial, sizeof trial, "%s/.write-test", egtb_folder);
    int fd = open(trial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && write(fd, "x", 1) == 1;
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && ok) ok = false, error = errno;
    unlink(trial);
    if (!ok) {
        std::printf("Cannot save the suicide endgame tables: %s cannot be written (%s).\n",
                    egtb_folder, std::strerror(error));
        return 0;
    }
    return 1;
}

}  // namespace tavik
