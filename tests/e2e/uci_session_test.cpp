// UCI sessions through the binary, line by line as a UCI GUI sends them: the handshake, every
// go form, stop and ponderhit, isready during a search, refused positions and moves, and each
// variant's positions with drops and promotions.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

constexpr int kSearchWaitMs = 120000;

// An engine past the handshake; `handshake` keeps what the uci command answered.
struct UciEngine {
    Engine engine;
    std::string handshake;
    explicit UciEngine(e2e::fs::path dir = {}) : engine(dir) {
        engine.send("uci");
        // The console's prompt comes before the first line is read; the handshake starts a line.
        engine.wait_for("Tavik: ");
        EXPECT_EQ(engine.wait_for("\n"), "\n");
        handshake = engine.wait_for("uciok\n");
    }
    // The whole next line that starts with `prefix`, without its line end.
    std::string line_starting(const std::string& prefix, int timeout_ms = kSearchWaitMs) {
        engine.wait_for(prefix, timeout_ms);
        return prefix + engine.wait_for("\n", timeout_ms);
    }
    std::string bestmove(int timeout_ms = kSearchWaitMs) {
        std::string line = line_starting("bestmove ", timeout_ms);
        return line.substr(0, line.size() - 1);
    }
    // Everything the engine printed since the last wait, up to its answer to isready.
    std::string sync() {
        engine.send("isready");
        return engine.wait_for("readyok\n", kSearchWaitMs);
    }
};

std::string word(const std::string& line, int n) {
    std::istringstream in(line);
    std::string w;
    for (int k = 0; k <= n && in >> w;) ++k;
    return w;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Under UCI nothing but the protocol's own lines reaches standard output.
void expect_only_protocol_lines(const std::string& output) {
    size_t from = output.find("uciok\n");
    ASSERT_NE(from, std::string::npos) << output;
    std::istringstream in(output.substr(from));
    std::string line;
    static const std::regex kProtocol("^(id |option name |uciok$|readyok$|info |bestmove )");
    while (std::getline(in, line)) EXPECT_TRUE(std::regex_search(line, kProtocol)) << "not a UCI line: " << line;
}

// Every thinking line has the fields in UCI's order, a score in centipawns or moves to mate.
void expect_info_lines_well_formed(const std::string& output) {
    static const std::regex kInfo(
        "^info depth [0-9]+ seldepth [0-9]+ score (cp -?[0-9]+|mate -?[0-9]+)( lowerbound| upperbound)? "
        "time [0-9]+ nodes [0-9]+ nps [0-9]+ pv( [a-hPNBRQK@1-8]{4,5})+$");
    std::istringstream in(output);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line.rfind("info depth", 0) != 0) continue;
        ++seen;
        EXPECT_TRUE(std::regex_match(line, kInfo)) << line;
    }
    EXPECT_GT(seen, 0) << output;
}

// The move is legal where it was chosen: the position with it played is accepted.
void expect_legal(UciEngine& uci, const std::string& position, const std::string& move) {
    std::string with_move = position + (position.find(" moves") == std::string::npos ? " moves " : " ") + move;
    uci.engine.send(with_move);
    std::string answer = uci.sync();
    EXPECT_EQ(answer.find("Position refused"), std::string::npos) << with_move << "\n" << answer;
}

// The session ends at quit with status 0, after `bestmoves` bestmove lines (one per go) and
// nothing on its output but UCI's own lines.
void expect_clean_end(UciEngine& uci, int bestmoves) {
    uci.engine.send("quit");
    EXPECT_EQ(uci.engine.wait_exit(), 0);
    EXPECT_EQ(count_of(uci.engine.output(), "\nbestmove "), bestmoves) << uci.engine.output();
    expect_only_protocol_lines(uci.engine.output());
}

