// The UCI go command: its limits mapped onto the driver's own time control, the search (or
// the checkmate search for go mate), and the one bestmove that ends every go.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <tuple>

#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {

// Only a ponder search has a clock that ponderhit can start; elsewhere the line is taken and
// changes nothing.
const PollLine kSearchLines[] = {
    {"isready", POLL_REPLY, "readyok"},
    {"stop", POLL_STOP, nullptr},
    {"ponderhit", POLL_REPLY, nullptr},
};
const PollLine kPonderLines[] = {
    {"isready", POLL_REPLY, "readyok"},
    {"stop", POLL_STOP, nullptr},
    {"ponderhit", POLL_CLOCK_STARTS, nullptr},
};

struct GoLimits {
    long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = 0, depth = 0, nodes = 0, mate = 0;
    bool infinite = false, ponder = false;
};

// The time control in force before the go, given back after it: a go's clock is its own.
auto time_control() {
    return std::tie(moves_per_tc, base_minutes, base_seconds, increment, time_left, opp_time, fixed_time, time_bank,
                    max_depth);
}
using SavedControl = std::tuple<long, long, long, long, long, long, int, int, int>;

struct NumberWord {
    const char* word;
    long GoLimits::*field;
};
constexpr NumberWord kNumberWords[] = {
    {"wtime", &GoLimits::wtime},         {"btime", &GoLimits::btime}, {"winc", &GoLimits::winc},
    {"binc", &GoLimits::binc},           {"movestogo", &GoLimits::movestogo}, {"movetime", &GoLimits::movetime},
    {"depth", &GoLimits::depth},         {"nodes", &GoLimits::nodes}, {"mate", &GoLimits::mate},
};

// Reads the words of go. searchmoves takes the move texts after it; a text that is no legal
// move here is reported and left out.
GoLimits read_limits(char* args) {
    GoLimits g;
    root_only_count = 0;
    bool in_moves = false;
    char* save = nullptr;
    for (char* w = strtok_r(args, " \t", &save); w; w = strtok_r(nullptr, " \t", &save)) {
        if (in_moves && looks_like_move(w)) {
            Move m;
            if (!parse_user_move(w, &m))
                std::printf("searchmoves: %s is no legal move in this position\n", w);
            else if (root_only_count < MOVE_LIST_SIZE)
                root_only[root_only_count++] = m;
            continue;
        }
        in_moves = false;
        if (!std::strcmp(w, "searchmoves")) {
            in_moves = true;
            continue;
        }
        if (!std::strcmp(w, "infinite")) {
            g.infinite = true;
            continue;
        }
        if (!std::strcmp(w, "ponder")) {
            g.ponder = true;
            continue;
        }
        const NumberWord* number = nullptr;
        for (const auto& n : kNumberWords)
            if (!std::strcmp(w, n.word)) number = &n;
        if (!number) {
            std::printf("go: unknown word %s\n", w);
            continue;
        }
        char* text = strtok_r(nullptr, " \t", &save);
        char* end = nullptr;
        long v = text ? std::strtol(text, &end, 10) : 0;
        if (!text || end == text || *end != '\0') {
            std::printf("go: %s needs a number\n", number->word);
            if (!text) break;
            continue;
        }
        g.*(number->field) = v;
    }
    return g;
}

long at_least(long v, long low) { return v < low ? low : v; }

// The GUI's clock in milliseconds becomes the driver's in centiseconds: the moves to go make a
// conventional control of the time left, without them the control is incremental. Increments
// count in whole seconds there, so a fraction of a second is left unused.
void apply_limits(const GoLimits& g) {
    const long own = white_on_move ? g.wtime : g.btime;
    const long other = white_on_move ? g.btime : g.wtime;
    const long own_increment = white_on_move ? g.winc : g.binc;
    if (own >= 0) {
        time_left = at_least(own / 10, 1);
        opp_time = other >= 0 ? at_least(other / 10, 1) : time_left;
        increment = own_increment > 0 ? own_increment / 1000 : 0;
        moves_per_tc = g.movestogo > 0 ? g.movestogo : 0;
        base_minutes = time_left / 6000;
        base_seconds = (time_left % 6000) / 100;
        time_bank = 0;
        fixed_time = 0;
    }
    if (g.movetime > 0) {
        const long centis = at_least(g.movetime / 10, 1);
        fixed_time = centis > 2000000000 ? 2000000000 : static_cast<int>(centis);
    }
    if (g.depth > 0) max_depth = static_cast<int>(g.depth < MAX_SEARCH_DEPTH ? g.depth : MAX_SEARCH_DEPTH);
    node_limit = g.nodes > 0 ? g.nodes : 0;
    // Without a clock a depth or node limit is the only limit; infinite and ponder have none
    // until stop (or ponderhit, which starts the clock given with go ponder).
    clock_waits = g.infinite || g.ponder || (own < 0 && g.movetime <= 0 && (g.depth > 0 || g.nodes > 0));
}

