// Random sessions with fixed seeds, through the console and the protocol: every command word
// with good, missing, huge, negative and junk arguments, moves legal and not, drops, edit-mode
// lines, broken positions and hands, variant changes between moves. Whatever comes in, the
// engine keeps answering and ends with status 0 at quit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// splitmix64: the same lines on every platform, which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

private:
    uint64_t state_;
};

// Numbers as a GUI, a person or a broken script may type them.
const char* const kOddNumbers[] = {
    "", "-1", "-7", "0", "-0", "+3", "--4", "007", "3.5", "1e9", "0x7f", "abc", " 5", "\t5",
    "2147483647", "-2147483648", "2147483648", "4294967296", "99999999999999999999",
    "-99999999999999999999", "9223372036854775807", "-9223372036854775808",
    "123456789012345678901234567890123456789012345678901234567890",
};

std::string any_number(Rng& r) {
    switch (r.below(3)) {
        case 0: return std::to_string(r.between(0, 9));
        case 1: return std::to_string(r.between(-1000, 100000));
        default: return r.pick(kOddNumbers);
    }
}

std::string junk(Rng& r, int longest) {
    static const char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \t/[]@#.-+*?!%$&()=:;,'\"\\~^_{}|<>\r";
    std::string s;
    int n = r.between(0, longest);
    for (int k = 0; k < n; ++k) {
        if (r.percent(3))
            s += static_cast<char>(r.between(0x80, 0xff));   // bytes of no character set
        else
            s += kChars[r.below(static_cast<int>(sizeof kChars) - 1)];
    }
    return s;
}

std::string square(Rng& r) {
    if (r.percent(90)) return {static_cast<char>('a' + r.below(8)), static_cast<char>('1' + r.below(8))};
    return {static_cast<char>('a' + r.below(26)), static_cast<char>('0' + r.below(10))};
}

// Moves that are legal in many positions reached from the start, and some that never are.
const char* const kCommonMoves[] = {
    "e2e4", "d2d4", "g1f3", "b1c3", "f1c4", "f1b5", "e1g1", "e1c1", "c2c4", "h2h4", "a2a3",
    "e7e5", "d7d5", "g8f6", "b8c6", "f8c5", "f8b4", "e8g8", "e8c8", "c7c5", "h7h5", "a7a6",
    "e4d5", "d5e4", "e4e5", "d4d5", "e5d4", "d5d4", "f3e5", "c6d4", "c4f7", "b5c6", "d1h5",
    "d8h4", "a7a8q", "h2h1n", "b7b8r", "g2g1b", "e7e8k", "a2a1q", "P@e4", "N@f3", "p@e5",
    "Q@h7", "B@b5", "R@a1", "K@e4", "P@a8", "p@h1", "q@d1", "x@e4", "E2E4", "e2e4 ", "e2e4q",
};

