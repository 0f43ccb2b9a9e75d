// Start-up, the main loop and its game record, the command set, the input layer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"

namespace tavik {

inline constexpr char ENGINE_NAME[] = "Tavik";
inline constexpr char ENGINE_VERSION[] = "11.2.Quendral";
inline constexpr int INPUT_LINE_SIZE = 256;

enum GameResult : int {
    RESULT_NONE = 0, RESULT_DRAW = 1, RESULT_BLACK_MATES = 2, RESULT_WHITE_MATES = 3,
    RESULT_FIFTY_MOVES = 4, RESULT_REPETITION = 5,
};

// ---- Game and protocol state.
inline int xboard_mode = 0;       // 0 console, 1 after xboard, 2 after protover
inline int engine_white = 0;      // the engine thinks when white_on_move equals it
inline int root_side_black = 0;   // Black to move in the game position
inline int game_result = RESULT_NONE;
inline int game_ply = 0;          // half-moves in the game record
inline Move game_moves[GAME_RECORD_SIZE];
inline UndoRecord game_undo[GAME_RECORD_SIZE];
inline char opening_line[256];    // first moves, 4 characters each: the text book's key
inline int opening_plies = 0;     // 40 or more stops appending; 50 keeps the books out
inline int pondering = 0;         // the running search has no time limit
inline int analyze_mode = 0;
inline int ponder_enabled = 1;
inline int post = 0;              // thinking output on

// ---- Bughouse state driven by the partner.
inline int must_sit = 0;
inline int sit_override = 1;
inline int play_fast = 0;
inline int partner_set = 0;
inline int partner_sits_for_me = 0;
inline int partner_dead = 0;
inline int drop_mate_state[5];    // pawn..queen: last drop-mate watch result, or its count-down

// ---- Time control (centiseconds unless named otherwise).
inline long moves_per_tc = 40;    // 0 for a control without a move count
inline long base_minutes = 5;
inline long base_seconds = 0;
inline long increment = 0;        // seconds added per move
inline long time_left = 30000;
inline long opp_time = 30000;
inline int fixed_time = 0;        // fixed time per move, 0 = use the clock
inline int time_bank = 0;
inline int pn_time_limit = 0;
inline int max_depth = 40;
inline long engine_rating = 2000;
inline long opponent_rating = 2000;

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

// ---- Position learning files, one per variant group.
inline FILE* learn_file[4];

// ---- Input layer: unbuffered standard input with one character of push-back.
int input_getc();                       // next character, or EOF
void input_ungetc(int c);               // push one character back
bool input_ready();                     // a character can be read now without blocking
// Reads up to a newline; stores at most size-1 characters, drops the rest; returns the
// number of characters of the whole line, or -1 at the end of input with nothing read.
int read_input_line(char* buffer, int size);

// ---- Start-up and main loop.
void startup();
void read_config();
void print_banner();
[[noreturn]] void end_program(int status);
void main_loop();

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

// ---- Command set: handles one line that is not a move.
void handle_command(char* line);
void report_pieces_left_out();   // after a set-up: says which pieces the board could not keep

}  // namespace tavik