TEST(UciSession, HandshakeNamesTheEngineItsOptionsAndEndsWithUciok) {
    UciEngine uci;
    const std::string expected =
        "id name Tavik 11.2.Quendral\n"
        "id author the Tavik authors\n";
    EXPECT_EQ(uci.handshake.find(expected), 0u) << uci.handshake;
    for (const char* option : {
             "option name Hash type spin default 16 min 1 max 4096\n",
             "option name Eval Cache type spin default 2 min 1 max 1024\n",
             "option name Proof Pool type spin default 8 min 1 max 4095\n",
             "option name Book Learning type check default false\n",
             "option name Razoring type check default true\n",
             "option name Clear Hash type button\n",
             "option name Ponder type check default true\n",
             "option name OwnBook type check default true\n",
             "option name UCI_Variant type combo default chess var chess var crazyhouse var bughouse var suicide "
             "var giveaway var losers var antichess\n",
         })
        EXPECT_NE(uci.handshake.find(option), std::string::npos) << option << "\n" << uci.handshake;
    EXPECT_TRUE(std::regex_search(uci.handshake, std::regex("option name Hash type spin default [0-9]+ min 1 max 4096\n")))
        << uci.handshake;
    expect_clean_end(uci, 0);
}

// Each go form ends in one bestmove, a legal one, and keeps to its limit.
struct GoCase {
    const char* name;
    const char* position;
    const char* go;
    const char* expected_best;   // nullptr: any legal move
    const char* must_show;       // a text the search output holds, or nullptr
};
const GoCase kGoCases[] = {
    {"depth", "position startpos moves e2e4", "go depth 3", nullptr, "info depth 3 "},
    {"nodes", "position startpos", "go nodes 30000", nullptr, nullptr},
    {"movetime", "position startpos moves d2d4 d7d5", "go movetime 300", nullptr, nullptr},
    {"clock", "position startpos", "go wtime 3000 btime 3000 winc 100 binc 100", nullptr, nullptr},
    {"clock_moves_to_go", "position startpos moves e2e4 e7e5", "go wtime 2000 btime 5000 movestogo 20", nullptr, nullptr},
    {"searchmoves", "position startpos", "go depth 4 searchmoves a2a3 h2h3", nullptr, nullptr},
    {"mate", "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go mate 2", "a1a8", "score mate 1 "},
    {"mate_in_two", "position fen 7k/8/8/8/8/8/R7/1R5K w - - 0 1", "go depth 5", nullptr, "score mate 2 "},
    {"mated_in_one", "position fen 7k/p7/6K1/8/8/8/8/1Q6 b - - 0 1", "go depth 4", nullptr, "score mate -1 "},
};

TEST(UciSession, EveryGoFormEndsInOneLegalBestmove) {
    for (const auto& c : kGoCases) {
        SCOPED_TRACE(c.name);
        UciEngine uci;
        uci.engine.send(c.position);
        uci.engine.send(c.go);
        std::string best = uci.bestmove();
        std::string search = uci.engine.output();
        std::string move = word(best, 1);
        if (c.expected_best) {
            EXPECT_EQ(move, c.expected_best) << search;
        }
        if (c.must_show) {
            EXPECT_NE(search.find(c.must_show), std::string::npos) << search;
        }
        if (std::string(c.name) == "depth") {
            EXPECT_EQ(search.find("info depth 4 "), std::string::npos) << search;
        }
        if (std::string(c.name) == "searchmoves") {
            EXPECT_TRUE(move == "a2a3" || move == "h2h3") << best;
        }
        if (std::string(c.name) == "nodes") {
            // The limit is looked at every 8192 nodes, so a search stops within that of it.
            std::smatch m;
            std::string s = search;
            long most = 0;
            for (std::regex r(" nodes ([0-9]+)"); std::regex_search(s, m, r); s = m.suffix()) most = std::max(most, std::stol(m[1]));
            EXPECT_LE(most, 30000 + 8192) << search;
        }
        expect_legal(uci, c.position, move);
        expect_clean_end(uci, 1);
        expect_info_lines_well_formed(uci.engine.output());
    }
}

// A go's clock is its own: a bare go afterwards searches under the time control in force
// before it (level 40 5 0 by default: 650 centiseconds a move).
TEST(UciSession, ABareGoKeepsTheTimeControlInForce) {
    UciEngine uci;
    uci.engine.send("position startpos moves e2e4 e7e5");
    uci.engine.send("go wtime 1000 btime 1000 movestogo 5 movetime 100 depth 2");
    uci.bestmove();
    uci.engine.send("go");
    std::string search = uci.engine.wait_for("info string Time for move : ", kSearchWaitMs);
    EXPECT_EQ(uci.line_starting("").substr(0, 4), "650\n") << search;
    uci.engine.send("stop");
    uci.bestmove();
}