// go mate N: the checkmate search, N moves deep; when it finds no mate by checks, the usual
// search chooses the move.
Move mate_search(long moves) {
    const int depth = static_cast<int>(moves > 50 ? 100 : moves * 2);
    Move m = searchcheckmate_root(depth);
    ply = 0;
    std::printf("\n");
    if (root_score > 999900 && !is_null_move(m)) {
        char text[8];
        move_to_coord(text, m);
        const long millis = millis_between(read_clock(), search_start);
        const long rate = millis > 0 ? static_cast<long>(nodes * 1000.0 / millis) : 0;
        uci_print("info depth %d seldepth %d score mate %d time %ld nodes %ld nps %ld pv %s\n", depth, depth,
                  (WIN_SCORE - root_score + 1) / 2, millis, static_cast<long>(nodes), rate, text);
        return m;
    }
    if (poll_stopped) return m;
    std::printf("No mate in %ld by checks; searching as usual\n", moves);
    max_depth = depth;
    return timed_search();
}

// Drops are written with the piece in upper case for either side, as UCI GUIs write them.
void uci_move_text(char* text, const Move& m) {
    move_to_coord(text, m);
    if (text[1] == '@' && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
}

// The reply to `best` in the principal variation, when the variation starts with it and the
// reply is legal after it: a variation of an earlier search (a book or proved move leaves
// the last one in place) is checked move by move, never played blind.
bool ponder_move(const Move& best, char* out) {
    const Move& first = pv[1][1];
    if (pv_length[1] < 3 || first.from != best.from || first.target != best.target || first.promoted != best.promoted)
        return false;
    char reply_text[8];
    move_to_coord(reply_text, pv[1][2]);
    Move played[1] = {best};
    ply = 0;
    make_move(played, 0);
    Move reply;
    const bool legal = parse_user_move(reply_text, &reply);
    unmake_move(played, 0);
    if (legal) uci_move_text(out, reply);
    return legal;
}

// An infinite or ponder search that ends by itself keeps its bestmove until stop or ponderhit.
void wait_for_stop() {
    static char line[UCI_LINE_SIZE];
    for (;;) {
        if (read_input_line(line, UCI_LINE_SIZE) < 0) {
            input_unread_line("quit");
            return;
        }
        if (!std::strcmp(line, "isready")) {
            uci_print("readyok\n");
            continue;
        }
        if (!std::strcmp(line, "stop") || !std::strcmp(line, "ponderhit")) return;
        input_unread_line(line);   // quit or anything else: answered after the bestmove
        return;
    }
}

}  // namespace

void uci_watch_search(bool ponder) {
    poll_lines = ponder ? kPonderLines : kSearchLines;
    poll_line_count = static_cast<int>(ponder ? std::size(kPonderLines) : std::size(kSearchLines));
}

void uci_go(char* args) {
    const SavedControl saved = time_control();
    const GoLimits g = read_limits(args);
    apply_limits(g);
    uci_watch_search(g.ponder);
    poll_stopped = 0;
    game_result = RESULT_NONE;
    accepted_move = Move{};   // the mate search leaves the last search's move, of another position

    Move best = g.mate > 0 ? mate_search(g.mate) : timed_search();
    if (is_null_move(best)) best = accepted_move;
    if (is_null_move(best)) {
        const Move last = count_legal_root_moves();
        if (legal_root_moves > 0) best = last;
    }
    if ((g.infinite || g.ponder) && !poll_stopped && clock_waits) wait_for_stop();

    if (is_null_move(best)) {
        uci_print("bestmove 0000\n");
    } else {
        char text[8], reply[8];
        uci_move_text(text, best);
        if (ponder_enabled && ponder_move(best, reply))
            uci_print("bestmove %s ponder %s\n", text, reply);
        else
            uci_print("bestmove %s\n", text);
    }

    time_control() = saved;
    node_limit = 0;
    clock_waits = 0;
    root_only_count = 0;
    uci_watch_search(false);
}

}  // namespace tavik
