// Start-up, the main loop and its game record, the command set.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"
#include "interface/input.h"
#include "interface/partner.h"

namespace tavik {

inline constexpr char ENGINE_NAME[] = "Tavik";
inline constexpr char ENGINE_VERSION[] = "11.2.Quendral";

// ---- Game and protocol state.
inline Move game_moves[GAME_RECORD_SIZE];
inline UndoRecord game_undo[GAME_RECORD_SIZE];
inline int ponder_enabled = 1;

// ---- Main-loop state.
inline int board_display = 1;
inline int auto_mode = 0;
inline int force_mode = 0;
inline int edit_mode = 0;
inline int edit_color = 0;
inline int fritz_mode = 0;
inline int perft_depth = 4;
inline int last_ping = 0;
inline int64_t last_search_millis = 0;  // wall time of the last engine search
inline int64_t last_search_nodes = 0;

// ---- Start-up and main loop.
void startup();
void read_config();
void print_banner();
[[noreturn]] void end_program(int status);
#ifdef TAVIK_FUZZ
struct ProgramEnd {   // what end_program throws in a fuzz build instead of leaving the process
    int status;
};
#endif
void main_loop();
Move timed_search();   // the engine's search of the move, its time and nodes kept for nps

// ---- Game record and game control.
bool record_game_move(const Move& m);   // plays m from ply 0; false (and a message) when full
void take_back_move();
void append_opening_line(const char* text);
void reset_game_record();
void new_game();
void reset_game();
void set_variant_from_line(const char* line);
void set_level(const char* text);

// ---- Edit mode: true when the line was an edit-mode line and has been handled.
void leave_edit_mode();
bool edit_mode_line(const char* line);

// ---- Statistics after an engine move; the nodes and nps answers.
void print_statistics();
void print_search_statistics();   // the counter lines of the block, nodes to move ordering
void print_nps_line(long searched_nodes, long millis);
void print_nodes_line();

// ---- Test commands: EPD suites and the speed test; both leave their last position on the board.
void run_epd_suite();             // asks for a file name and a time per position
// Prints the verdict on the move text `san` for one suite line; 1 when the position counts as
// solved (always so when the proof-number search proved a win).
int judge_epd_move(const char* line, const char* san, int proved_win);
void speed_test();
struct SpeedCounts {
    long generations, make_unmakes, legality_cycles, evaluations;
};
inline constexpr SpeedCounts SPEED_TEST_COUNTS = {5000000, 50000000, 50000000, 10000000};
void speed_test_with(const SpeedCounts& counts);

// ---- Fixed texts.
void print_help();
void print_warranty();
void print_distribution();
void print_features();

// ---- UCI, the third face of the main loop: after the uci command every line is UCI.
inline constexpr int UCI_LINE_SIZE = 16 * 1024;   // a position line carries the whole game
inline int uci_mode = 0;
inline int uci_own_book = 1;            // the OwnBook option
inline char uci_variant_name[16] = "chess";
void begin_uci();
void uci_turn();                        // reads and obeys one line
void uci_print(const char* format, ...);   // a line of the protocol itself
void uci_new_game();
bool uci_select_variant(const char* name);   // false for a name UCI_Variant does not offer
void uci_position(const char* args);
void uci_go(char* args);
void uci_watch_search(bool ponder);     // the lines a running search answers: isready, stop, ponderhit
void uci_end();                         // back to the console's output and polling (for the fuzz sessions)

// ---- Command set: handles one line that is not a move.
void handle_command(char* line);
void report_pieces_left_out();   // after a set-up: says which pieces the board could not keep

}  // namespace tavik
