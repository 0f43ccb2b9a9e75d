// The command set: one fixed chain of tests, first match wins.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

bool exact(const char* line, const char* word) { return std::strcmp(line, word) == 0; }
bool prefix(const char* line, const char* word, size_t n) { return std::strncmp(line, word, n) == 0; }

// Arguments start at a fixed position; a shorter line has no arguments rather than a read
// past its end.
const char* at(const char* line, size_t position) {
    return std::strlen(line) >= position ? line + position : "";
}

// A refused depth leaves the depth of the last count for a bare "perft".
void count_paths(int depth) {
    // Deeper counts would take longer than anyone waits and could run past the per-ply tables.
    if (depth < 0 || depth > 20) {
        std::printf("Error (perft depth must be 0 to 20): %d\n", depth);
        return;
    }
    perft_depth = depth;
    perft_count = 0;
    ClockReading start = read_clock();
    perft(perft_depth);
    std::printf("Raw nodes for depth %d: %ld\n", perft_depth, perft_count);
    std::printf("Time : %.2f\n", centis_between(read_clock(), start) * 0.01);
}

void take_back(int half_moves) {
    for (int k = 0; k < half_moves; ++k) take_back_move();
}

void read_int(const char* text, int* value) { std::sscanf(text, "%d", value); }
void read_long(const char* text, long* value) { std::sscanf(text, "%ld", value); }

// The time is asked for on a line of its own; a number beyond reason is held to the largest
// the clock arithmetic takes, and a negative one proves for no time at all.
void prove() {
    std::printf("\nMax time to search (s): ");
    search_start = read_clock();
    char text[INPUT_LINE_SIZE];
    if (read_input_line(text, INPUT_LINE_SIZE) < 0) return;
    long long seconds = std::strtoll(text, nullptr, 10);
    if (seconds < 0) seconds = 0;
    if (seconds > INT_MAX / 100) seconds = INT_MAX / 100;
    pn_time_limit = static_cast<int>(seconds * 100);
    std::printf("\n");
    pn_prove();
    ply = 0;
}

// Book learning takes the result from the engine's side: 1 won, 0 lost, 2 drawn.
void learn_from_result(const char* text) {
    if (!book_learning) return;
    if (std::strstr(text, "1-0"))
        binbook_learn(engine_white == 1 ? 1 : 0);
    else if (std::strstr(text, "0-1"))
        binbook_learn(engine_white == 0 ? 1 : 0);
    else if (std::strstr(text, "1/2-1/2"))
        binbook_learn(2);
}

// "style" alone names the search style in use; "style classic" or "style strong" chooses one.
void choose_style(const char* text) {
    if (*text == '\0') {
        std::printf("Search style: %s\n", style_name(search_style));
        return;
    }
    const int style = style_from_name(text);
    if (style < 0) {
        std::printf("Error (style must be classic or strong): %s\n", text);
        return;
    }
    search_style = style;
    std::printf("Search style: %s\n", style_name(search_style));
}

}  // namespace

void report_pieces_left_out() {
    if (pieces_left_out > 0)
        std::printf("Error (too many pieces): a position holds at most %d; the last %d on rank 8 were taken off\n",
                    PIECE_LIST_SIZE - 1, pieces_left_out);
}