// Lines legal from the initial position of their variant, to reach positions that random
// moves would not.
struct Script {
    const char* variant;
    const char* holding;   // sent after the variant, or null
    std::vector<std::string> moves;
};
const Script kScripts[] = {
    {"normal", nullptr,
     {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6", "e1g1", "f7f6", "d2d4", "e5d4",
      "f3d4", "c6c5", "d4b3", "d8d1", "f1d1", "c8g4", "f2f3", "g4e6", "b1c3", "e8c8"}},
    {"normal", nullptr,
     {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "a6a5", "d6c7", "a5a4", "c7b8q", "a8b8", "b2b4", "a4b3",
      "a2b3", "b8a8", "a1a8"}},
    {"crazyhouse", nullptr,
     {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a5", "P@e4", "P@e5", "g1f3", "b8c6", "f1c4", "g8f6",
      "c4f7", "e8f7", "P@e6", "f7e6", "d2d4", "B@b4"}},
    {"bughouse", "holding [NPQ] [pqr]",
     {"e2e4", "e7e5", "N@f3", "q@h4", "f3h4", "d8h4", "Q@f3", "r@a3"}},
    {"suicide", nullptr, {"e2e3", "b7b5", "f1b5", "c7c6", "b5c6", "d7c6", "d1h5", "c8g4", "h5h7", "h8h7"}},
    {"giveaway", nullptr, {"e2e3", "b7b5", "f1b5", "c7c6", "b5c6", "d7c6"}},
    {"losers", nullptr, {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a2", "a1a2"}},
};

std::string random_move(Rng& r) {
    switch (r.below(6)) {
        case 0:
        case 1: return r.pick(kCommonMoves);
        case 2: {
            std::string m = square(r) + square(r);
            if (r.percent(20)) m += r.pick({"q", "r", "b", "n", "k", "x", "Q", "qq"});
            return m;
        }
        case 3: return std::string(1, "PNBRQKpnbrqkxz"[r.below(14)]) + "@" + square(r);
        case 4: return r.pick(kCommonMoves) + junk(r, 12);
        default: return square(r) + square(r) + std::string(static_cast<size_t>(r.between(200, 300)), 'q');
    }
}

// Positions the brief of a GUI would never send, and some it would.
const char* const kOddPositions[] = {
    "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",                       // the side not to move is in check
    "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1",                       // the side to move is in check
    "4k2R/8/8/8/8/8/8/r5K1 w - - 0 1",                       // both kings in check
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",                        // mated
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                        // stalemated
    "P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1",                     // pawns on the first and last rank
    "PPPPPPPP/pppppppp/8/4k3/4K3/8/PPPPPPPP/pppppppp b - - 0 1",
    "8/8/8/3Q4/8/8/8/8 w - - 0 1",                           // no king
    "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1",
    "KKKKKKKK/8/8/8/8/8/8/kkkkkkkk w - - 0 1",               // many kings
    "kKkKkKkK/KkKkKkKk/8/8/8/8/8/8 b - - 0 1",
    "8/8/8/3Kk3/8/8/8/8 w - - 0 1",                          // kings side by side
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQkQQQQ/qqqqKqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq w - - 0 1",
    "NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNkNNN/nnnnKnnn/nnnnnnnn/nnnnnnnn/nnnnnnnn b - - 0 1",
    "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1",                // castling through check
    "8/8/8/8/8/8/8/8 w KQkq e3 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - e3 0 1",                        // en passant with no pawn
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 b - a9 0 1",
    "4k3/8/8/8/8/8/8/4K3[QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq] w - - 0 1",
    "4k3/8/8/8/8/8/8/4K3[PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPpppppppppppppppppppp] b - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/QNqn w KQkq - 0 1",   // hands as a ninth rank
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Q?q] w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[QQqq w KQkq - 0 1",
    "7k/8/8/8/8/8/8/K7[QQQQ] w - - 0 1",
    "7k/1P6/8/8/8/8/6p1/K7 w - - 0 1",                       // promotions on both sides
    "k7/8/8/8/8/8/8/7K w - - 200 1",                         // past the fifty-move rule
};

std::string random_rank(Rng& r, int king_mode) {
    static const char kPieces[] = "PNBRQpnbrqPpPp";
    std::string s;
    int squares = r.percent(85) ? 8 : r.pick({0, 1, 7, 9, 15, 64});
    int run = 0;
    auto flush = [&] {
        if (run) s += std::to_string(run);
        run = 0;
    };
    for (int k = 0; k < squares; ++k) {
        int roll = r.below(100);
        if (roll < 55) {
            ++run;
            continue;
        }
        flush();
        if (roll < 60 && king_mode == 2) s += r.percent(50) ? 'K' : 'k';
        else if (roll < 62) s += "*x?-[]("[r.below(7)];
        else s += kPieces[r.below(static_cast<int>(sizeof kPieces) - 1)];
    }
    flush();
    if (r.percent(4)) s += r.pick({"99999999999999999999", "0", "10", "65536", "9"});
    return s;
}

std::string random_hand(Rng& r) {
    static const char kHand[] = "PNBRQpnbrqPPpp";
    std::string s;
    int n = r.percent(80) ? r.between(0, 12) : r.between(30, 90);
    for (int k = 0; k < n; ++k) s += kHand[r.below(static_cast<int>(sizeof kHand) - 1)];
    if (r.percent(15)) s.insert(static_cast<size_t>(r.below(static_cast<int>(s.size()) + 1)), junk(r, 3));
    return s;
}

std::string random_fen(Rng& r) {
    if (r.percent(30)) {
        std::string fen = r.pick(kOddPositions);
        if (r.percent(30)) fen = fen.substr(0, static_cast<size_t>(r.below(static_cast<int>(fen.size()) + 1)));
        return fen;
    }
    int king_mode = r.below(3);   // 0 none, 1 one each, 2 many
    int ranks = r.percent(80) ? 8 : r.pick({0, 1, 7, 9, 12});
    std::vector<std::string> rows;
    for (int k = 0; k < ranks; ++k) rows.push_back(random_rank(r, king_mode));
    if (king_mode == 1 && ranks > 0) {
        rows[static_cast<size_t>(r.below(ranks))] += 'K';
        rows[static_cast<size_t>(r.below(ranks))] += 'k';
    }
    std::string fen;
    for (int k = 0; k < ranks; ++k) fen += (k ? (r.percent(3) ? "//" : "/") : "") + rows[static_cast<size_t>(k)];
    if (r.percent(25)) fen += "[" + random_hand(r) + (r.percent(90) ? "]" : "");
    if (r.percent(5)) fen += "/" + random_hand(r);
    // The fields, each of which may be missing, broken or the last one.
    if (r.percent(90)) fen += std::string(" ") + r.pick({"w", "b", "w", "b", "W", "x", "-", "wb"});
    else return fen;
    if (r.percent(85)) fen += std::string(" ") + r.pick({"KQkq", "-", "K", "kq", "Qk", "KQkqKQkq", "x", "kqKQ-"});
    else return fen;
    if (r.percent(85)) fen += " " + (r.percent(70) ? std::string("-") : r.percent(60) ? square(r) : junk(r, 3));
    else return fen;
    if (r.percent(80)) fen += " " + any_number(r) + " " + any_number(r);
    if (r.percent(5)) fen += " " + junk(r, 20);
    return fen;
}

std::string random_holding(Rng& r) {
    switch (r.below(6)) {
        case 0: return "holding";
        case 1: return "holding [" + random_hand(r);
        case 2: return "holding ]][[" + junk(r, 10);
        case 3: return "holding [" + random_hand(r) + "] [" + random_hand(r) + "] [" + random_hand(r) + "]";
        default: return "holding [" + random_hand(r) + "] [" + random_hand(r) + "]";
    }
}

const char* const kVariantNames[] = {"normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers",
                                     "chess960", "", "3check", "crazyhousesuicide", "NORMAL", "atomic"};

std::string edit_line(Rng& r) {
    switch (r.below(8)) {
        case 0: return "#";
        case 1: return r.percent(80) ? "c" : "c" + junk(r, 5);
        case 2: return std::string(1, "pnbrqkxz"[r.below(8)]) + square(r) + (r.percent(10) ? junk(r, 4) : "");
        case 3: return r.pick({"ka9", "ki1", "k@1", "pe", "p", "", "pe44", "Ke1", "QH8", "11", "xx"});
        default: return std::string(1, "pnbrqk"[r.below(6)]) + square(r);
    }
}

// Builds one session's lines. It keeps the searches short however the clock is set: the
// depth limit stays at 3 or below whenever a search may run, a perft stays at depth 2 or
// below, and only an analysis is left with exit.
class SessionMaker {
public:
    SessionMaker(uint64_t seed, bool protocol) : r_(seed), protocol_(protocol) {}

    std::vector<std::string> lines(int count) {
        std::vector<std::string> out;
        if (protocol_) {
            add(out, "xboard");
            if (r_.percent(80)) add(out, "protover 2");
        }
        add(out, "sd " + std::to_string(r_.between(1, 2)));
        while (static_cast<int>(out.size()) < count) step(out);
        if (analysing_) add(out, "exit");
        if (editing_) add(out, ".");
        return out;
    }

private:
    void add(std::vector<std::string>& out, const std::string& line) { out.push_back(line); }

    std::string small_depth() {
        switch (r_.below(5)) {
            case 0: return r_.pick({"-5", "-1", "0", "abc", ""});
            case 1: return "3";
            default: return std::to_string(r_.between(1, 2));
        }
    }

    std::string perft_line() {
        // A missing or refused depth counts again at the last one, which must be a small one.
        if (perft_depth_ <= 2 && r_.percent(25))
            return std::string("perft") + r_.pick({"", " ", " -1", " 21", " 2147483647", " -2147483648",
                                                   " 99999999999", " x"});
        perft_depth_ = r_.between(0, 2);
        return "perft " + std::to_string(perft_depth_);
    }

    void play_script(std::vector<std::string>& out) {
        const Script& s = r_.pick(kScripts);
        add(out, "new");
        add(out, std::string("variant ") + s.variant);
        if (s.holding) add(out, s.holding);
        bool forced = r_.percent(80);
        if (forced) add(out, "force");
        int n = r_.between(1, static_cast<int>(s.moves.size()));
        for (int k = 0; k < n; ++k) {
            add(out, s.moves[static_cast<size_t>(k)]);
            if (r_.percent(8)) add(out, std::string("variant ") + r_.pick(kVariantNames));
            if (r_.percent(5)) add(out, r_.pick({"undo", "remove", "perft 1", "eval", "go", "force"}));
        }
        if (r_.percent(40)) add(out, r_.pick({"go", "lookup", "eval", "perft 2", "undo", "remove"}));
        // Take the line back after its hands or rules have changed under it.
        if (r_.percent(50)) {
            if (r_.percent(50)) add(out, random_holding(r_));
            else add(out, std::string("variant ") + r_.pick(kVariantNames));
            for (int k = r_.between(1, n + 2); k > 0; --k) add(out, r_.percent(75) ? "undo" : "remove");
        }
    }

    // A broken position, then what the search, the counters and the tables make of it.
    void probe_position(std::vector<std::string>& out) {
        if (r_.percent(50)) add(out, std::string("variant ") + r_.pick(kVariantNames));
        add(out, "force");
        add(out, "setboard " + random_fen(r_));
        if (r_.percent(30)) add(out, random_holding(r_));
        switch (r_.below(7)) {
            case 0: add(out, "go"); break;
            case 1: add(out, r_.pick({"white", "black"})); add(out, "go"); break;
            case 2: add(out, "analyze"); add(out, random_move(r_)); add(out, "exit"); break;
            case 3: add(out, "perft " + std::to_string(perft_depth_ = r_.between(1, 2))); break;
            case 4: add(out, "eval"); break;
            case 5: add(out, "lookup"); add(out, "go"); break;
            default: add(out, random_move(r_)); add(out, "go"); break;
        }
    }

    void step(std::vector<std::string>& out) {
        if (editing_) {
            if (r_.percent(12)) {
                add(out, r_.percent(80) ? "." : "." + junk(r_, 5));
                editing_ = false;
            } else {
                add(out, r_.percent(85) ? edit_line(r_) : command());
            }
            return;
        }
        int roll = r_.below(100);
        if (roll < 22) return add(out, random_move(r_));
        if (roll < 30) return play_script(out);
        if (roll < 36) return add(out, (r_.percent(95) ? "setboard " : "setboard") + random_fen(r_));
        if (roll < 42) return probe_position(out);
        if (roll < 47) return add(out, random_holding(r_));
        if (roll < 52) return add(out, std::string("variant ") + r_.pick(kVariantNames));
        if (roll < 55) {
            add(out, "edit");
            editing_ = true;
            return;
        }
        if (roll < 57) {
            // The depth limit may be anything while nothing searches.
            add(out, "force");
            add(out, "sd " + any_number(r_));
            add(out, "sd " + std::to_string(r_.between(1, 2)));
            return;
        }
        if (roll < 59) {
            add(out, r_.pick({"analyze", "analyze", "analyzecm", "analyzer"}));
            analysing_ = out.back() != "analyzecm";
            for (int k = r_.between(0, 4); k > 0; --k) add(out, r_.percent(50) ? random_move(r_) : r_.pick({"undo", ".", "new", "bk", "hint"}));
            if (analysing_) add(out, "exit");
            analysing_ = false;
            return;
        }
        if (roll < 61) {
            // Not book: it ends the program with status 1 when its PGN file is missing. A tool and
            // the lines it reads go in one piece, so that no chunk ends between them and the
            // chunk's ping is never read as a tool's answer. The suite runner reads two lines.
            static const char* const kAnswers[] = {"1", "nofile.epd", "", "-5"};
            std::string tool = r_.pick({"prove", "test"});
            std::string piece = tool + "\n" + r_.pick(kAnswers);
            if (tool == "test") piece += std::string("\n") + r_.pick(kAnswers);
            add(out, piece);
            return;
        }
        if (roll < 63) {
            // Playing both sides ends with the game; a short depth keeps the game short, and an
            // empty clock the proof searches that suicide and losers make around every move.
            add(out, "sd 1");
            add(out, "level 0 1 0");
            add(out, "time 1");
            add(out, "auto");
            return;
        }
        add(out, command());
    }

    std::string command() {
        switch (r_.below(40)) {
            case 0: return r_.pick({"diagram", "d", "D", "diagramx", "d d"});
            case 1: return perft_line();
            case 2: return r_.pick({"new", "new ", "NEW", "reset", "resetx", "fritz"});
            case 3: return r_.pick({"xboard", "protover 2", "protover", "protover x", "accepted ping", "rejected usermove", "accepted", "rejected"});
            case 4: return r_.pick({"nodes", "nps", "post", "nopost", "random", "hard", "easy", "?", "."});
            case 5: return r_.pick({"white", "black", "force", "go", "go", "eval", "eval", "playother"});
            case 6: return "time " + any_number(r_);
            case 7: return "otim " + any_number(r_);
            case 8: return r_.pick({"time", "otim", "timex 5", "otimer"});
            case 9: return "level " + any_number(r_) + " " + any_number(r_) + " " + any_number(r_);
            case 10: return "level " + any_number(r_) + " " + any_number(r_) + ":" + any_number(r_) + " " + any_number(r_);
            case 11: return r_.pick({"level", "level 0 0 0", "level 40 5 0", "level 0 2:30 12", "level 1 0:01 0", "level ::::"});
            case 12: return "rating " + any_number(r_) + " " + any_number(r_);
            case 13: return random_holding(r_);
            case 14: return std::string("variant ") + r_.pick(kVariantNames);
            case 15: return r_.pick({"undo", "undo", "remove", "remove", "undox", "remov"});
            case 16: return r_.pick({"partner", "partner bob", "$partner", "$partner x", "ptell go", "ptell sit", "ptell"});
            case 17: return "st " + any_number(r_);
            case 18: return r_.pick({"st", "st 0", "st -3"});
            case 19: return "result " + std::string(r_.pick({"1-0", "0-1", "1/2-1/2", "*", "", "1-0 {White mates}", "junk"}));
            case 20: return "ping " + any_number(r_);
            case 21: return "sd " + small_depth();
            case 22: return "lookup";
            case 23: return r_.pick({"warranty", "distribution", "help", "helpme"});
            case 24: return r_.pick({"name someone", "computer", "draw", "hint", "bk", "usermove e2e4", "pause",
                                     "resume", "memory 64", "cores 2", "egtpath x y", "option x=1", "ics -", "exitx"});
            case 25: return "ptell " + junk(r_, 30);
            case 26: return "setboard " + junk(r_, 60);
            case 27: return junk(r_, 40);
            case 28: return junk(r_, 300);
            case 29: return r_.pick({"e2e4", "P@e4", "e7e5"});
            default: return r_.pick({"go", "force", "undo", "white", "black", "new", "eval", "holding [QQ] [qq]",
                                     "variant crazyhouse", "variant suicide", "variant normal", "perft 1", "lookup"});
        }
    }

    Rng r_;
    bool protocol_;
    bool editing_ = false;
    bool analysing_ = false;
    int perft_depth_ = 4;
};

std::string transcript(const std::vector<std::string>& lines, size_t upto) {
    std::string s;
    for (size_t k = 0; k < upto && k < lines.size(); ++k) s += lines[k] + "\n";
    return s;
}

bool sanitizer_report(const std::string& text) {
    return text.find("runtime error:") != std::string::npos || text.find("AddressSanitizer") != std::string::npos ||
           text.find("LeakSanitizer") != std::string::npos;
}

// prove reads the line after it (its time); matched as the command set matches it.
bool asks_for_a_line(const std::string& line) {
    std::string lower;
    for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("prove", 0) == 0;
}

// Sends the lines in chunks, each followed by a ping that must be answered; then checks that
// a new game still counts right, and quits.
void run_session(const std::vector<std::string>& lines, const std::string& name) {
    constexpr size_t kChunk = 12;
    constexpr int kChunkWaitMs = 15000;
    e2e::Engine engine;
    int ping = 700000;   // above every number the lines themselves ping with
    for (size_t at = 0, end = 0; at < lines.size(); at = end) {
        end = std::min(lines.size(), at + kChunk);
        // The ping must not become the answer of a tool that asks for a line.
        while (end < lines.size() && asks_for_a_line(lines[end - 1])) ++end;
        for (size_t k = at; k < end; ++k) engine.send(lines[k]);
        std::string got;
        try {
            got = engine.sync(++ping);
        } catch (const std::exception& e) {
            std::string tail = engine.rest();
            if (tail.size() > 4000) tail = tail.substr(tail.size() - 4000);
            FAIL() << name << ": " << e.what() << "\nno answer to ping " << ping << " after these lines:\n"
                   << transcript(lines, end) << "\nlast output:\n" << tail;
        }
        ASSERT_FALSE(sanitizer_report(got)) << name << ": sanitizer report after these lines:\n"
                                            << transcript(lines, end) << "\noutput:\n" << got;
    }
    // Nothing that came before may leak into a new game.
    engine.send("new");
    engine.send("force");
    engine.send("perft 2");
    EXPECT_NE(engine.sync(++ping).find("Raw nodes for depth 2: 400\n"), std::string::npos) << name;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(kChunkWaitMs), 0) << name << "\nlast output:\n" << engine.rest();
    EXPECT_FALSE(sanitizer_report(engine.output())) << name;
}

struct FuzzCase {
    const char* name;
    uint64_t seed;
    bool protocol;
};

const FuzzCase kSeeds[] = {
    {"Console1", 1, false},   {"Console2", 2, false},   {"Console3", 3, false},   {"Console4", 4, false},
    {"Console5", 5, false},   {"Console6", 6, false},   {"Console7", 7, false},   {"Console8", 8, false},
    {"Console9", 9, false},   {"Console10", 10, false}, {"Protocol1", 101, true}, {"Protocol2", 102, true},
    {"Protocol3", 103, true}, {"Protocol4", 104, true}, {"Protocol5", 105, true}, {"Protocol6", 106, true},
    {"Protocol7", 107, true}, {"Protocol8", 108, true}, {"Protocol9", 109, true}, {"Protocol10", 110, true},
};

class SessionFuzz : public ::testing::TestWithParam<FuzzCase> {};

TEST_P(SessionFuzz, EngineKeepsAnsweringAndQuitsCleanly) {
    constexpr int kLinesPerSession = 400;
    const FuzzCase& c = GetParam();
    SessionMaker maker(c.seed, c.protocol);
    run_session(maker.lines(kLinesPerSession), c.name);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionFuzz, ::testing::ValuesIn(kSeeds),
                         [](const ::testing::TestParamInfo<FuzzCase>& info) { return std::string(info.param.name); });

}  // namespace
