// The search: driver, alpha-beta, quiescence, ordering, transposition tables, output.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/position.h"

namespace tavik {

// ---- Protocol and search modes; the command set sets them.
inline int xboard_mode = 0;       // 0 console, 1 after xboard, 2 after protover
inline int pondering = 0;         // the running search has no time limit
inline int analyze_mode = 0;
inline int post = 0;              // thinking output on

// ---- Bughouse partner flags; partner talk sets them. While must_sit is set the engine does
// not start thinking; a move found while it is set is played only while a go is in force
// (sit_override above 0). Mated whatever it plays, the driver decides to sit.
inline int must_sit = 0;
inline int sit_override = 1;         // engine moves a go still covers; 0 after new and sit
inline int play_fast = 0;            // the partner asked for fast moves
inline int partner_set = 0;          // a partner is registered
inline int partner_dead = 0;         // the partner cannot avoid being mated

// ---- Time control (centiseconds unless named otherwise); the command set sets it.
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
inline long node_limit = 0;       // the search stops at about this many nodes; 0 = no limit
inline int gui_clocks = 0;        // a GUI gives both clocks with every search, as xboard does
// The search runs without a time limit until a line the face names (POLL_CLOCK_STARTS) tells
// it that its move's clock has started; it never stops for the clock before that.
inline int clock_waits = 0;

// ---- What a face that speaks in whole lines asks of a running search. The console and
// xboard leave these alone: the search then polls one character at a time.
enum PollAction : int { POLL_REPLY, POLL_STOP, POLL_CLOCK_STARTS };
struct PollLine {
    const char* text;    // the whole line
    int action;
    const char* reply;   // printed for POLL_REPLY
};
inline const PollLine* poll_lines = nullptr;   // none: the search polls as the console and xboard do
inline int poll_line_count = 0;
inline int poll_stopped = 0;                   // the last search was stopped by a POLL_STOP line
inline FILE* line_out = nullptr;               // thinking lines and poll replies; nullptr: stdout
inline FILE* thinking_stream() { return line_out ? line_out : stdout; }
// Thinking lines as "info depth ... pv" with coordinate moves, scores from the side to move
// and mates counted in moves.
inline int thinking_as_info = 0;
// When not zero, the root searches only these moves (the proof search may still settle a move
// among them).
inline Move root_only[MOVE_LIST_SIZE];
inline int root_only_count = 0;
bool root_move_allowed(const Move& m);

// ---- Clock readings: all search times and budgets are in centiseconds.
struct ClockReading {
    long seconds;
    int milliseconds;
};
ClockReading read_clock();
int centis_between(const ClockReading& now, const ClockReading& start);
long millis_between(const ClockReading& now, const ClockReading& start);   // for rates

// ---- Search driver and time control.
inline ClockReading search_start{};   // taken at every (re)start of find_best_move
inline int time_budget = 0;           // centiseconds for this move

// Under a fixed time per move the interface forfeits a move that arrives late, and its clock also
// runs while the search on the opponent's time notices the move, while the stopped search unwinds
// and while the interface draws the last move: the search stops this many centiseconds early.
inline constexpr int FIXED_TIME_RESERVE = 20;
constexpr int fixed_time_stop(int budget) {
    return budget > 2 * FIXED_TIME_RESERVE ? budget - FIXED_TIME_RESERVE : budget / 2;
}
inline int time_extended = 0;         // the one extension per move has been granted
inline int iteration_depth = 1;       // depth of the running iteration
inline int depth_reached = 0;         // last iteration accepted without an abort
inline int legal_root_moves = 0;
// Suicide, losers, and crazyhouse and bughouse under the strong style: root moves refuted by
// the proof search.
inline int root_excluded[MAX_PLY];
inline int ignore_exclusions = 0;     // every root move was refuted: exclusions are off
inline Move pn_move{};                // the proof-number search's move, all zero for none
inline int pn_decided = 0;            // the proof-number search settled the move
inline int pn_refuted = 0;            // the proof-number check proved the chosen move loses
inline Move last_line_move{};         // first move of the last thinking line of this move decision
inline constexpr int PV_TEXT_SIZE = 256;
inline char pv_text[PV_TEXT_SIZE];    // principal variation in SAN, for the whisper line

Move find_best_move();                // the move to play; all zero when there is none
int allot_time();                     // centiseconds for this move; spends from time_bank
// Of a budget under the clock in suicide and losers, the centiseconds kept for the proof
// check of the chosen move.
int check_reserve(int budget);
// The strong style in crazyhouse and bughouse: the proof search plays mates by checks and
// refutes moves that allow one.
bool proof_checks_mates();
inline Move accepted_move{};          // the move of the last accepted iteration (or fail high)
// The clock of a search that waited for it starts now: the move gets the budget of a move
// that begins at this moment.
void start_move_clock();

// What every search, timed or at a fixed depth, sets up before its first iteration. The
// counters start again at every (re)start; history, killers, the principal variation and the
// root node counts carry over from one iteration to the next, but not from one search to the
// next, and only the killer counts are cleared between iterations. A game move under the
// strong style in normal chess keeps its quiet histories at half strength instead
// (keep_history): the last move's search has mostly seen this one's positions.
void reset_search_counters();
void clear_line_tables(bool keep_history = false);
void clear_killer_counts();
// Counts the legal root moves into legal_root_moves and returns the last of them. In losers
// only the captures count when there is a legal one, since captures are compulsory.
Move count_legal_root_moves();

// ---- Thinking output and input polling.
// The score as a thinking line shows it: under xboard a mate in N moves is 100000 + N and
// being mated in N is -100000 - N, which GUIs show as #N; the console keeps the search's scale.
inline constexpr int XBOARD_MATE = 100000;
int protocol_score(int score);
void print_pv_line(int score);
void print_fail_high(int score, const Move& move);
void print_fail_high_confirmed(int score, const Move& move);
void print_fail_low(int score, const Move& move);
// The thinking line of a move decided without a line of its own: depth, score, time since
// search_start, the nodes given, and the move (on the board unplayed).
void print_move_line(int depth, int score, long searched_nodes, const Move& move);
void build_pv_text(char* buffer);     // PV_TEXT_SIZE characters
// Row 1 of the principal variation and its table continuation as coordinate moves separated by
// blanks, for the root position (the root move taken back first when it stands on the board);
// called by the search while it runs, when the variation belongs to the position.
void pv_coordinates(char* buffer, int size);
void extend_pv_from_table(int count, char* text);
int poll_input();                     // 1 when the search should stop

// ---- Alpha-beta search, quiescence, ordering and tables.
inline long nodes = 0;
inline int seldepth_reached = 0;      // deepest ply the running search has entered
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

// Line state, written as the search descends.
inline Move path_moves[MAX_PLY];      // the Move that led to each ply
inline int in_check_at[MAX_PLY];      // the side to move at that ply is in check
inline int follow_pv = 0;             // ordering still walks the previous principal variation

// No line may pass the per-ply tables: a leaf at the deepest ply still makes one quiescence
// move, and the principal-variation copy reads the row below it.
inline constexpr int MAX_SEARCH_DEPTH = MAX_PLY - 10;
inline int search_depth_limit() { return max_depth < MAX_SEARCH_DEPTH ? max_depth : MAX_SEARCH_DEPTH; }

// Kind of piece by code for the recapture extension: knights and bishops are alike.
inline constexpr int piece_kind[17] = {0, 1, 1, 2, 2, 5, 5, 3, 3, 4, 4, 2, 2, 0, 0, 0, 0};

// Fixed scores.
inline constexpr int WIN_SCORE = 1000000;        // 1000000 - ply: the side at ply wins
inline constexpr int NO_SCORE = -1000000;        // no score yet; a move taken from the list
inline constexpr int MATE_THREAT = -999900;      // a null-move score below this is a mate threat
inline constexpr int MATE_BOUND = 999500;        // scores beyond this are mate scores
inline constexpr int EGTB_SCORE_OFFSET = 999871; // added to a suicide table distance
inline constexpr int KING_TAKEN = 50000;         // quiescence: the last move left a king en prise
inline constexpr int NO_MOVE_INDEX = 500;        // table move index for "no move"

// Best-first pick over the ordering scores: the first of equal scores wins, and the taken
// move is marked so that it is not taken again. -1 when no move is left.
inline int pick_next(int* scores, int count) {
    int pick = -1, top = NO_SCORE;
    for (int i = 0; i < count; ++i)
        if (scores[i] > top) {
            top = scores[i];
            pick = i;
        }
    if (pick >= 0) scores[pick] = NO_SCORE;
    return pick;
}

// Row ply of the principal variation becomes m followed by the row below.
inline void copy_pv_up(const Move& m) {
    pv[ply][ply] = m;
    for (int j = ply + 1; j < pv_length[ply + 1]; ++j) pv[ply][j] = pv[ply + 1][j];
    pv_length[ply] = pv_length[ply + 1];
}

Move root_search(int alpha, int beta, int depth);
int alpha_beta(int alpha, int beta, int depth, int is_null);
// Losers: captures are compulsory, so a node's list is the captures when one of them is
// legal. Returns the count and sets *captures when the list is the captures. A caller that
// wants the quiet moves only counted (quiet_list false) may get 1 and no list when there is no
// legal capture: the count is then only known to be above 0.
int generate_losers_moves(Move* moves, int in_check, int* captures, bool quiet_list = true);
int quiescence(int alpha, int beta, int qdepth);

// ---- What the nodes of both search styles share.
int probe_suicide_tables(int* score);   // 1, with *score, when the suicide tables settle the node
// The losers evaluation says +-1000000 when the game is over; the win or loss counts at ply.
int losers_game_over(int e);
int static_leaf_value(int alpha, int beta);   // quiescence; the evaluation in suicide and losers
int no_move_score();   // suicide and losers: the score at ply of a side that cannot move
// Losers: a finished game sets *over to its score at ply; else the node's list as
// generate_losers_moves makes it.
int losers_node_moves(Move* moves, int in_check, int* captures, int* over);
// A node's moves: losers keeps the `count` it generated before the null move, to know whether
// captures are compulsory; a suicide node with a single move is searched one ply deeper.
int generate_node_moves(Move* moves, int count, int* depth);
int no_legal_move_score(int in_check);   // any variant: mated, stalemated, or no_move_score
// Makes the move with the line state of the new ply: -1 (the move taken back) when it leaves
// the mover's king attacked, else whether it gives check.
int make_legal_move(Move* moves, int index, int in_check);
struct NullMoveUndo {
    int ep_target;
    int halfmove_clock;
};
NullMoveUndo make_null_move();   // passes: ply, side, keys and the line state of the new ply
void unmake_null_move(const NullMoveUndo& undo);
// The clock and input check made every 8192 nodes: 1 (with search_aborted set) when the
// search must stop. It grants the one time extension of a search that fails low.
int check_time_and_input();

// Sets up what find_best_move sets up before its iterations (counters, line tables, the
// clock, an unlimited budget) and deepens root_search with a full window up to `depth`.
// For tests and benchmarks; leaves ply at 0.
Move search_fixed_depth(int depth);
// The same with a time limit in centiseconds: an iteration cut short by it is not counted.
Move search_fixed_depth_within(int depth, int centis);
inline long iteration_nodes[MAX_PLY];    // nodes when each finished iteration ended, from the start
inline long iteration_millis[MAX_PLY];   // milliseconds from the start to the end of each

// ---- Search style: the classic search above, or the strong style, which reduces late moves,
// prunes more and keeps a richer history. The user chooses; the classic search is the default.
enum SearchStyle : int { STYLE_CLASSIC = 0, STYLE_STRONG = 1 };
inline int search_style = STYLE_CLASSIC;
inline constexpr const char* STYLE_NAMES[] = {"classic", "strong", nullptr};   // by SearchStyle
const char* style_name(int style);
int style_from_name(const char* text);   // -1 when the text names no style

// The strong style's node; cut_node is 1 where a fail high is expected. The root is shared:
// root_search calls this node under the strong style.
int strong_alpha_beta(int alpha, int beta, int depth, int cut_node);
// Suicide and losers: the leaf goes on through forced captures before it is evaluated.
int strong_leaf_value(int alpha, int beta, int forced_plies);

// Strong-style ordering and its history: quiet moves by side and from-to (a drop counts its
// piece code as the from square, which no board square uses), by the piece and square of the
// move before and the move two plies back, the counter move to the previous move, two killers.
inline constexpr int CONT_KEYS = 13 * 64;   // piece code by square of the 8x8 board
inline constexpr int HISTORY_LIMIT = 16384;
inline int16_t quiet_history[2][BOARD_SIZE][BOARD_SIZE];
inline int16_t cont_history[2][CONT_KEYS][CONT_KEYS];   // [0] one ply back, [1] two plies back
inline Move counter_move[CONT_KEYS];
inline Move strong_killer[MAX_PLY][2];
inline int cont_key_at[MAX_PLY];        // key of the move that led to each ply, -1 for none
inline int static_eval_at[MAX_PLY];     // NO_SCORE at a node in check
inline int excluded_index[MAX_PLY];     // singular test: the move left out, -1 for none
inline int strong_verifying = 0;        // a null-move verification runs: no null move below
void strong_clear_tables();
void strong_age_tables();   // the histories halved, the rest cleared as strong_clear_tables does
int cont_key(int piece, int square);
int moving_piece(const Move& m);        // before the move is made
bool quiet_move(const Move& m);         // no capture, no promotion
// The history rows a node's quiet moves are scored from, looked up once for all of them: the
// side's from-to table and the continuation rows of the last two moves. They hold for the
// whole node, as the nodes below it change only the entries, never which rows these are.
struct HistoryRows {
    HistoryRows();
    int score(const Move& m, int piece) const;   // from-to history plus both continuations
    const int16_t (*from_to)[BOARD_SIZE];
    const int16_t* one_back = nullptr;   // null where no move leads here
    const int16_t* two_back = nullptr;
};
void strong_order_moves(const Move* moves, int* scores, int* exchange, int count, int table_move,
                        const HistoryRows& rows);
void strong_reward(const Move& m, int piece, int depth, const Move* tried, const int* tried_pieces, int tried_count);
// Hands out a node's moves best first, in the order pick_next gives (equal scores in list
// order). The first few picks scan the list, as most cut nodes end there; a node that goes
// on sorts what is left once instead of scanning the whole list for every move. Like
// pick_next, it marks each move it hands out with NO_SCORE.
class MovePicks {
public:
    static constexpr int SCANNED_PICKS = 3;
    MovePicks(int* scores, int count) : scores_(scores), count_(count) {}
    int next() {
        if (scans_ < SCANNED_PICKS) {
            ++scans_;
            return pick_next(scores_, count_);
        }
        if (left_ < 0) sort_rest();
        if (taken_ >= left_) return -1;
        const int i = order_[taken_++];
        scores_[i] = NO_SCORE;
        return i;
    }

private:
    void sort_rest();
    int* scores_;
    int count_;
    int scans_ = 0;
    int left_ = -1;   // moves left when the sort ran; -1 before
    int taken_ = 0;
    uint16_t order_[MOVE_LIST_SIZE];   // small: one of these lives in every node's frame
};
static_assert(MOVE_LIST_SIZE <= 1 << 16, "MovePicks keeps move indices in 16 bits");

// ---- Checkmate search: checks-only mates for the side to move, deepening two plies at a time.
// Scores are from mate_side's point of view, 1000000 - ply when the defender is mated.
inline int mate_side = 1;             // 1 White, 0 Black: the side that tries to mate
// Prints its progress; stops early on a typed line (left unread), returning the best move of
// the last finished depth. The all-zero Move when no root move gives check.
Move searchcheckmate_root(int max_depth);
int checkmate_search(int depth);

// ---- Move ordering and exchange evaluation.
void order_moves(Move* moves, int* scores, int* exchange, int count, int best);
int see_exchange(int side, int target, int from);   // side 0 White captures, 1 Black
// The attacker lists see_exchange works on: (piece code, square) per side, 0 White, 1 Black.
// One side can have the capturer, four line pieces, four diagonal pieces and eight knights.
inline constexpr int SEE_LIST_SIZE = 17;
struct SeeAttacker {
    int code;
    int square;
};
inline SeeAttacker see_list[2][SEE_LIST_SIZE];
inline int see_count[2];
void gather_attackers(int target);
void select_least_attacker(int side, int position);

// ---- Configuration read by the search (tavik.rc; these are the defaults without a file).
inline int tt_size = 300000;            // entries of each hash table
inline int drop_reduction = 1;          // quiet drops are searched one ply shallower
inline int drop_futility = 0;           // at depth 1, skip drops onto squares defended too little
inline int razoring = 1;                // razoring and futility pruning
inline int single_reply_extension = 0;  // a node with at most one legal move is marked as a threat
inline int recapture_extension = 0;     // extend recaptures of like for like

// ---- Transposition tables: a depth-preferred and an always-replace table for the main
// search, a quiescence table; one slot per position in each, at position_key mod tt_size.
struct TTEntry {
    int8_t depth;       // remaining depth of the search that stored it
    uint16_t move;      // index in the position's generated list; 500 = no move
    uint8_t side : 1;   // 1 when Black is to move
    uint8_t threat : 1;
    uint8_t bound : 2;  // 1 upper, 2 lower, 3 exact, 0 in a cleared slot
    uint32_t key;
    uint32_t hold_key;
    int32_t score;      // mate scores count from the stored position
};
struct QHashEntry {
    uint16_t move;
    uint8_t side : 1;
    uint8_t bound : 2;
    uint32_t key;
    uint32_t hold_key;
    int32_t score;
};
// Bytes that one unit of tt_size takes: an entry in each of the three tables.
inline constexpr int TT_ENTRY_BYTES = 2 * sizeof(TTEntry) + sizeof(QHashEntry);
enum TTBound : int { TT_SHALLOW = 0, TT_UPPER = 1, TT_LOWER = 2, TT_EXACT = 3, TT_MISS = 4 };

// A probed bound narrows the window; 1 when the stored score settles the node at once.
inline int table_bound_settles(int bound, int score, int* alpha, int* beta) {
    switch (bound) {
        case TT_UPPER:
            if (score <= *alpha) return 1;
            if (score < *beta) *beta = score;
            return 0;
        case TT_LOWER:
            if (score >= *beta) return 1;
            if (score > *alpha) *alpha = score;
            return 0;
        case TT_EXACT:
            return 1;
        default:
            return 0;
    }
}

inline TTEntry* tt_depth_table = nullptr;
inline TTEntry* tt_always_table = nullptr;
inline QHashEntry* qhash_table = nullptr;
inline uint32_t tt_slots = 0;   // entries allocated in each table (tt_size when tt_alloc ran)
inline uint64_t tt_slot_magic = 0;   // key_slot_magic(tt_slots)
// The slot of the position in each of the three tables.
inline uint32_t tt_slot() { return key_slot(position_key, tt_slot_magic, tt_slots); }

// Starts loading both main-table slots of the position just reached, so that the probe of the
// node below finds them in the cache instead of waiting on memory. Changes nothing else.
inline void tt_prefetch() {
    if (!tt_depth_table) return;
    const uint32_t slot = tt_slot();
    __builtin_prefetch(&tt_depth_table[slot]);
    __builtin_prefetch(&tt_always_table[slot]);
}
// The same for the quiescence table, read first by a capture search's node.
inline void qhash_prefetch() {
    if (qhash_table) __builtin_prefetch(&qhash_table[tt_slot()]);
}

bool tt_alloc();   // false (after its message) when the memory is not there
void tt_free();
void tt_clear();
void tt_clear_depth_table();
int tt_probe(int beta, int depth, int* score, int* move, int* threat, int* try_null);
// The depth and score (mate scores counted from ply) stored for the current position, for the
// thinking line of a move played without a search; false when no entry holds a bound.
bool tt_stored(int* depth, int* score);
void tt_store(int score, int alpha, int beta, int move, int threat, int depth);
// The bound, depth and stored score of the position's entry whatever its depth, without
// counting a probe; TT_MISS when neither table holds the position.
int tt_entry(int* depth, int* score);
int qhash_probe(int* score, int* move);
void qhash_store(int score, int alpha, int beta, int move);
void tt_store_learned(int score, uint32_t key, uint32_t hold_key, int black_to_move, int move, int depth);

}  // namespace tavik
