// Evaluation of every variant, its cache and the tables the configuration scales.
#pragma once

#include <array>
#include <cstdint>

#include "core/position.h"

namespace tavik {

// ---- Game phase: fixed once per search by update_game_phase, read at every node.
enum GamePhase : int { OPENING = 0, MIDDLEGAME = 1, ENDGAME = 2 };
inline int game_phase = OPENING;

// ---- Pieces in hand. The partner talk raises and lowers these; captures and drops
// move hand_value by them.
inline constexpr int hand_piece_default[17] = {0, 100, -100, 210, -210, 0, 0, 250, -250,
                                               450, -450, 230, -230, 0, 0, 0, 0};
inline int hand_piece_value[17] = {0, 100, -100, 210, -210, 0, 0, 250, -250,
                                   450, -450, 230, -230, 0, 0, 0, 0};
void reset_hand_values();     // hand_piece_value from hand_piece_default

// ---- Entry points; the evaluations return centipawns for the side to move.
void update_game_phase();
int evaluate();
int eval_standard();
int eval_opening();
int eval_middlegame();
int eval_endgame();
// The strong style's evaluation of standard chess: the classic one with terms of its own.
int eval_standard_strong(int phase);
int eval_crazyhouse();
int eval_suicide();
int eval_losers();

// ---- Configuration read by the evaluation (tavik.rc; defaults when there is none).
inline int config_loaded = 0;        // 1 when tavik.rc was read
inline int ecache_size = 200000;     // entries of the ECache
inline float eval_scale = 1.0f;      // factor for the two configured tables below
inline int eval_hand_scaling = 1;    // crazyhouse: piece tables shrink with little in hand
inline int eval_king_patterns = 1;   // crazyhouse: fixed king-attack patterns
inline int eval_drop_safety = 0;     // crazyhouse: attacked king squares against the hand
// 1 while the strong search style evaluates: its terms apply only then. Choosing a style and
// starting a search set it through select_eval_style, which forgets cached scores on a change.
inline int eval_strong_terms = 0;
void select_eval_style(int strong);

// Tropism kinds, in the order of zh_distance_tropism's rows.
enum TropismKind : int { TROP_PAWN = 0, TROP_ROOK = 1, TROP_KNIGHT = 2, TROP_QUEEN = 3, TROP_BISHOP = 4 };
// Kinds of zh_square_tropism's tables.
enum SquareTropismKind : int { SQ_PAWN = 0, SQ_KNIGHT = 1, SQ_BISHOP = 2, SQ_ROOK = 3, SQ_QUEEN = 4 };

inline constexpr int KING_ATTACK_ROWS = 15;   // material in hand, in hundreds
inline constexpr int KING_ATTACK_COLS = 9;    // attacked squares next to the king

// Built-in values of the two configurable tables; the configured copies start from these.
// Tropism rows are in the file's order: pawn, bishop, knight, rook, queen; distances 1..7.
inline constexpr int default_config_tropism[5][7] = {
    {40, 20, 10, 3, 1, 1, 0},   // pawn
    {50, 25, 15, 5, 2, 2, 2},   // bishop
    {50, 70, 35, 10, 2, 1, 0},  // knight
    {50, 40, 15, 5, 1, 1, 0},   // rook
    {100, 60, 20, 5, 2, 0, 0},  // queen
};
inline constexpr int default_king_attack[KING_ATTACK_ROWS][KING_ATTACK_COLS] = {
    {-5, 5, 10, 15, 50, 80, 150, 150, 150},
    {-5, 15, 20, 25, 70, 150, 200, 200, 200},
    {-5, 15, 30, 30, 100, 200, 300, 300, 300},
    {-10, 20, 40, 40, 100, 200, 300, 300, 400},
    {-10, 30, 50, 80, 150, 300, 400, 400, 500},
    {-10, 35, 60, 100, 200, 250, 400, 400, 500},
    {-10, 40, 70, 110, 210, 300, 500, 500, 600},
    {-10, 45, 75, 125, 215, 300, 500, 600, 700},
    {-10, 60, 90, 130, 240, 350, 500, 600, 700},
    {-15, 60, 95, 145, 260, 350, 500, 600, 700},
    {-15, 60, 100, 150, 270, 350, 500, 600, 700},
    {-15, 60, 110, 160, 280, 400, 600, 700, 800},
    {-20, 70, 115, 165, 290, 400, 600, 700, 800},
    {-20, 80, 120, 170, 300, 450, 700, 800, 900},
    {-20, 80, 125, 175, 310, 450, 700, 800, 900},
};
// The rows as tavik.rc gave them, before scaling; read_config fills them (defaults first).
inline int config_tropism[5][7];
inline int config_king_attack[KING_ATTACK_ROWS][KING_ATTACK_COLS];

// ---- Working tables of the crazyhouse evaluation, filled by eval_tables_setup.
// Entries 0 and 8 are reached only for frame squares.
inline int zh_distance_tropism[5][9];
inline uint8_t zh_square_tropism[5][BOARD_SIZE][BOARD_SIZE];   // [kind][piece square][king square]
inline int king_attack_table[KING_ATTACK_ROWS][KING_ATTACK_COLS];
void eval_tables_setup();

// ---- Evaluation cache: one always-replaced slot per position key.
struct ECacheEntry {
    uint32_t key;        // position_key
    uint32_t hold_key;   // holding_key
    int32_t score;       // White's point of view
};
static_assert(sizeof(ECacheEntry) == 12);
// Until ecache_alloc runs, and while the cache is freed, one spare slot stands in for it,
// so that an evaluation never needs to test for a missing cache.
inline ECacheEntry ecache_spare[1] = {};
inline ECacheEntry* ECache = ecache_spare;   // ecache_slots entries
inline uint32_t ecache_slots = 1;
inline uint64_t ecache_slot_magic = key_slot_magic(1);
inline uint32_t ecache_slot() { return key_slot(position_key, ecache_slot_magic, ecache_slots); }
// Counted as long: a long analysis probes more than 2^31 times, and the statistics print %ld.
inline long ecache_probes = 0;
inline long ecache_hits = 0;
bool ecache_alloc();   // false (after its message) when the memory is not there
void ecache_free();
void ecache_clear();
void ecache_probe(int* score, int* found);
// Starts loading the cache slot of the position just reached; its evaluation will read it.
inline void ecache_prefetch() { __builtin_prefetch(&ECache[ecache_slot()]); }
void ecache_store(int score);

// ---- Piece-square tables (0 on the frame), indexed by square.
using SquareTable = std::array<int, BOARD_SIZE>;
extern const SquareTable std_white_pawn_table, std_black_pawn_table;
extern const SquareTable std_knight_table, std_bishop_table;
extern const SquareTable std_white_king_table, std_black_king_table, std_king_endgame_table;
extern const SquareTable zh_white_pawn_table, zh_black_pawn_table;
extern const SquareTable zh_white_knight_table, zh_black_knight_table, zh_bishop_table;
extern const SquareTable zh_white_rook_table, zh_black_rook_table;
extern const SquareTable zh_white_queen_table, zh_black_queen_table;
extern const SquareTable zh_white_king_table, zh_black_king_table;
extern const SquareTable suicide_table, losers_table;

// King tropism by distance; index 0 is met only when a piece stands on a stale king square.
inline constexpr int tropism_pawn[8] = {0, 15, 10, 7, 2, 0, 0, 0};
inline constexpr int tropism_rook[8] = {0, 10, 6, 4, 2, 0, 0, 0};
inline constexpr int tropism_knight[8] = {0, 14, 9, 6, 1, 0, 0, 0};
inline constexpr int tropism_queen[8] = {0, 16, 12, 7, 2, 0, 0, 0};
inline constexpr int tropism_bishop[8] = {0, 12, 7, 5, 0, 0, 0, 0};
inline constexpr int rank_reversal[10] = {0, 0, 8, 7, 6, 5, 4, 3, 2, 1};

// ---- Helpers the evaluations share.

// White's score as the side to move sees it.
inline int for_side_to_move(int white_score) { return white_on_move ? white_score : -white_score; }

// The last step of every evaluation: cache White's score and return it for the side to move.
inline int eval_result(int white_score) {
    ecache_store(white_score);
    return for_side_to_move(white_score);
}

// Pawns per file; files 0 and 9 are empty borders so that neighbour tests need no edge test.
struct PawnFiles {
    int white_count[10];
    int black_count[10];
    int white_lowest[10];    // lowest rank of a white pawn, 7 when the file has none
    int black_highest[10];   // highest rank of a black pawn, 2 when the file has none
};

// What the standard evaluation's walk over the pieces gathers for the strong terms, so that
// they need no walk of their own: a map of the board, and where the pieces of each kind
// other than the kings stand.
struct StrongWalk {
    // Per square: what a piece that attacks it needs to know.
    enum : uint8_t {
        WHITE_PAWN_GUARD = 1, BLACK_PAWN_GUARD = 2, WHITE_STANDS = 4, BLACK_STANDS = 8,
        WHITE_KING_ZONE = 16, BLACK_KING_ZONE = 32,   // next to the king, or his square
    };
    uint8_t map[BOARD_SIZE] = {};
    int squares[BB + 1][PIECE_LIST_SIZE];   // by piece code, where each piece stands; no kings
    int count[BB + 1] = {};
    StrongWalk() {
        mark_zone(white_king_square, WHITE_KING_ZONE);
        mark_zone(black_king_square, BLACK_KING_ZONE);
    }
    void mark_zone(int king, uint8_t bit) {
        if (!king) return;
        map[king] |= bit;
        for (int step : KING_STEPS) map[king + step] |= bit;
    }
    void note(int sq, int code) {
        map[sq] |= (code & 1) ? WHITE_STANDS : BLACK_STANDS;
        if (code == WK || code == BK) return;
        if (code == WP) {
            map[sq + 11] |= WHITE_PAWN_GUARD;
            map[sq + 13] |= WHITE_PAWN_GUARD;
        } else if (code == BP) {
            map[sq - 11] |= BLACK_PAWN_GUARD;
            map[sq - 13] |= BLACK_PAWN_GUARD;
        }
        squares[code][count[code]++] = sq;
    }
};
// The classic evaluation's stand-in, which gathers nothing.
struct NoWalk {
    void note(int, int) {}
};

// The strong style's terms of standard chess in `phase`, White's point of view.
int strong_standard_terms(int phase, const PawnFiles& pf, const StrongWalk& walk);

// The strong style's fitted corrections in normal chess: one weight per feature and phase, in
// the table of strong_normal_weights.cpp. Squares are seen from the piece's own side and folded
// onto files a-d (rank by rank, a1 b1 c1 d1 a2 ...); pawn squares start on the second rank.
enum StrongFitFeature : int {
    FIT_MATERIAL = 0,                       // pawn, knight, bishop, rook, queen
    FIT_PAWN_SQUARE = FIT_MATERIAL + 5,     // 24 squares, ranks 2 to 7
    FIT_OFFICER_SQUARE = FIT_PAWN_SQUARE + 24,   // 32 each: knight, bishop, rook, queen
    FIT_KING_SQUARE = FIT_OFFICER_SQUARE + 4 * 32,
    FIT_PASSED = FIT_KING_SQUARE + 32,      // a passed pawn by its own rank, 2 to 7
    FIT_PASSED_BLOCKED = FIT_PASSED + 6,    // a passed pawn with a piece in front of it
    FIT_ISOLATED, FIT_BACKWARD, FIT_DOUBLED, FIT_PHALANX, FIT_SUPPORTED,
    FIT_BISHOP_PAIR,
    FIT_SHIELD_NEAR, FIT_SHIELD_FAR,        // own pawns one and two ranks before the king's files
    FIT_KING_OPEN_FILES,                    // the king's files without a pawn of its own side
    FIT_TERMS
};
extern const int strong_normal_weights[3][FIT_TERMS];   // by phase
int strong_fitted_terms(int phase, const PawnFiles& pf, const StrongWalk& walk);
// The counts the weights multiply, White's minus Black's, for the fitting tool.
void strong_fitted_features(const PawnFiles& pf, const StrongWalk& walk, int* counts);
// The pawn files and walk the standard evaluation makes, over the position as it stands: for
// counting the features outside an evaluation.
void strong_walk_of_position(PawnFiles& pf, StrongWalk& walk);

inline void clear_pawn_files(PawnFiles& pf) {
    for (int x = 0; x < 10; ++x) {
        pf.white_count[x] = pf.black_count[x] = 0;
        pf.white_lowest[x] = 7;
        pf.black_highest[x] = 2;
    }
}

// Files the piece `code` on sq when it is a pawn; any other piece leaves the files as they are.
inline void file_pawn(PawnFiles& pf, int sq, int code) {
    if (code == WP) {
        int f = file_of[sq], r = rank_of[sq];
        if (pf.white_count[f]++ == 0 || r < pf.white_lowest[f]) pf.white_lowest[f] = r;
    } else if (code == BP) {
        int f = file_of[sq], r = rank_of[sq];
        if (pf.black_count[f]++ == 0 || r > pf.black_highest[f]) pf.black_highest[f] = r;
    }
}

inline void build_pawn_files(PawnFiles& pf) {
    clear_pawn_files(pf);
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        file_pawn(pf, sq, board[sq]);
    }
}

