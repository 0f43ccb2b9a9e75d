// The one position the whole engine works on, and the rules that change it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace tavik {

// ---- Piece codes: odd codes are White's, the colour test is the low bit.
enum PieceCode : int {
    FRAME = 0, WP = 1, BP = 2, WN = 3, BN = 4, WK = 5, BK = 6,
    WR = 7, BR = 8, WQ = 9, BQ = 10, WB = 11, BB = 12, EMPTY = 13,
};
inline constexpr char PIECE_LETTERS[] = "FPPNNKKRRQQBBE";

// ---- Variants.
enum Variant : int { CRAZYHOUSE = 0, BUGHOUSE = 1, NORMAL = 2, SUICIDE = 3, LOSERS = 4 };

// ---- Board geometry: 12x12 mailbox with a frame two squares wide.
inline constexpr int BOARD_SIZE = 144;
inline constexpr int FIRST_SQUARE = 26;   // a1
inline constexpr int LAST_SQUARE = 117;   // h8
constexpr int square_at(int file, int rank) { return 26 + file + 12 * rank; }  // both 0-based
constexpr int square_from_text(char file_char, char rank_char) {
    return file_char + 12 * rank_char - 659;
}
enum Square : int {
    A1 = 26, B1, C1, D1, E1, F1, G1, H1,
    A2 = 38, B2, C2, D2, E2, F2, G2, H2,
    A7 = 98, B7, C7, D7, E7, F7, G7, H7,
    A8 = 110, B8, C8, D8, E8, F8, G8, H8,
};

// Step tables in generation order; the attack tests walk the same lines.
inline constexpr int ROOK_LINES[4] = {-12, -1, 1, 12};
inline constexpr int BISHOP_LINES[4] = {-13, -11, 11, 13};
inline constexpr int KING_STEPS[8] = {-13, -12, -11, -1, 1, 11, 12, 13};   // queens too
inline constexpr int KNIGHT_JUMPS[8] = {-25, -23, -14, -10, 10, 14, 23, 25};

// Colour tests for codes 1..12 (EMPTY is odd and FRAME even, so test the range first).
constexpr bool is_piece(int code) { return code >= WP && code <= BB; }
constexpr bool is_white_piece(int code) { return is_piece(code) && (code & 1); }
constexpr bool is_black_piece(int code) { return is_piece(code) && !(code & 1); }
// 1<->2, 3<->4, 7<->8, 9<->10, 11<->12; kings, FRAME and EMPTY map to themselves.
constexpr int colour_swapped(int code) {
    if (!is_piece(code) || code == WK || code == BK) return code;
    return (code & 1) ? code + 1 : code - 1;
}

inline constexpr uint32_t KEY_BASE = 0xdeadbeef;
// A key's slot in a table of d entries, key % d, by two multiplications instead of a division
// (exact for every 32-bit key and d): magic is key_slot_magic(d), fixed when the table is made.
constexpr uint64_t key_slot_magic(uint32_t d) { return UINT64_C(0xFFFFFFFFFFFFFFFF) / d + 1; }
inline uint32_t key_slot(uint32_t key, uint64_t magic, uint32_t d) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(magic * key) * d) >> 64);
}
inline constexpr uint32_t HOLD_KEY_BASE = 0xc0ffee00;
inline constexpr int MAX_PLY = 300;          // per-ply tables and the undo stack
inline constexpr int GAME_RECORD_SIZE = 600; // half-moves the game record and key history hold
inline constexpr int PIECE_LIST_SIZE = 62;   // entries 1..61; 0 is never used
inline constexpr int MOVE_LIST_SIZE = 512;
// Pieces of one kind a hand may be given by the holding command or a FEN.
inline constexpr int MAX_HAND_COUNT = 80;

// ---- Shared records.
struct Move {
    int32_t from;      // 0 for a drop
    int32_t target;
    int32_t captured;  // code taken, EMPTY when none
    int32_t promoted;  // promotion piece, or the dropped piece
    int32_t castled;   // 0, or 1..4
    int32_t ep;        // 1 for an en-passant capture
};
constexpr bool is_null_move(const Move& m) { return m.from == 0 && m.target == 0; }

struct UndoRecord {
    int32_t captured_index;
    int32_t captured_promoted;
    int32_t saved_ep;
    int32_t saved_clock;
};

