// The command set: one table of rows, tried in order; the first row that matches wins.
#include <cctype>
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

// Arguments start at a fixed position; a shorter line has no arguments rather than a read
// past its end.
const char* at(const char* line, size_t position) {
    return std::strlen(line) >= position ? line + position : "";
}

void read_int(const char* text, int* value) { std::sscanf(text, "%d", value); }
void read_long(const char* text, long* value) { std::sscanf(text, "%ld", value); }

void take_back(int half_moves) {
    for (int k = 0; k < half_moves; ++k) take_back_move();
}

// ---- The handlers, in the order of their rows.

void quit_program(char*) { end_program(0); }

void exit_analysis_or_program(char*) {
    if (!analyze_mode) end_program(0);
    analyze_mode = 0;
    pondering = 0;
    time_budget = 0;
}

void toggle_diagram(char*) { board_display = !board_display; }

// A refused depth leaves the depth of the last count for a bare "perft".
void count_paths(char* line) {
    int depth = perft_depth;
    read_int(at(line, 6), &depth);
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

void start_new_game(char*) { new_game(); }

void enter_xboard_mode(char*) {
    xboard_mode = 1;
    board_display = !board_display;
    std::signal(SIGINT, SIG_IGN);
    std::printf("\ntellics set f5 1=1\n");
}

void enter_uci_mode(char*) { begin_uci(); }

void show_nodes(char*) { print_nodes_line(); }
void show_nps(char*) { print_nps_line(last_search_nodes, last_search_millis); }
void toggle_post(char*) { post = xboard_mode ? 1 : !post; }
void stop_post(char*) { post = 0; }
void ignore_line(char*) {}
void ponder_on(char*) { ponder_enabled = 1; }
void ponder_off(char*) { ponder_enabled = 0; }

void white_to_move(char*) {
    white_on_move = 1;
    root_side_black = 0;
    engine_white = 0;
}

void black_to_move(char*) {
    white_on_move = 0;
    root_side_black = 1;
    engine_white = 1;
}

void enter_force_mode(char*) { force_mode = 1; }

void show_evaluation(char*) {
    update_game_phase();
    select_eval_style(search_style == STYLE_STRONG);
    std::printf("Eval: %d\n", evaluate());
}

void play_side_to_move(char*) {
    force_mode = 0;
    engine_white = white_on_move;
    // Told to play, a sitting engine moves as when its partner says go.
    if (must_sit) release_sit();
}

void set_engine_clock(char* line) { read_long(at(line, 5), &time_left); }
void set_opponent_clock(char* line) { read_long(at(line, 5), &opp_time); }
void set_time_control(char* line) { set_level(at(line, 6)); }

void set_ratings(char* line) {
    std::sscanf(at(line, 7), "%ld %ld", &engine_rating, &opponent_rating);
    if (engine_rating == 0) engine_rating = 2000;
    if (opponent_rating == 0) opponent_rating = 2000;
}

void set_holdings(char* line) { parse_holdings(line); }
void set_variant(char* line) { set_variant_from_line(line); }

void analyze_for_mate(char*) {
    analyze_mode = 1;
    pondering = 1;
    std::printf("searchcheckmate_root(100)\n");
    searchcheckmate_root(100);
    std::printf("searchcheckmate_root() end\n");
    ply = 0;
}

void start_analysis(char*) {
    analyze_mode = 1;
    pondering = 1;
    find_best_move();
    ply = 0;
}

void undo_half_move(char*) {
    std::printf("Move number : %d\n", game_ply);
    if (game_ply > 0) {
        take_back(1);
        root_side_black = !root_side_black;
    }
}

void remove_full_move(char*) {
    if (game_ply > 1) take_back(2);
}

void enter_edit_mode(char*) {
    edit_mode = 1;
    edit_color = 0;
}

void edit_board(char* line) { edit_mode_line(line); }
void register_partner(char* line) { set_partner(line + 7); }
void register_partner_dollar(char* line) { set_partner(line + 8); }
void tell_from_partner(char* line) { partner_command(line); }
void run_test_suite(char*) { run_epd_suite(); }

void set_fixed_time(char* line);

// "style" alone names the search style in use; "style classic" or "style strong" chooses one.
void choose_style(char* line) {
    // Any other word that starts with "st" stays the fixed-time command.
    if (line[5] != '\0' && line[5] != ' ') return set_fixed_time(line);
    const char* text = at(line, 6);
    if (*text != '\0') {
        const int style = style_from_name(text);
        if (style < 0) {
            std::printf("Error (style must be classic or strong): %s\n", text);
            return;
        }
        search_style = style;
        select_eval_style(style == STYLE_STRONG);
    }
    std::printf("Search style: %s\n", style_name(search_style));
}

void set_fixed_time(char* line) {
    read_int(at(line, 3), &fixed_time);
    long long centis = static_cast<long long>(fixed_time) * 100;
    // A repeated bare "st" multiplies again; saturate instead of overflowing.
    fixed_time = centis > INT_MAX ? INT_MAX : centis < 0 ? 0 : static_cast<int>(centis);
}

void build_binary_book(char*) {
    if (binbook_build() != 0) end_program(1);
    // The board shows the end of the last game read, which no game record leads to.
    reset_game_record();
}

void run_speed_test(char*) { speed_test(); }

int result_of_text(const char* text) {
    if (std::strstr(text, "1-0")) return RESULT_WHITE_MATES;
    if (std::strstr(text, "0-1")) return RESULT_BLACK_MATES;
    return RESULT_DRAW;   // a draw, or a game the interface stopped without a result
}

// The interface has ended the game: the engine neither moves nor ponders in it again. Book
// learning takes the result from the engine's side: 1 won, 0 lost, 2 drawn.
void learn_from_result(char* line) {
    const char* text = at(line, 7);
    if (game_result == RESULT_NONE) game_result = result_of_text(text);
    if (!book_learning) return;
    if (std::strstr(text, "1-0"))
        binbook_learn(engine_white == 1 ? 1 : 0);
    else if (std::strstr(text, "0-1"))
        binbook_learn(engine_white == 0 ? 1 : 0);
    else if (std::strstr(text, "1/2-1/2"))
        binbook_learn(2);
}

// The time is asked for on a line of its own; a number beyond reason is held to the largest
// the clock arithmetic takes, and a negative one proves for no time at all.
void prove_position(char*) {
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

void answer_ping(char* line) {
    read_int(at(line, 5), &last_ping);
    std::printf("pong %d\n", last_ping);
}

void keep_tables_at_new(char*) { fritz_mode = 1; }
void reset_to_new_game(char*) { reset_game(); }

// A text that is no whole position is refused: the board keeps the game it holds.
void set_board(char* line) {
    const char* fen = at(line, 9);
    if (const char* fault = fen_fault(fen)) {
        if (xboard_mode)
            std::printf("tellusererror Illegal position\n");
        else
            std::printf("Illegal position (%s); the board is unchanged\n", fault);
        return;
    }
    set_from_fen(fen);
    report_pieces_left_out();
    // A new position starts a new record: undo must not take back a move of another game.
    reset_game_record();
}

void build_suicide_tables(char*) {
    if (!egtb_stb_writable()) return;   // nothing would be saved: the game stays as it is
    bool new_variant = variant != SUICIDE, had_pieces = piece_count > 0;
    if (new_variant) giveaway_mode = 0;   // what it says: suicide, not a giveaway left over
    variant = SUICIDE;
    egtb_build();
    if (had_pieces && new_variant) std::printf("The board is now empty and the variant suicide.\n");
    else if (had_pieces) std::printf("The board is now empty.\n");
    else if (new_variant) std::printf("The variant is now suicide.\n");
}

// Which rule the value of lookup follows, since suicide and giveaway value the same position
// differently, and whether that rule has tables at all.
void print_table_rule() {
    const int rule = egtb_rule();
    std::printf("Rule : %s (%s)%s\n", EGTB_RULE_NAMES[rule],
                rule == EGTB_GIVEAWAY ? "a side that cannot move wins" : "a side that cannot move wins with fewer pieces",
                egtb_two_piece_loaded[rule] ? "" : "; no tables for it are loaded: buildegtb makes them");
}

void look_up_suicide_table(char*) {
    if (variant != SUICIDE) {
        std::printf("The variant is now suicide.\n");
        giveaway_mode = 0;
    }
    variant = SUICIDE;
    std::printf("Value : %d\n", egtb_probe(white_on_move));
    print_table_rule();
}

void set_max_depth(char* line) {
    read_int(at(line, 3), &max_depth);
    // A search of no depth finds no move, and the engine would think forever without moving.
    if (max_depth < 1) max_depth = 1;
    std::printf("New max depth set to: %d\n", max_depth);
}

void play_both_sides(char*) { auto_mode = 1; }

void start_protocol(char*) {
    print_features();
    xboard_mode = 2;
}

void feature_rejected(char*) {
    std::printf("Interface does not support a required feature...expect trouble.\n");
}

void set_option(char* line) { option_command(line); }
void set_memory(char* line) { memory_command(line); }
void set_table_path(char* line) { egtpath_command(line); }

void show_warranty(char*) { print_warranty(); }
void show_distribution(char*) { print_distribution(); }
void show_help(char*) { print_help(); }

}  // namespace

// A new command is one row: its word, EXACT or the number of leading characters compared, its
// handler and its help line (text from column 17; nullptr when another row's line names it).
// Rows are tried in this order, so a word that begins another's comes after it.
const Command COMMANDS[] = {
    {"quit", EXACT, quit_program, nullptr},
    {"exit", EXACT, exit_analysis_or_program, "exit/quit:       terminate Tavik"},
    {"diagram", EXACT, toggle_diagram, "diagram/d:       toggle diagram display"},
    {"d", EXACT, toggle_diagram, nullptr},
    {"perft", 5, count_paths, "perft <x>:       compute raw nodes to depth x"},
    {"new", EXACT, start_new_game, "new:             start a new game"},
    {"xboard", EXACT, enter_xboard_mode, "xboard:          put Tavik into xboard mode"},
    {"uci", EXACT, enter_uci_mode, "uci:             speak UCI from now on"},
    {"nodes", EXACT, show_nodes, "nodes:           outputs the number of nodes searched"},
    {"nps", EXACT, show_nps, "nps:             outputs Tavik's NPS in search"},
    {"post", EXACT, toggle_post, "post:            toggles thinking output"},
    {"nopost", EXACT, stop_post, "nopost:          turn thinking output off"},
    {"random", EXACT, ignore_line, "random:          accepted and ignored"},
    {"hard", EXACT, ponder_on, "hard:            think on the opponent's time"},
    {"easy", EXACT, ponder_off, "easy:            do not think on the opponent's time"},
    {"?", EXACT, ignore_line, "?:               move now (while Tavik thinks under xboard)"},
    {"white", EXACT, white_to_move, "white:           White to move, Tavik plays Black"},
    {"black", EXACT, black_to_move, "black:           Black to move, Tavik plays White"},
    {"force", EXACT, enter_force_mode, "force:           disable computer moving"},
    {"eval", EXACT, show_evaluation, "eval:            print the static evaluation"},
    {"go", EXACT, play_side_to_move, "go:              make Tavik play the side to move"},
    {"time", 4, set_engine_clock, "time <x>:        Tavik's clock, in centiseconds"},
    {"otim", 4, set_opponent_clock, "otim <x>:        the opponent's clock, in centiseconds"},
    {"level", 5, set_time_control,
     "level <x>:       the xboard style command to set time\n"
     "  <x> should be in the form: <a> <b> <c> where:\n"
     "  a -> moves to TC (0 if using an ICS style TC)\n"
     "  b -> minutes per game\n"
     "  c -> increment in seconds"},
    {"rating", 6, set_ratings, "rating <a> <b>:  Tavik's and the opponent's ratings"},
    {"holding", 7, set_holdings, "holding <h>:     set both hands, e.g. holding [PN] [q]"},
    {"variant", 7, set_variant, "variant <x>:     normal crazyhouse bughouse suicide giveaway losers antichess"},
    {"analyzecm", 9, analyze_for_mate, "analyzecm:       start infinite analyzing actual position for checkmate"},
    {"analyze", 7, start_analysis, "analyze:         start infinite analyzing actual position"},
    {"undo", 4, undo_half_move, "undo:            back up a half move"},
    {"remove", 5, remove_full_move, "remove:          back up a full move"},
    {"edit", 4, enter_edit_mode, "edit:            edit the board: c colour, # clear, pe4 place, xe4 empty, . end"},
    {"", EDITING, edit_board, nullptr},
    {"partner", 7, register_partner, "partner <name>:  register the bughouse partner (also $partner; alone: forget)"},
    {"$partner", 8, register_partner_dollar, nullptr},
    {"ptell", 5, tell_from_partner, "ptell <text>:    a message from the bughouse partner"},
    {"test", 4, run_test_suite, "test:            run an EPD testsuite"},
    {"style", 5, choose_style, "style <x>:       search style: classic (the default) or strong"},
    {"st", 2, set_fixed_time, "st <x>:          think x seconds per move"},
    {"book", 4, build_binary_book, "book:            build the binary book of the variant from a PGN file"},
    {"speed", 5, run_speed_test, "speed:           test movegen and evaluation speed"},
    {"result", 6, learn_from_result, "result <r>:      the game's result (1-0, 0-1, 1/2-1/2), for book learning"},
    {"prove", 5, prove_position, "prove:           prove or disprove a win (asks for seconds)"},
    {"ping", 4, answer_ping, "ping <n>:        answer pong <n>"},
    {"fritz", 5, keep_tables_at_new, "fritz:           keep the tables and the book at new"},
    {"reset", 5, reset_to_new_game, "reset:           start a new game, also during analysis"},
    {"setboard", 8, set_board, "setboard <FEN>:  set board to a specified FEN string"},
    {"buildegtb", 9, build_suicide_tables, "buildegtb:       generate the suicide and the giveaway endgame tables"},
    {"lookup", 6, look_up_suicide_table, "lookup:          the suicide or giveaway table value of the position"},
    {".", 1, ignore_line, ".:               end board editing (ignored otherwise)"},
    {"sd", 2, set_max_depth, "sd <x>:          limit thinking to depth x"},
    {"auto", 4, play_both_sides, "auto:            computer plays both sides"},
    {"protover", 8, start_protocol, "protover <n>:    start the xboard protocol (version 2)"},
    {"option", 6, set_option, "option <n>=<v>:  set a GUI option (the options list of protover)"},
    {"memory", 6, set_memory, "memory <mb>:     share this many megabytes among the tables"},
    {"egtpath", 7, set_table_path, "egtpath <f> <p>: read the suicide tables from folder p"},
    {"accepted", 8, ignore_line, "accepted <f>:    the interface took a feature"},
    {"rejected", 8, feature_rejected, "rejected <f>:    the interface refused a feature"},
    {"warranty", 8, show_warranty, "warranty:        show warranty details"},
    {"distribution", 12, show_distribution, "distribution:    show distribution details"},
    {"computer", EXACT, ignore_line, "computer:        the opponent is a program (ignored)"},
    {"help", EXACT, show_help, "help:            this list"},
};
const int COMMAND_COUNT = static_cast<int>(sizeof(COMMANDS) / sizeof(COMMANDS[0]));

bool command_matches(const Command& c, const char* line) {
    if (c.match == EXACT) return std::strcmp(line, c.word) == 0;
    if (c.match == EDITING) return edit_mode && is_edit_mode_line(line);
    return std::strncmp(line, c.word, static_cast<size_t>(c.match)) == 0;
}

const Command* find_command(const char* line) {
    for (const Command& c : COMMANDS)
        if (command_matches(c, line)) return &c;
    return nullptr;
}

void report_pieces_left_out() {
    if (pieces_left_out > 0)
        std::printf("Error (too many pieces): a position holds at most %d; the last %d on rank 8 were taken off\n",
                    PIECE_LIST_SIZE - 1, pieces_left_out);
}

bool ends_engine_turn(const char* line) {
    char lowered[INPUT_LINE_SIZE];
    size_t n = 0;
    for (; line[n] && n + 1 < sizeof lowered; ++n)
        lowered[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[n])));
    lowered[n] = '\0';
    const Command* c = find_command(lowered);
    if (!c) return false;
    return std::strcmp(c->word, "result") == 0 || std::strcmp(c->word, "force") == 0 || std::strcmp(c->word, "new") == 0;
}

void handle_command(char* line) {
    if (const Command* c = find_command(line)) return c->run(line);
    // An empty line asks nothing of the engine, so it has nothing to refuse.
    if (!xboard_mode)
        std::printf("Illegal move: %s\n", line);
    else if (line[0])
        std::printf("Error (unknown command): %s\n", line);
}

}  // namespace tavik