// The backward and isolated terms the suicide and losers evaluations share: White's pawn on
// file f, rank r, costs White; Black's costs Black. *isolated is set for the terms that follow.
inline int white_pawn_weakness(const int* wc, const int* wl, const int* bc, int f, int r, bool* isolated) {
    const bool backward = wl[f + 1] > r && wl[f - 1] > r;
    *isolated = backward && wc[f + 1] == 0 && wc[f - 1] == 0;
    int s = 0;
    if (backward) s -= 8;
    if (*isolated) s -= 12;
    if (bc[f] == 0) {
        if (backward) s -= 5;
        if (*isolated) s -= 8;
    }
    return s;
}
inline int black_pawn_weakness(const int* bc, const int* bh, const int* wc, int f, int r, bool* isolated) {
    const bool backward = bh[f + 1] < r && bh[f - 1] < r;
    *isolated = backward && bc[f + 1] == 0 && bc[f - 1] == 0;
    int s = 0;
    if (backward) s += 8;
    if (*isolated) s += 12;
    if (wc[f] == 0) {
        if (backward) s += 5;
        if (*isolated) s += 8;
    }
    return s;
}

// A d- or e-pawn that has not moved while a piece stands in front of it: -weight for White,
// +weight for Black. Standard chess and crazyhouse weigh it by phase and variant.
inline int blocked_centre(int weight) {
    constexpr int d3 = square_at(3, 2), e3 = square_at(4, 2), d6 = square_at(3, 5), e6 = square_at(4, 5);
    int s = 0;
    if (!move_count_at[D2] && board[d3] != EMPTY) s -= weight;
    if (!move_count_at[E2] && board[e3] != EMPTY) s -= weight;
    if (!move_count_at[D7] && board[d6] != EMPTY) s += weight;
    if (!move_count_at[E7] && board[e6] != EMPTY) s += weight;
    return s;
}

inline int king_distance(int a, int b) {
    int df = file_of[a] - file_of[b], dr = rank_of[a] - rank_of[b];
    if (df < 0) df = -df;
    if (dr < 0) dr = -dr;
    return df > dr ? df : dr;
}

// Empty squares met sliding from sq along each step until the first non-empty one.
inline int slide_count(int sq, const int* steps, int n) {
    int count = 0;
    for (int k = 0; k < n; ++k)
        for (int t = sq + steps[k]; board[t] == EMPTY; t += steps[k]) ++count;
    return count;
}
inline int diagonal_mobility(int sq) { return slide_count(sq, BISHOP_LINES, 4); }
inline int orthogonal_mobility(int sq) { return slide_count(sq, ROOK_LINES, 4); }
// Empty squares among single steps.
inline int step_count(int sq, const int* steps, int n) {
    int count = 0;
    for (int k = 0; k < n; ++k) count += board[sq + steps[k]] == EMPTY;
    return count;
}

}  // namespace tavik