// ---- Fixed square tables (0 on frame squares).
namespace square_tables {
enum Kind { RANK, FILE_, A1H8, H1A8 };
constexpr std::array<int, BOARD_SIZE> make(Kind kind) {
    std::array<int, BOARD_SIZE> t{};
    for (int sq = 0; sq < BOARD_SIZE; ++sq) {
        int row = sq / 12, col = sq % 12;
        if (row < 2 || row > 9 || col < 2 || col > 9) continue;
        int f = col - 1, r = row - 1;   // 1..8
        switch (kind) {
            case RANK: t[sq] = r; break;
            case FILE_: t[sq] = f; break;
            case A1H8: t[sq] = f >= r ? f - r + 1 : 8 + r - f; break;
            case H1A8: t[sq] = f + r >= 9 ? f + r - 8 : 17 - (f + r); break;
        }
    }
    return t;
}
}  // namespace square_tables
inline constexpr std::array<int, BOARD_SIZE> rank_of = square_tables::make(square_tables::RANK);
inline constexpr std::array<int, BOARD_SIZE> file_of = square_tables::make(square_tables::FILE_);
// Two squares share a diagonal exactly when these ids are equal.
inline constexpr std::array<int, BOARD_SIZE> diag_a1h8_of = square_tables::make(square_tables::A1H8);
inline constexpr std::array<int, BOARD_SIZE> diag_h1a8_of = square_tables::make(square_tables::H1A8);

// ---- Position state.
inline int board[BOARD_SIZE];
inline int variant = NORMAL;
// Suicide chosen under another name: 1 giveaway (castling allowed), 2 antichess (no castling);
// under both a side without moves wins.
inline int giveaway_mode = 0;
inline constexpr int GIVEAWAY = 1;
inline constexpr int ANTICHESS = 2;
inline int material_value[17];        // signed value per code for the current variant

inline int piece_square[PIECE_LIST_SIZE];   // square of each entry, 0 = free
inline int square_piece[BOARD_SIZE];        // entry of the piece on a square, 0 = none
inline int promoted_flag[PIECE_LIST_SIZE];  // entry came from a promotion
inline int piece_count = 0;
inline int pieces_left_out = 0;             // pieces the last rebuild took off a board of more than 61

inline int white_on_move = 1;
inline int white_king_square = E1;
inline int black_king_square = E8;
inline int move_count_at[BOARD_SIZE];   // moves that started or ended on each square
inline int white_castled = 0;           // 0, 1 king-side, 2 queen-side
inline int black_castled = 0;           // 0, 3 king-side, 4 queen-side
inline int ep_target = 0;               // square a pawn skipped last move, or 0
inline int halfmove_clock = 0;
inline int ply = 0;                     // depth below the search root
inline int material = 0;                // running balance, hands included during a search
inline int captures_only = 0;           // generator input: captures only (suicide sets it itself)

inline UndoRecord undo_stack[MAX_PLY];
inline int holdings[2][16];             // pieces in hand by code; row 0 White, row 1 Black
inline int hand_value[2];               // running sum of hand_piece_value of each hand

inline uint32_t piece_keys[17][BOARD_SIZE];
inline uint32_t position_key = KEY_BASE;
inline uint32_t holding_key = HOLD_KEY_BASE;   // printed as "HoldHash"

// key_history[game_ply + ply] holds the key of the position at ply (index 1 = before half-move 1).
inline uint32_t key_history[GAME_RECORD_SIZE + MAX_PLY + 2];

// ---- Game state that the rules, evaluations and searches read; the main loop keeps it.
enum GameResult : int {
    RESULT_NONE = 0, RESULT_DRAW = 1, RESULT_BLACK_MATES = 2, RESULT_WHITE_MATES = 3,
    RESULT_FIFTY_MOVES = 4, RESULT_REPETITION = 5,
};
inline int game_result = RESULT_NONE;
inline int game_ply = 0;          // half-moves in the game record
inline int engine_white = 0;      // the engine thinks when white_on_move equals it
inline int root_side_black = 0;   // Black to move in the game position
inline char opening_line[256];    // first moves, 4 characters each: the text book's key
inline int opening_plies = 0;     // 40 or more stops appending; 50 keeps the books out

// ---- Material tables.
void set_material_table(int for_variant);   // copies the variant's table into material_value

// ---- Setup.
void init_keys();
void compute_keys();
void reset_position();
void clear_position();
void set_from_fen(const char* text);
// Why set_from_fen could not read the text as a whole position (placement of eight ranks of
// eight squares, side, castling, en passant; hands allowed), or nullptr when it can.
const char* fen_fault(const char* text);
void parse_holdings(const char* text);
int edit_place_piece(int colour, char letter, char file_char, char rank_char);
void rebuild_piece_list();                  // a board of more than 61 pieces loses the last ones
bool position_ok();   // piece list, keys and material agree with the board