// An infinite search answers isready at once, sends no bestmove before stop and one after it.
TEST(UciSession, InfiniteSearchAnswersIsreadyAndStopsOnStop) {
    UciEngine uci;
    uci.engine.send("position startpos moves e2e4 e7e5");
    uci.engine.send("go infinite");
    uci.engine.wait_for("info depth 3 ", kSearchWaitMs);
    std::string before = uci.sync();
    EXPECT_EQ(before.find("bestmove"), std::string::npos) << before;
    // The search goes on after readyok: a later depth, whichever (a fast search may have
    // printed depth 4 before readyok already).
    uci.engine.wait_for("info depth ", kSearchWaitMs);
    EXPECT_EQ(uci.engine.output().find("bestmove"), std::string::npos);
    uci.engine.send("stop");
    std::string best = uci.bestmove();
    expect_legal(uci, "position startpos moves e2e4 e7e5", word(best, 1));
    expect_clean_end(uci, 1);
}

// A ponder search runs without a limit until ponderhit starts its clock (or stop ends it).
TEST(UciSession, PonderSearchMovesAfterPonderhitAndAfterStop) {
    for (const char* ending : {"ponderhit", "stop"}) {
        SCOPED_TRACE(ending);
        UciEngine uci;
        uci.engine.send("position startpos moves e2e4 e7e5 g1f3");
        uci.engine.send("go ponder wtime 2000 btime 2000 winc 0 binc 0");
        uci.engine.wait_for("info depth 4 ", kSearchWaitMs);
        std::string before = uci.sync();
        EXPECT_EQ(before.find("bestmove"), std::string::npos) << before;
        uci.engine.send(ending);
        std::string best = uci.bestmove();
        expect_legal(uci, "position startpos moves e2e4 e7e5 g1f3", word(best, 1));
        expect_clean_end(uci, 1);
    }
}

// With a single legal reply the search ends at once, but go ponder and go infinite still hold
// their bestmove until they are told.
TEST(UciSession, ASearchThatEndsByItselfWaitsForStopOrPonderhit) {
    const struct {
        const char* go;
        const char* ending;
    } kCases[] = {{"go infinite", "stop"}, {"go ponder wtime 1000 btime 1000", "ponderhit"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.go);
        UciEngine uci;
        uci.engine.send("position fen 7k/8/6K1/8/8/8/8/Q7 b - - 0 1");   // only Kg8
        uci.engine.send(c.go);
        std::string before = uci.sync();
        EXPECT_EQ(before.find("bestmove"), std::string::npos) << before;
        uci.engine.send(c.ending);
        EXPECT_EQ(uci.bestmove(), "bestmove h8g8");
        expect_clean_end(uci, 1);
    }
}

// A position without a move still ends its go with one bestmove, the null move of UCI; quit
// during a search ends the search with its bestmove, then the program.
TEST(UciSession, NoMoveAndQuitDuringASearchStillAnswerOnce) {
    UciEngine uci;
    uci.engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");   // stalemate
    uci.engine.send("go depth 3");
    EXPECT_EQ(uci.bestmove(), "bestmove 0000");
    uci.engine.send("position startpos");
    uci.engine.send("go infinite");
    uci.engine.wait_for("info depth 3 ", kSearchWaitMs);
    uci.engine.send("quit");
    std::string best = uci.bestmove();
    EXPECT_EQ(uci.engine.wait_exit(), 0);
    EXPECT_EQ(count_of(uci.engine.output(), "\nbestmove "), 2) << uci.engine.output();
    expect_only_protocol_lines(uci.engine.output());
}