void handle_command(char* line) {
    if (exact(line, "quit")) end_program(0);
    if (exact(line, "exit")) {
        if (!analyze_mode) end_program(0);
        analyze_mode = 0;
        pondering = 0;
        time_budget = 0;
        return;
    }
    if (exact(line, "diagram") || exact(line, "d")) {
        board_display = !board_display;
        return;
    }
    if (prefix(line, "perft", 5)) {
        int depth = perft_depth;
        read_int(at(line, 6), &depth);
        count_paths(depth);
        return;
    }
    if (exact(line, "new")) return new_game();
    if (exact(line, "xboard")) {
        xboard_mode = 1;
        board_display = !board_display;
        std::signal(SIGINT, SIG_IGN);
        std::printf("\ntellics set f5 1=1\n");
        return;
    }
    if (exact(line, "nodes")) return print_nodes_line();
    if (exact(line, "nps")) return print_nps_line(last_search_nodes, last_search_millis);
    if (exact(line, "post")) {
        post = xboard_mode ? 1 : !post;
        return;
    }
    if (exact(line, "nopost")) {
        post = 0;
        return;
    }
    if (exact(line, "random") || exact(line, "?")) return;
    if (exact(line, "hard")) {
        ponder_enabled = 1;
        return;
    }
    if (exact(line, "easy")) {
        ponder_enabled = 0;
        return;
    }
    if (exact(line, "white")) {
        white_on_move = 1;
        root_side_black = 0;
        engine_white = 0;
        return;
    }
    if (exact(line, "black")) {
        white_on_move = 0;
        root_side_black = 1;
        engine_white = 1;
        return;
    }
    if (exact(line, "force")) {
        force_mode = 1;
        return;
    }
    if (exact(line, "eval")) {
        update_game_phase();
        std::printf("Eval: %d\n", evaluate());
        return;
    }
    if (exact(line, "go")) {
        force_mode = 0;
        engine_white = white_on_move;
        // Told to play, a sitting engine moves as when its partner says go.
        if (must_sit) release_sit();
        return;
    }
    if (prefix(line, "time", 4)) return read_long(at(line, 5), &time_left);
    if (prefix(line, "otim", 4)) return read_long(at(line, 5), &opp_time);
    if (prefix(line, "level", 5)) return set_level(at(line, 6));
    if (prefix(line, "rating", 6)) {
        std::sscanf(at(line, 7), "%ld %ld", &engine_rating, &opponent_rating);
        if (engine_rating == 0) engine_rating = 2000;
        if (opponent_rating == 0) opponent_rating = 2000;
        return;
    }
    if (prefix(line, "holding", 7)) return parse_holdings(line);
    if (prefix(line, "variant", 7)) return set_variant_from_line(line);
    if (prefix(line, "analyzecm", 9)) {
        analyze_mode = 1;
        pondering = 1;
        std::printf("searchcheckmate_root(100)\n");
        searchcheckmate_root(100);
        std::printf("searchcheckmate_root() end\n");
        ply = 0;
        return;
    }
    if (prefix(line, "analyze", 7)) {
        analyze_mode = 1;
        pondering = 1;
        find_best_move();
        ply = 0;
        return;
    }
    if (prefix(line, "undo", 4)) {
        std::printf("Move number : %d\n", game_ply);
        if (game_ply > 0) {
            take_back(1);
            root_side_black = !root_side_black;
        }
        return;
    }
    if (prefix(line, "remove", 5)) {
        if (game_ply > 1) take_back(2);
        return;
    }
    if (prefix(line, "edit", 4)) {
        edit_mode = 1;
        edit_color = 0;
        return;
    }
    if (edit_mode && line[0] == '.') return leave_edit_mode();
    if (edit_mode && edit_mode_line(line)) return;
    if (prefix(line, "partner", 7)) return set_partner(line + 7);
    if (prefix(line, "$partner", 8)) return set_partner(line + 8);
    if (prefix(line, "ptell", 5)) return partner_command(line);
    if (prefix(line, "test", 4)) return run_epd_suite();
    if (exact(line, "style") || prefix(line, "style ", 6)) return choose_style(at(line, 6));
    if (prefix(line, "st", 2)) {
        read_int(at(line, 3), &fixed_time);
        long long centis = static_cast<long long>(fixed_time) * 100;
        // A repeated bare "st" multiplies again; saturate instead of overflowing.
        fixed_time = centis > INT_MAX ? INT_MAX : centis < 0 ? 0 : static_cast<int>(centis);
        return;
    }
    if (prefix(line, "book", 4)) {
        if (binbook_build() != 0) end_program(1);
        // The board shows the end of the last game read, which no game record leads to.
        reset_game_record();
        return;
    }
    if (prefix(line, "speed", 5)) return speed_test();
    if (prefix(line, "result", 6)) return learn_from_result(at(line, 7));
    if (prefix(line, "prove", 5)) return prove();
    if (prefix(line, "ping", 4)) {
        read_int(at(line, 5), &last_ping);
        std::printf("pong %d\n", last_ping);
        return;
    }
    if (prefix(line, "fritz", 5)) {
        fritz_mode = 1;
        return;
    }
    if (prefix(line, "reset", 5)) return reset_game();
    if (prefix(line, "setboard", 8)) {
        set_from_fen(at(line, 9));
        report_pieces_left_out();
        // A new position starts a new record: undo must not take back a move of another game.
        reset_game_record();
        return;
    }
    if (prefix(line, "buildegtb", 9)) {
        if (!egtb_stb_writable()) return;   // nothing would be saved: the game stays as it is
        bool new_variant = variant != SUICIDE, had_pieces = piece_count > 0;
        variant = SUICIDE;
        egtb_build();
        if (had_pieces && new_variant) std::printf("The board is now empty and the variant suicide.\n");
        else if (had_pieces) std::printf("The board is now empty.\n");
        else if (new_variant) std::printf("The variant is now suicide.\n");
        return;
    }
    if (prefix(line, "lookup", 6)) {
        if (variant != SUICIDE) std::printf("The variant is now suicide.\n");
        variant = SUICIDE;
        std::printf("Value : %d\n", egtb_probe(white_on_move));
        return;
    }
    if (line[0] == '.') return;
    if (prefix(line, "sd", 2)) {
        read_int(at(line, 3), &max_depth);
        // A search of no depth finds no move, and the engine would think forever without moving.
        if (max_depth < 1) max_depth = 1;
        std::printf("New max depth set to: %d\n", max_depth);
        return;
    }
    if (prefix(line, "auto", 4)) {
        auto_mode = 1;
        return;
    }
    if (prefix(line, "protover", 8)) {
        print_features();
        xboard_mode = 2;
        return;
    }
    if (prefix(line, "accepted", 8)) return;
    if (prefix(line, "rejected", 8)) {
        std::printf("Interface does not support a required feature...expect trouble.\n");
        return;
    }
    if (prefix(line, "warranty", 8)) return print_warranty();
    if (prefix(line, "distribution", 12)) return print_distribution();
    if (exact(line, "help")) return print_help();
    if (xboard_mode == 0) std::printf("Illegal move: %s\n", line);
}

}  // namespace tavik