// ---- Move generation. Callers read gen_count right after the call; the array holds
// MOVE_LIST_SIZE Moves and is filled in a fixed order that later ordering ties depend on.
inline Move* move_list_out = nullptr;
inline int gen_count = 0;
inline int king_capture_found = 0;   // outside suicide: the side to move could take a king
inline int capture_found = 0;        // suicide: a capture was written
inline int gen_from = 0;
void generate_moves(Move* moves);
// Suicide, where only the captures or the existence of a move matter: with a capture, the list,
// gen_count and the flags are generate_moves'; without one no list is written and gen_count is
// 1 when the side to move has a move at all, 0 when it has none.
void generate_suicide_captures(Move* moves);
// 1 when generate_moves would write a move that takes nothing (drops aside), else 0.
int side_has_quiet_move();
// Crazyhouse: the side to move, checked only by the piece on `checker` next to its king or a
// knight's jump away (a drop's check, which nothing can block), can only move its king or take
// the checker. Writes those moves of generate_moves' list in its order and returns their number.
int generate_contact_check_replies(Move* moves, int checker);
// Crazyhouse and bughouse, the side to move in check: the moves of generate_moves' list that may answer it, in its
// order (with two checkers king moves only; with one also its capture, en passant and the
// squares between it and the king); returns their number, or -1 when not in check.
int generate_check_replies(Move* moves);

// ---- Make and unmake. Each make is paired with the unmake of the same Move; ply stays
// below MAX_PLY. Crazyhouse and bughouse captures read hand_piece_value (eval/eval.h).
void make_move(Move* moves, int index);
void unmake_move(Move* moves, int index);

// ---- Attacks, legality, repetition, perft.
inline long perft_count = 0;
int square_attacked(int sq, int by_white);
int square_attacked_by_pieces(int sq, int by_white);
int count_attackers(int sq, int by_white);
// The same count, stopped once it reaches `most`: the smaller of the two.
int count_attackers_up_to(int sq, int by_white, int most);
int side_in_check();
// Every square each side attacks, frame squares included, for code that asks about many squares
// of one position: attacked(sq, by_white) answers as square_attacked(sq, by_white) would.
struct AttackMap {
    uint8_t sides[BOARD_SIZE];   // bit 0 White attacks the square, bit 1 Black
    bool attacked(int sq, int by_white) const { return (sides[sq] >> (by_white ? 0 : 1)) & 1; }
};
inline constexpr uint8_t attack_bit(int white) { return white ? 1 : 2; }
// Mark what a piece on sq attacks along `lines` (each walked up to the first square that is not
// empty, attacked too) or with its eight steps or jumps; each returns the empty squares among
// them, the mobility the evaluations count.
inline int mark_lines(AttackMap& map, uint8_t bit, int sq, const int* lines, int line_count) {
    int empty = 0;
    for (int k = 0; k < line_count; ++k) {
        const int d = lines[k];
        int t = sq + d;
        for (; board[t] == EMPTY; t += d, ++empty) map.sides[t] |= bit;
        map.sides[t] |= bit;
    }
    return empty;
}
inline int mark_steps(AttackMap& map, uint8_t bit, int sq, const int* steps) {
    int empty = 0;
    for (int k = 0; k < 8; ++k) {
        map.sides[sq + steps[k]] |= bit;
        empty += board[sq + steps[k]] == EMPTY;
    }
    return empty;
}
inline void mark_pawn(AttackMap& map, int sq, int white) {
    map.sides[sq + (white ? 11 : -11)] |= attack_bit(white);
    map.sides[sq + (white ? 13 : -13)] |= attack_bit(white);
}
void build_attack_map(AttackMap* map);
// Right after make_move: the mover's king is safe. Pass 1 for was_in_check to force the
// full attack test of the king (the notation and the user-move parser do).
int move_was_legal(Move* moves, int index, int was_in_check);
int move_gives_check(Move* moves, int index);
// The legal moves among the first `count` of a list generated for the side to move, and the
// index of the first of them (-1 when none is); only the moves that need it are made.
int count_legal_moves(Move* moves, int count, int in_check);
int first_legal_move(Move* moves, int count, int in_check);
int is_draw_by_repetition();
void perft(int depth);   // adds the legal paths of length depth to perft_count

// ---- The end of a game without a legal move, in suicide and losers (giveaway included).
int side_piece_count(int white);     // pieces on the board of one side
// For the side to move when it has no legal move: 1 it has won, 0 drawn, -1 lost. Suicide
// counts the pieces (fewer wins); giveaway and losers let the side that cannot move win.
int no_move_outcome();
int no_move_result();                // the same as a game result
int side_to_move_can_move();         // some legal move exists
// The result the position on the board already stands at in suicide and losers (the side to
// move without a legal move; in losers a side down to its bare king), else RESULT_NONE.
int board_result();

// ---- Notation and display. Buffers hold at least 8 characters (exd8=Q+ and its zero).
void move_to_coord(char* buffer, const Move& m);
// m must be a move of the side to move; the position is left as it was ("illg" when m
// leaves the mover's king attacked).
void move_to_san(char* buffer, const Move& m);
int looks_like_move(const char* text);   // text begins like e2e4 or P@e4
// The legal Move whose coordinate text equals the whole of text, letter case ignored.
int parse_user_move(const char* text, Move* out);
void show_board(FILE* stream, int white_view);

// The key generator, exposed so that its figures can be checked.
void key_random_seed(uint32_t seed);
uint32_t key_random_next();

}  // namespace tavik
