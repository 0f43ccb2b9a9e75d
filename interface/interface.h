// Start-up, the main loop and its game record, the command set.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"
#include "interface/partner.h"
#include "platform/platform.h"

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

// ---- Command line and data folder.
// Reads the arguments: the status to end with at once (0 after --help or --version, 2 for an
// unknown argument, 1 for a data folder that cannot be entered), or -1 to go on and start.
int read_command_line(int argc, char** argv);
// Enters the named data folder, or for an installed copy the user's; 0 on success, 1 when the
// named folder cannot be entered.
int choose_data_folder(const char* named);

// ---- Start-up and main loop.
void startup();
void read_config();
unsigned long long half_the_memory();   // bytes; 0 when the system does not tell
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

// ---- Edit mode: the lines c (colour), # (clear), a piece placement such as pe4, and . (done).
bool is_edit_mode_line(const char* line);
void edit_mode_line(const char* line);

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

// ---- Settings a GUI may change: one table, offered by every protocol face
// (interface/options.cpp). A GUI option changes the running engine only, never tavik.rc.
enum OptionType { OPTION_CHECK, OPTION_SPIN, OPTION_COMBO };
struct EngineOption {
    const char* name;             // as the GUI shows it; matched without regard to case
    OptionType type;
    int min, max;                 // a check is 0..1, a combo 0 to its last choice
    int default_value;            // built in: a size in megabytes, a combo's choice index
    const char* const* choices;   // a combo's values, ended by nullptr; nullptr otherwise
    int* value;                   // the setting it changes (a combo: its choice index)
    int unit_bytes;               // a table size: bytes per unit of *value, the option in MB; else 0
    int memory_eighths;           // a table size: its part of `memory N` when the user sized none
    bool (*apply)();              // run between searches after a change: reallocates or clears
};
extern const EngineOption engine_options[];
extern const int engine_option_count;

enum OptionStatus {
    OPTION_DONE, OPTION_UNKNOWN, OPTION_NOT_A_VALUE, OPTION_OUT_OF_RANGE, OPTION_TOO_MUCH_MEMORY,
    OPTION_NO_MEMORY
};
const EngineOption* find_engine_option(const char* name);   // nullptr when there is none
int engine_option_now(const EngineOption& option);          // the value in force, in the option's unit
// Sets an option from its text (a number, 0/1 or true/false, a combo's choice); an OptionStatus.
// A table is reallocated at once; when that fails the old size stays.
int set_engine_option(const EngineOption& option, const char* text);
void note_size_chosen(const int* value);   // tavik.rc sized this table: `memory` leaves it alone
// The tables the user did not size share `megabytes` by their eighths; an OptionStatus.
int set_engine_memory(long megabytes);

// ---- Protocol words that change settings: option NAME=VALUE, memory N, egtpath NAME PATH.
inline constexpr char EGT_FORMAT[] = "tavik";   // the name of our suicide table format for egtpath
void print_option_feature(const EngineOption& option);   // its feature option line, value in force
void print_option_features();                   // one line per row of the table
void option_command(const char* line);
void memory_command(const char* line);
void egtpath_command(const char* line);

// ---- Command set: one row per command, tried in table order; the first row that matches
// handles the line, which the main loop has lower-cased unless it holds "setboard".
inline constexpr int EXACT = 0;     // the whole line is the word
inline constexpr int EDITING = -1;  // while editing, any edit-mode line
struct Command {
    const char* word;
    int match;                 // EXACT, EDITING, or how many leading characters must equal the word's
    void (*run)(char* line);
    const char* help;          // its line in help; nullptr when another row's line names it
};
extern const Command COMMANDS[];
extern const int COMMAND_COUNT;
bool command_matches(const Command& c, const char* line);
const Command* find_command(const char* line);   // the row that takes the line, or nullptr
void handle_command(char* line);                  // a line that is not a move
// The lines that end a game or take the engine off it (result, force, new): a search running
// when one arrives sends no move.
bool ends_engine_turn(const char* line);
void report_pieces_left_out();   // after a set-up: says which pieces the board could not keep

}  // namespace tavik
