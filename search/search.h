// The search: driver, alpha-beta, quiescence, ordering, transposition tables, output.
#pragma once

#include <cstdint>

#include "core/position.h"

namespace tavik {

// ---- Clock readings: all search times and budgets are in centiseconds.
struct ClockReading {
    long seconds;
    int milliseconds;
};
ClockReading read_clock();
int centis_between(const ClockReading& now, const ClockReading& start);

// ---- Search driver and time control.
inline ClockReading search_start{};   // taken at every (re)start of find_best_move
inline int time_budget = 0;           // centiseconds for this move
inline int time_extended = 0;         // the one extension per move has been granted
inline int iteration_depth = 1;       // depth of the running iteration
inline int depth_reached = 0;         // last iteration accepted without an abort
inline int legal_root_moves = 0;
inline int root_excluded[MAX_PLY];    // suicide, losers: root moves refuted by proof search
inline int ignore_exclusions = 0;     // every root move was refuted: exclusions are off
inline Move pn_move{};                // the proof-number search's move, all zero for none
inline int pn_decided = 0;            // the proof-number search settled the move
inline int pn_refuted = 0;            // the proof-number check proved the chosen move loses
inline constexpr int PV_TEXT_SIZE = 256;
inline char pv_text[PV_TEXT_SIZE];    // principal variation in SAN, for the whisper line

Move find_best_move();                // the move to play; all zero when there is none
int allot_time();                     // centiseconds for this move; spends from time_bank

// ---- Thinking output and input polling.
void print_pv_line(int score);
void print_fail_high(int score, const Move& move);
void print_fail_high_confirmed(int score, const Move& move);
void print_fail_low(int score, const Move& move);
void build_pv_text(char* buffer);     // PV_TEXT_SIZE characters
void extend_pv_from_table(int count, char* text);
int poll_input();                     // 1 when the search should stop

// ---- Alpha-beta search, quiescence, ordering and tables.
inline long nodes = 0;
inline long qnodes = 0;
inline long tt_probes = 0;
inline long tt_hits = 0;
inline long tt_stores = 0;
inline int null_tries = 0;
inline int null_cuts = 0;
inline long threat_extensions = 0;
inline long check_extensions = 0;
inline long recapture_extensions = 0;
inline long razor_drops = 0;
inline long razor_material = 0;
inline long cutoffs = 0;
inline long first_move_cutoffs = 0;
inline int egtb_probes = 0;
inline int egtb_hits = 0;

inline Move pv[MAX_PLY][MAX_PLY];
inline int pv_length[MAX_PLY];
inline Move killer1[MAX_PLY], killer2[MAX_PLY], killer3[MAX_PLY];
inline int killer1_count[MAX_PLY], killer2_count[MAX_PLY], killer3_count[MAX_PLY];
inline int history[BOARD_SIZE][BOARD_SIZE];
inline int root_nodes[MOVE_LIST_SIZE];
inline int root_score = 0;
inline int root_best_index = -1;
inline int no_root_move_done = 0;
inline int root_failed_low = 0;
inline int search_aborted = 0;
inline int root_move_total = 0;
inline int root_moves_left = 0;
inline char current_root_move_text[16];

Move root_search(int alpha, int beta, int depth);

// ---- Configuration read by the search (tavik.rc; these are the defaults without a file).
inline int tt_size = 300000;            // entries of each hash table
inline int drop_reduction = 1;          // quiet drops are searched one ply shallower
inline int drop_futility = 0;           // at depth 1, skip drops onto squares defended too little
inline int razoring = 1;                // razoring and futility pruning
inline int single_reply_extension = 0;  // a node with at most one legal move is marked as a threat
inline int recapture_extension = 0;     // extend recaptures of like for like

void tt_clear();
void tt_clear_depth_table();
int tt_probe(int beta, int depth, int* score, int* move, int* threat, int* try_null);

}  // namespace tavik
