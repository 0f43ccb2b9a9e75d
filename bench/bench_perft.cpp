// Move-path counting speed per variant over fixed positions, side by side with an independent
// engine when it is installed. The last line, the total leaf count, is the bench signature: a
// change that claims to alter nothing must leave it as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/position.h"

using namespace tavik;

namespace {

constexpr char kPeerPath[] = "/usr/games/fairy-stockfish";

// One position to count. The variant name must be one of kVariants, because main looks it up there
// with a loop that has no other end.
struct BenchCase {
    const char* variant;   // the name given to the variant command
    const char* peer;      // the peer's UCI_Variant for the same rules of generation
    const char* fen;       // hands in brackets after the placement, as both sides read them
    int depth;
};

// Opening, middlegame and endgame positions of every variant. Losers generates like chess.
const BenchCase kCases[] = {
    {"normal", "chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"normal", "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
    {"normal", "chess", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6},
    {"normal", "chess", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
    {"crazyhouse", "crazyhouse", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", 5},
    {"crazyhouse", "crazyhouse", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[] w KQkq - 4 4", 4},
    {"crazyhouse", "crazyhouse", "r1b1k2r/ppp2ppp/2n5/3np3/1b1q4/2N2N2/PPPB1PPP/R2QKB1R[PBp] w KQkq - 0 1", 3},
    {"crazyhouse", "crazyhouse", "2k5/8/8/8/8/8/8/4K3[QRBNPqrbnp] w - - 0 1", 3},
    {"bughouse", "bughouse", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[NPq] w KQkq - 0 1", 4},
    {"bughouse", "bughouse", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[Rbp] b KQkq - 4 4", 4},
    {"suicide", "antichess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 5},
    {"suicide", "antichess", "r1bqkbnr/pppp1ppp/2n5/4p3/8/2N3P1/PPPPPP1P/R1BQKBNR w - - 0 3", 5},
    {"suicide", "antichess", "2b1kb2/p3p2p/8/8/8/8/P2P3P/1N2KB2 w - - 0 1", 5},
    {"suicide", "antichess", "8/8/3k4/2P5/8/8/5r2/1B6 b - - 0 1", 7},
    {"giveaway", "giveaway", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 5},
    {"giveaway", "giveaway", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"losers", "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
    {"losers", "chess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4},
};
const char* const kVariants[] = {"normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers"};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Giveaway is SUICIDE with giveaway_mode set, so the flag is cleared first and cannot carry over
// from an earlier case. A name that matches nothing selects NORMAL.
void select_variant(const char* name) {
    giveaway_mode = 0;
    if (!std::strcmp(name, "crazyhouse")) variant = CRAZYHOUSE;
    else if (!std::strcmp(name, "bughouse")) variant = BUGHOUSE;
    else if (!std::strcmp(name, "suicide")) variant = SUICIDE;
    else if (!std::strcmp(name, "giveaway")) variant = SUICIDE, giveaway_mode = 1;
    else if (!std::strcmp(name, "losers")) variant = LOSERS;
    else variant = NORMAL;
    set_material_table(variant);
}

// Sets the position up from nothing on each call, then times perft alone. The hands are zeroed
// before the FEN is read, and perft_count, the global that holds the result, before the count
// starts.
long own_perft(const BenchCase& c, double* seconds) {
    select_variant(c.variant);
    reset_position();
    compute_keys();
    std::memset(holdings, 0, sizeof holdings);
    set_from_fen(c.fen);
    ply = 0;
    perft_count = 0;
    auto start = std::chrono::steady_clock::now();
    perft(c.depth);
    *seconds = seconds_since(start);
    return perft_count;
}

// The peer engine over UCI through two pipes.
class Peer {
public:
    // Starts the peer with its standard input and output on two pipes and blocks until it answers
    // the UCI greeting. False means the program is not there to execute, a system call failed, or
    // the peer's output ended before "uciok".
    bool start() {
        if (access(kPeerPath, X_OK) != 0) return false;
        int to_peer[2], from_peer[2];
        if (pipe(to_peer) != 0 || pipe(from_peer) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            dup2(to_peer[0], 0);
            dup2(from_peer[1], 1);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            close(to_peer[1]);
            close(from_peer[0]);
            // execl returns only on failure. _exit then ends the child without flushing stdio
            // buffers copied from the parent, and the parent sees end of file in wait_for.
            execl(kPeerPath, kPeerPath, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent gives up the child's ends. If it kept the write end of from_peer, fgets would
        // never meet end of file after the peer exits, and wait_for would hang.
        close(to_peer[0]);
        close(from_peer[1]);
        in_ = fdopen(to_peer[1], "w");
        out_ = fdopen(from_peer[0], "r");
        send("uci");
        return wait_for("uciok", nullptr);
    }

    // Leaf count of the position at the depth, and the seconds the peer took for it.
    long perft(const BenchCase& c, double* seconds) {
        send(std::string("setoption name UCI_Variant value ") + c.peer);
        send(std::string("position fen ") + c.fen);
        // The peer answers "readyok" once it has dealt with the commands before it, so the variant
        // and position set-up stays outside the timed part.
        send("isready");
        if (!wait_for("readyok", nullptr)) return -1;
        auto start = std::chrono::steady_clock::now();
        send("go perft " + std::to_string(c.depth));
        std::string line;
        // Lines before the total, such as the counts per root move, are read and dropped. On
        // failure the result is -1, which no leaf count equals, so main reports a mismatch.
        if (!wait_for("Nodes searched", &line)) return -1;
        *seconds = seconds_since(start);
        // Parses what follows the colon: "Nodes searched: 4865609" gives 4865609, as atol skips
        // the space.
        return std::atol(line.c_str() + line.find(':') + 1);
    }

    // Does nothing if no child was started. Otherwise it asks the peer to quit, closes both pipes
    // and then waits, so that no zombie process is left.
    ~Peer() {
        if (pid_ <= 0) return;
        send("quit");
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        waitpid(pid_, nullptr, 0);
    }

private:
    // A stream on a pipe is fully buffered, so without the flush the command could stay here while
    // both processes wait for each other.
    void send(const std::string& line) {
        std::fprintf(in_, "%s\n", line.c_str());
        std::fflush(in_);
    }
    // Reads and discards lines until one begins with start, and copies that one to line_out if
    // given. There is no timeout: false comes only at end of file or a read error.
    bool wait_for(const char* start, std::string* line_out) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, out_))
            if (!std::strncmp(buffer, start, std::strlen(start))) {
                if (line_out) *line_out = buffer;
                return true;
            }
        return false;
    }
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

}  // namespace

int main() {
    init_keys();
    Peer peer;
    const bool with_peer = peer.start();
    if (!with_peer) std::printf("(%s not found: own rates only)\n", kPeerPath);
    // Shared machines are noisy: each side's best of a few runs, taken in turns.
    constexpr int kRounds = 2;
    std::printf("%-11s %5s %12s %10s %10s %7s\n", "variant", "depth", "leaves", "own Mn/s", "peer Mn/s", "ratio");
    // Totals for one variant: leaves once per case, and the best time of each case for either
    // side.
    struct Sum { long leaves = 0; double own = 0, peer = 0; };
    Sum sums[std::size(kVariants)];
    long total = 0;
    bool mismatch = false;
    for (const auto& c : kCases) {
        size_t v = 0;
        while (std::strcmp(kVariants[v], c.variant)) ++v;
        long nodes = 0, peer_nodes = 0;
        double own_best = 1e30, peer_best = 1e30;
        // The count is overwritten each round and only the smallest time is kept. Without the peer
        // the round ends after the own run.
        for (int round = 0; round < kRounds; ++round) {
            double seconds = 0;
            nodes = own_perft(c, &seconds);
            own_best = std::min(own_best, seconds);
            if (!with_peer) continue;
            peer_nodes = peer.perft(c, &seconds);
            peer_best = std::min(peer_best, seconds);
        }
        total += nodes;
        sums[v].leaves += nodes;
        sums[v].own += own_best;
        // Without the peer this adds the 1e30 starting value, but peer sums are printed only when
        // the peer runs.
        sums[v].peer += peer_best;
        if (with_peer && peer_nodes != nodes) {
            std::printf("count differs: %s %s depth %d: own %ld, peer %ld\n", c.variant, c.fen, c.depth,
                        nodes, peer_nodes);
            mismatch = true;
        }
        // The ratio is peer time over own time, so above 1 means the own generator is faster: 0.5
        // s against the peer's 1.0 s prints 2.00.
        if (with_peer)
            std::printf("%-11s %5d %12ld %10.2f %10.2f %7.2f\n", c.variant, c.depth, nodes, nodes / own_best / 1e6,
                        nodes / peer_best / 1e6, peer_best / own_best);
        else
            std::printf("%-11s %5d %12ld %10.2f\n", c.variant, c.depth, nodes, nodes / own_best / 1e6);
    }
    std::printf("\nper variant\n");
    // Rates here divide summed leaves by summed best times, so long cases weigh more than they
    // would in an average of the rates above.
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        const Sum& s = sums[v];
        if (with_peer)
            std::printf("%-11s %5s %12ld %10.2f %10.2f %7.2f\n", kVariants[v], "", s.leaves, s.leaves / s.own / 1e6,
                        s.leaves / s.peer / 1e6, s.peer / s.own);
        else
            std::printf("%-11s %5s %12ld %10.2f\n", kVariants[v], "", s.leaves, s.leaves / s.own / 1e6);
    }
    if (mismatch) std::printf("leaf counts differ from the peer's\n");
    std::printf("Total leaf nodes: %ld\n", total);
    // Only a differing count makes the run fail; without the peer there is nothing to compare and
    // the status is 0.
    return mismatch ? 1 : 0;
}