// A position or move that cannot be read is refused with its reason, and the position stays:
// after e2e4 only Black's moves are legal.
struct RefusedCase {
    const char* line;
    const char* reason;
};
const RefusedCase kRefused[] = {
    {"position fen 8/8/8 w - - 0 1", "8 ranks of 8 squares"},
    {"position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "more than 8 squares"},
    {"position fen rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "no piece letter"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "side to move"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "w or b"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkX - 0 1", "castling field"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "no en-passant field"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", "en-passant"},
    {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "halfmove clock"},
    {"position fen 4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "one king"},
    {"position fen 4k3/8/8/8/8/8/8/8 w - - 0 1", "one king"},
    {"position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},
    {"position fen 4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "pawn stands"},
    {"position fen 4k3/8/8/8/8/8/8/4K3 w K - 0 1", "castling right K"},
    {"position fen 4k3/8/8/8/8/8/8/4K3[QQ w - - 0 1", "closing bracket"},
    {"position fen 4k3/8/8/8/8/8/8/4K3[K] w - - 0 1", "only the letters"},
    {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 e7e6 e3e5", "not legal"},
    {"position startpos moves e2e5", "move e2e5 (number 1) is not legal"},
    {"position startpos moves e7e8q", "not legal"},
    {"position startpos moves P@e4", "not legal"},
    {"position sideways", "startpos or fen"},
};

TEST(UciSession, UnreadablePositionsAndMovesAreRefusedAndChangeNothing) {
    UciEngine uci;
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.line);
        uci.engine.send("position startpos moves e2e4");
        uci.sync();
        uci.engine.send(c.line);
        std::string answer = uci.sync();
        EXPECT_NE(answer.find("info string Position refused, "), std::string::npos) << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
        uci.engine.send("go depth 1 searchmoves e7e5");
        EXPECT_EQ(uci.bestmove(), "bestmove e7e5") << "the position changed";
    }
    expect_clean_end(uci, static_cast<int>(std::size(kRefused)));
}

// Each variant's positions with drops, promotions and castling, as UCI variant GUIs write them.
struct VariantCase {
    const char* variant;
    const char* position;
    bool accepted;
    const char* refusal;   // part of the reason when refused
};
const VariantCase kVariants[] = {
    {"chess", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", true, nullptr},
    {"chess", "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n e8d7 a8b6", true, nullptr},
    {"chess", "position fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8", true, nullptr},
    {"crazyhouse", "position startpos moves e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 P@e4 P@e5", true, nullptr},
    {"crazyhouse", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Nn] w KQkq - 0 1 moves N@e5 N@e4", true, nullptr},
    {"crazyhouse", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/Qb w KQkq - 0 1 moves e2e3 B@b4 Q@e2", true, nullptr},
    {"crazyhouse", "position fen 4k3/8/8/8/8/8/8/4K3[] w - - 0 1 moves P@e4", false, "not legal"},
    {"crazyhouse", "position fen 4k3/1P6/8/8/8/8/8/4K3[] w - - 0 1 moves b7b8q e8d7 b8b1 d7e8 e1d2 e8d7 b1b8", true, nullptr},
    {"bughouse", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[QRrp] w KQkq - 0 1 moves Q@e3 p@e6 R@h3 r@a6", true, nullptr},
    {"suicide", "position startpos moves e2e3 b7b5 f1b5 c7c6 b5c6 d7c6", true, nullptr},
    {"suicide", "position fen 8/P7/8/8/8/8/7p/8 w - - 0 1 moves a7a8k h2h1k", true, nullptr},
    {"suicide", "position startpos moves e2e4 d7d5 g1f3", false, "not legal"},
    {"giveaway", "position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1 moves e1g1 e8c8", true, nullptr},
    {"antichess", "position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1 moves e1g1", false, "not legal"},
    {"antichess", "position fen 8/P7/8/8/8/8/7p/8 w - - 0 1 moves a7a8k h2h1q", true, nullptr},
    {"losers", "position startpos moves e2e4 d7d5 e4d5 d8d5 b1c3 d5a2", true, nullptr},
    {"losers", "position startpos moves e2e4 d7d5 e4e5", false, "not legal"},
    {"losers", "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8r", true, nullptr},
};

TEST(UciSession, EachVariantReadsItsPositionsWithDropsAndPromotions) {
    for (const auto& c : kVariants) {
        SCOPED_TRACE(std::string(c.variant) + ": " + c.position);
        UciEngine uci;
        uci.engine.send(std::string("setoption name UCI_Variant value ") + c.variant);
        uci.engine.send("ucinewgame");
        uci.engine.send(c.position);
        std::string answer = uci.sync();
        if (!c.accepted) {
            EXPECT_NE(answer.find("Position refused"), std::string::npos) << answer;
            EXPECT_NE(answer.find(c.refusal), std::string::npos) << answer;
            expect_clean_end(uci, 0);
            continue;
        }
        EXPECT_EQ(answer.find("Position refused"), std::string::npos) << answer;
        uci.engine.send("go depth 3");
        std::string best = uci.bestmove();
        expect_legal(uci, c.position, word(best, 1));
        expect_clean_end(uci, 1);
    }
}

// Options: the names ignore case, bad values are refused with a reason, Hash resizes the tables.
TEST(UciSession, OptionsAreSetByNameAndBadValuesRefused) {
    UciEngine uci;
    const struct {
        const char* line;
        const char* answer;
    } kCases[] = {
        {"setoption name Hash value 2", "info string Allocated 2*"},
        {"setoption name hash value 0", "info string Option Hash refused: it takes 1 to 4096, not 0"},
        {"setoption name Hash value lots", "info string Option Hash refused: lots is none of its values"},
        {"setoption name Proof Pool value 5000", "info string Option Proof Pool refused: it takes 1 to 4095, not 5000"},
        {"setoption name Ponder value maybe", "info string Option Ponder refused: maybe is none of its values"},
        {"setoption name UCI_Variant value atomic", "info string Option UCI_Variant refused: atomic is none of its values"},
        {"setoption name Contempt value 20", "info string No such option: Contempt"},
        {"setoption value 3", "info string setoption needs a name"},
        {"frobnicate", "info string Unknown command: frobnicate"},
    };
    for (const auto& c : kCases) {
        uci.engine.send(c.line);
        std::string answer = uci.sync();
        EXPECT_NE(answer.find(c.answer), std::string::npos) << c.line << "\n" << answer;
    }
    // Two megabytes hold fewer entries than the default tables.
    std::smatch m;
    const std::string all = uci.engine.output();
    ASSERT_TRUE(std::regex_search(all, m, std::regex("info string Allocated 2\\*([0-9]+) hash entries"))) << all;
    EXPECT_GT(std::stol(m[1]), 1000);
    EXPECT_LT(std::stol(m[1]), 300000);
    // A switch of the table takes UCI's true and false.
    uci.engine.send("setoption name Razoring value false");
    const std::string switched = uci.sync();
    EXPECT_EQ(switched.find("refused"), std::string::npos) << switched;
    uci.engine.send("setoption name clear hash");
    uci.engine.send("setoption name UCI_VARIANT value Crazyhouse");
    uci.engine.send("position startpos moves e2e4 d7d5 e4d5 d8d5 P@e4");
    std::string answer = uci.sync();
    EXPECT_EQ(answer.find("Position refused"), std::string::npos) << answer;
    expect_clean_end(uci, 0);
}

// OwnBook decides whether the engine's book answers.
TEST(UciSession, OwnBookOffLeavesTheBookOut) {
    for (bool own_book : {true, false}) {
        SCOPED_TRACE(own_book);
        e2e::fs::path dir = e2e::make_temp_dir();
        { std::ofstream(dir / "normal.opn") << "e2e4 e7e5 g1f3 b8c6\n"; }
        {
            UciEngine uci(dir);
            uci.engine.send(std::string("setoption name OwnBook value ") + (own_book ? "true" : "false"));
            uci.engine.send("position startpos moves e2e4 e7e5");
            uci.engine.send("go depth 2");
            std::string best = uci.bestmove();
            std::string search = uci.engine.output();
            EXPECT_EQ(search.find("(Book Move)") != std::string::npos, own_book) << search;
            if (own_book) {
                EXPECT_EQ(best, "bestmove g1f3");
            }
        }
        e2e::fs::remove_all(dir);
    }
}

}  // namespace
