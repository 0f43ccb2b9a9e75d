// Runs the built engine in a fresh temporary directory and talks to it through pipes,
// exactly as a GUI or a person at the console would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline fs::path make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "tavik-e2e-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return fs::path(buf.data());
}

class Engine {
public:
    // Starts the engine in `dir` (a new empty directory when none is given), with `args` on its
    // command line; a positive `file_size_limit` is the largest file in bytes the engine may
    // write, as `ulimit -f` sets it.
    explicit Engine(fs::path dir = {}, long file_size_limit = 0, const std::vector<std::string>& args = {})
        : dir_(dir.empty() ? make_temp_dir() : dir), own_dir_(dir.empty()) {
        std::vector<char*> argv = {const_cast<char*>(TAVIK_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            if (chdir(dir_.c_str()) != 0) _exit(127);
            if (file_size_limit > 0) {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = static_cast<rlim_t>(file_size_limit);
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
            }
            execv(TAVIK_BINARY, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ~Engine() {
        if (to_ >= 0) close(to_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) close(from_);
        if (own_dir_) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    const fs::path& dir() const { return dir_; }
    pid_t pid() const { return pid_; }

    void send(const std::string& line) { write_raw(line + "\n"); }
    void write_raw(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(to_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    void close_input() {
        if (to_ >= 0) close(to_);
        to_ = -1;
    }

    // Waits until `text` appears after what earlier waits consumed; returns the output up to
    // and including it, or throws when it does not come in time.
    std::string wait_for(const std::string& text, int timeout_ms = 20000) {
        auto deadline = now_ms() + timeout_ms;
        for (;;) {
            size_t at = output_.find(text, cursor_);
            if (at != std::string::npos) {
                std::string got = output_.substr(cursor_, at + text.size() - cursor_);
                cursor_ = at + text.size();
                return got;
            }
            long left = deadline - now_ms();
            if (left <= 0 || !read_some(static_cast<int>(left)))
                throw std::runtime_error("timed out waiting for \"" + text + "\"; output after cursor:\n" +
                                         output_.substr(cursor_));
        }
    }

    // Sends `ping n` and waits for its pong: everything the engine printed before is returned.
    std::string sync(int n = 4242) {
        send("ping " + std::to_string(n));
        std::string got = wait_for("pong " + std::to_string(n) + "\n");
        return got.substr(0, got.size() - ("pong " + std::to_string(n) + "\n").size());
    }

    // Closes input if still open and waits for the process to end; returns its exit status
    // (128 + signal when killed by one, -1 on time-out). The rest of the output is kept.
    int wait_exit(int timeout_ms = 20000) {
        close_input();
        auto deadline = now_ms() + timeout_ms;
        while (read_some(static_cast<int>(std::max<long>(1, deadline - now_ms())))) {
            if (now_ms() > deadline) break;
        }
        for (;;) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
                return -1;
            }
            if (now_ms() > deadline) return -1;
            usleep(10000);
        }
    }

    // Ends the process at once, as a crash or a killed interface would; returns 128 + SIGKILL.
    int kill_now() {
        kill(pid_, SIGKILL);
        return wait_exit();
    }

    const std::string& output() const { return output_; }
    std::string rest() const { return output_.substr(cursor_); }

private:
    static long now_ms() {
        using namespace std::chrono;
        return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    // Reads what is available within the time-out; false at the end of output or on time-out.
    bool read_some(int timeout_ms) {
        pollfd fd{from_, POLLIN, 0};
        int r = poll(&fd, 1, timeout_ms);
        if (r <= 0) return false;
        char buf[65536];
        ssize_t n = read(from_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<size_t>(n));
        return true;
    }

    fs::path dir_;
    bool own_dir_;
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool exited_ = false;
    std::string output_;
    size_t cursor_ = 0;
};

// A whole session: starts the engine, sends every line, closes input and waits for the end.
struct Session {
    std::string output;
    int status;
};
inline Session run_session(const std::vector<std::string>& lines, fs::path dir = {},
                           int timeout_ms = 20000, long file_size_limit = 0) {
    Engine engine(dir, file_size_limit);
    for (const auto& line : lines) engine.send(line);
    int status = engine.wait_exit(timeout_ms);
    return {engine.output(), status};
}

// How xboard starts a game: protocol 2, a new game in `variant` with thinking output on, then
// the given lines; returns once the engine has read them all.
inline void start_xboard_game(Engine& engine, const std::string& variant, const std::vector<std::string>& more = {}) {
    for (const char* line : {"xboard", "protover 2", "new"}) engine.send(line);
    engine.send("variant " + variant);
    engine.send("post");
    for (const auto& line : more) engine.send(line);
    engine.sync(1);
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The little-endian 32-bit number at `at`, as the learning files hold their fields.
inline uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Writes into `dir` the shipped configuration with book learning switched on; false when the
// shipped file no longer has that line.
inline bool enable_book_learning(const fs::path& dir) {
    std::string rc = read_file(fs::path(TAVIK_SOURCE_DIR) / "data" / "tavik.rc");
    const std::string off = "(book learning).\n0\n";
    const size_t at = rc.find(off);
    if (at == std::string::npos) return false;
    rc.replace(at, off.size(), "(book learning).\n1\n");
    std::ofstream(dir / "tavik.rc") << rc;
    return true;
}

}  // namespace e2e
