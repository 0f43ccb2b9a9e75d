// Position state, its setup operations and the position keys.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "core/position.h"
#include "eval/eval.h"

namespace tavik {

namespace {

// Signed values by code: FRAME, WP, BP, WN, BN, WK, BK, WR, BR, WQ, BQ, WB, BB, EMPTY.
constexpr int kNormalValues[17] = {0, 100, -100, 310, -310, 4000, -4000, 500, -500,
                                   900, -900, 325, -325, 0, 0, 0, 0};
constexpr int kCrazyhouseValues[17] = {0, 100, -100, 210, -210, 4000, -4000, 250, -250,
                                       450, -450, 230, -230, 0, 0, 0, 0};
constexpr int kSuicideValues[17] = {0, 15, -15, 150, -150, 500, -500, 150, -150,
                                    50, -50, 0, 0, 0, 0, 0, 0};
constexpr int kLosersValues[17] = {0, 80, -80, 320, -320, 1000, -1000, 350, -350,
                                   400, -400, 270, -270, 0, 0, 0, 0};

// MT19937 with the seeding of the 1998 reference code's companion (state[k] = 69069 *
// state[k-1]); the keys stored in books and learning files depend on this exact sequence.
constexpr int MT_N = 624, MT_M = 397;
uint32_t mt_state[MT_N];
int mt_next = MT_N;

void mt_reload() {
    auto mix = [](uint32_t u, uint32_t v) {
        return ((u & 0x80000000u) | (v & 0x7fffffffu)) >> 1 ^ ((v & 1u) ? 0x9908b0dfu : 0u);
    };
    for (int k = 0; k < MT_N; ++k)
        mt_state[k] = mt_state[(k + MT_M) % MT_N] ^ mix(mt_state[k], mt_state[(k + 1) % MT_N]);
    mt_next = 0;
}

int piece_code_for_letter(char c) {
    switch (c) {
        case 'P': return WP; case 'N': return WN; case 'B': return WB;
        case 'R': return WR; case 'Q': return WQ; case 'K': return WK;
        case 'p': return BP; case 'n': return BN; case 'b': return BB;
        case 'r': return BR; case 'q': return BQ; case 'k': return BK;
        default: return 0;
    }
}

bool ends_text(char c) { return c == '\0' || c == '\n'; }

// White's code of a hand letter of either case, or 0.
int hand_code_for_letter(char c) {
    switch (c) {
        case 'P': case 'p': return WP;
        case 'N': case 'n': return WN;
        case 'B': case 'b': return WB;
        case 'R': case 'r': return WR;
        case 'Q': case 'q': return WQ;
        default: return 0;
    }
}

// One more piece of `code` in `side`'s hand, up to the cap.
void add_hand_piece(int side, int code) {
    if (holdings[side][code] >= MAX_HAND_COUNT) return;
    holding_key ^= piece_keys[code][++holdings[side][code]];
}

// Hands given in brackets after a FEN placement, as GUIs send them for drop variants:
// upper case White's, lower case Black's. Returns the first character after the group.
const char* read_fen_hands(const char* p) {
    bool holdings_in_play = variant == CRAZYHOUSE || variant == BUGHOUSE;
    if (holdings_in_play) {
        std::memset(holdings, 0, sizeof(holdings));
        hand_value[0] = hand_value[1] = 0;
    }
    bool junk = false;
    for (++p; !ends_text(*p) && *p != ']' && *p != ' '; ++p) {
        int code = hand_code_for_letter(*p);
        if (*p == '-') continue;
        if (!code) junk = true;   // as for the holding command: junk ends the hands
        if (junk || !holdings_in_play) continue;
        int side = (*p >= 'a' && *p <= 'z') ? 1 : 0;
        if (holdings[side][code + side] < MAX_HAND_COUNT) ++holdings[side][code + side];
    }
    if (*p == ']') ++p;
    return p;
}

// The holding key and, in crazyhouse, the hand values of hands set wholesale.
void recompute_hand_state() {
    holding_key = HOLD_KEY_BASE;
    hand_value[0] = hand_value[1] = 0;
    for (int side = 0; side < 2; ++side)
        for (int code = WP; code <= BB; ++code)
            for (int n = 1; n <= holdings[side][code]; ++n) {
                holding_key ^= piece_keys[code][n];
                if (variant == CRAZYHOUSE) hand_value[side] += hand_piece_value[code];
            }
}

}  // namespace

void set_material_table(int for_variant) {
    const int* table = kNormalValues;
    if (for_variant == CRAZYHOUSE || for_variant == BUGHOUSE) table = kCrazyhouseValues;
    else if (for_variant == SUICIDE) table = kSuicideValues;
    else if (for_variant == LOSERS) table = kLosersValues;
    std::memcpy(material_value, table, sizeof(material_value));
}

void key_random_seed(uint32_t seed) {
    mt_state[0] = seed | 1u;
    for (int k = 1; k < MT_N; ++k) mt_state[k] = 69069u * mt_state[k - 1];
    mt_next = MT_N;
}

uint32_t key_random_next() {
    if (mt_next >= MT_N) mt_reload();
    uint32_t y = mt_state[mt_next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

void init_keys() {
    key_random_seed(31657);
    for (auto& row : piece_keys)
        for (auto& key : row) key = key_random_next();
    position_key = KEY_BASE;
}

void compute_keys() {
    position_key = KEY_BASE;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        int code = board[sq];
        if (code >= WP && code <= BB) position_key ^= piece_keys[code][sq];
    }
    holding_key = HOLD_KEY_BASE;
}

void rebuild_piece_list() {
    bool was_promoted[BOARD_SIZE] = {};
    for (int i = 1, seen = 0; i < PIECE_LIST_SIZE && seen < piece_count; ++i) {
        if (piece_square[i] == 0) continue;
        ++seen;
        if (promoted_flag[i]) was_promoted[piece_square[i]] = true;
    }
    std::memset(piece_square, 0, sizeof(piece_square));
    std::memset(promoted_flag, 0, sizeof(promoted_flag));
    piece_count = 0;
    material = 0;
    pieces_left_out = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        int code = board[sq];
        if (code >= WP && code <= BB && piece_count < PIECE_LIST_SIZE - 1) {
            int entry = ++piece_count;
            piece_square[entry] = sq;
            square_piece[sq] = entry;
            material += material_value[code];
            promoted_flag[entry] = was_promoted[sq] ? 1 : 0;
        } else {
            // No game puts more than 61 pieces on the board. A piece the list cannot hold
            // would never move and would unbalance every capture of it, so it goes.
            if (code >= WP && code <= BB) {
                board[sq] = EMPTY;
                ++pieces_left_out;
            }
            square_piece[sq] = 0;
        }
    }
}

namespace {
// An empty board with nothing in hand and no move history: the ground of both set-ups.
void clear_board_state() {
    for (int sq = 0; sq < BOARD_SIZE; ++sq) board[sq] = file_of[sq] ? EMPTY : FRAME;
    std::memset(move_count_at, 0, sizeof(move_count_at));
    std::memset(promoted_flag, 0, sizeof(promoted_flag));
    std::memset(holdings, 0, sizeof(holdings));
    ep_target = 0;
    material = 0;
    hand_value[0] = hand_value[1] = 0;
    halfmove_clock = 0;
    book_move_count = 0;
}
}  // namespace

void reset_position() {
    static constexpr int kBackRank[8] = {WR, WN, WB, WQ, WK, WB, WN, WR};
    clear_board_state();
    for (int f = 0; f < 8; ++f) {
        board[square_at(f, 0)] = kBackRank[f];
        board[square_at(f, 1)] = WP;
        board[square_at(f, 6)] = BP;
        board[square_at(f, 7)] = kBackRank[f] + 1;
    }
    white_on_move = 1;
    white_king_square = E1;
    black_king_square = E8;
    white_castled = black_castled = 0;
    captures_only = 0;
    ply = 0;
    rebuild_piece_list();
    game_result = RESULT_NONE;
    game_phase = OPENING;
    opening_plies = 0;
}

// Side to move, king squares and castled marks are left as they are.
void clear_position() {
    clear_board_state();
    piece_count = 0;
    rebuild_piece_list();
}

void set_from_fen(const char* text) {
    // The new position has no history: squares the last game moved through and pieces it
    // promoted would change its evaluation and what a capture puts in hand. The castling
    // squares stay as they are unless the castling field sets them.
    int castling_counts[6];
    static constexpr int kCastlingSquares[6] = {E1, H1, A1, E8, H8, A8};
    for (int i = 0; i < 6; ++i) castling_counts[i] = move_count_at[kCastlingSquares[i]];
    std::memset(move_count_at, 0, sizeof(move_count_at));
    for (int i = 0; i < 6; ++i) move_count_at[kCastlingSquares[i]] = castling_counts[i];
    std::memset(promoted_flag, 0, sizeof(promoted_flag));
    std::memset(board, 0, sizeof(board));
    white_castled = black_castled = 0;
    opening_plies = 50;
    const char* p = text;
    while (*p == ' ') ++p;

    // Placement: rank 8 down to rank 1; nothing outside a rank's own eight squares is written.
    int rank = 7, file = 0;
    bool hands_given = false;
    // A '~' after a piece marks it promoted: taken, it goes to hand as a pawn.
    bool marked_promoted[BOARD_SIZE] = {};
    int last_placed = 0;
    for (; !ends_text(*p) && *p != ' '; ++p) {
        char c = *p;
        if (c == '~') {
            const int code = last_placed ? board[last_placed] : EMPTY;
            if (last_placed && code != WP && code != BP && code != WK && code != BK) marked_promoted[last_placed] = true;
            last_placed = 0;
            continue;
        }
        last_placed = 0;
        if (c == '[') {
            p = read_fen_hands(p) - 1;
            hands_given = true;
        } else if (c >= '0' && c <= '9') {
            long run = 0;
            while (*p >= '0' && *p <= '9') {
                if (run < 100) run = run * 10 + (*p - '0');
                ++p;
            }
            --p;
            for (long k = 0; k < run && file < 8; ++k, ++file)
                if (rank >= 0) board[square_at(file, rank)] = EMPTY;
        } else if (c == '/') {
            --rank;
            file = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (file < 8 && rank >= 0) {
                int sq = square_at(file, rank);
                int code = piece_code_for_letter(c);
                if (code) board[sq] = code;
                if (code) last_placed = sq;
                if (code == WK) white_king_square = sq;
                if (code == BK) black_king_square = sq;
            }
            ++file;
        }
    }

    // Side to move.
    if (*p == ' ') {
        while (*p == ' ') ++p;
        if (!ends_text(*p)) {
            white_on_move = *p == 'w' ? 1 : 0;
            ++p;
            while (!ends_text(*p) && *p != ' ') ++p;
        }
    }

    // Castling: rights come only from the letters; anything else leaves the squares moved.
    if (*p == ' ') {
        while (*p == ' ') ++p;
        if (!ends_text(*p)) {
            for (int sq : kCastlingSquares) move_count_at[sq] = 1;
            for (; !ends_text(*p) && *p != ' '; ++p) {
                switch (*p) {
                    case 'K': move_count_at[E1] = move_count_at[H1] = 0; break;
                    case 'Q': move_count_at[E1] = move_count_at[A1] = 0; break;
                    case 'k': move_count_at[E8] = move_count_at[H8] = 0; break;
                    case 'q': move_count_at[E8] = move_count_at[A8] = 0; break;
                    default: break;
                }
            }
        }
    }

    // En passant.
    if (*p == ' ') {
        while (*p == ' ') ++p;
        if (*p == '-') {
            ep_target = 0;
        } else if (!ends_text(*p) && !ends_text(p[1])) {
            int sq = square_from_text(p[0], p[1]);
            ep_target = (sq >= 0 && sq < BOARD_SIZE && file_of[sq]) ? sq : 0;
        }
    }

    rebuild_piece_list();
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (marked_promoted[sq] && square_piece[sq]) promoted_flag[square_piece[sq]] = 1;
    compute_keys();
    if (hands_given && (variant == CRAZYHOUSE || variant == BUGHOUSE)) recompute_hand_state();
}

namespace {

// The next field of a FEN: skips the blanks before it; returns its length (0 at the end).
int next_field(const char*& p) {
    while (*p == ' ') ++p;
    int n = 0;
    while (!ends_text(p[n]) && p[n] != ' ') ++n;
    return n;
}

char fen_reason[96];

const char* placement_fault(const char* p, int length) {
    int rank = 0, file = 0;
    for (int i = 0; i < length; ++i) {
        const char c = p[i];
        if (c == '[') {
            if (rank != 7 || file != 8) return "hands in brackets before the eighth rank is complete";
            for (++i; i < length && p[i] != ']'; ++i)
                if (p[i] != '-' && !hand_code_for_letter(p[i])) {
                    std::snprintf(fen_reason, sizeof fen_reason, "'%c' is no piece a hand may hold", p[i]);
                    return fen_reason;
                }
            if (i >= length) return "hands without a closing ]";
            if (i + 1 < length) return "text after the hands";
            return nullptr;
        }
        if (c == '/') {
            if (rank == 7 && file == 8) {
                // A ninth rank lists the hands, as some interfaces write them.
                for (++i; i < length; ++i)
                    if (p[i] != '-' && !hand_code_for_letter(p[i])) return "a ninth rank that is not a list of hands";
                return nullptr;
            }
            if (file != 8) break;
            ++rank;
            file = 0;
        } else if (c >= '0' && c <= '9') {
            // One number, as set_from_fen reads it: 44 is forty-four squares, not eight.
            int run = 0;
            for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i)
                if (run <= 8) run = run * 10 + (p[i] - '0');
            --i;
            file += run;
        } else if (c == '~' && i > 0 && piece_code_for_letter(p[i - 1])) {
            continue;   // a promoted piece of the drop variants
        } else if (piece_code_for_letter(c)) {
            ++file;
        } else {
            std::snprintf(fen_reason, sizeof fen_reason, "'%c' is no piece letter", c);
            return fen_reason;
        }
        if (file > 8) break;
    }
    if (rank == 7 && file == 8) return nullptr;
    std::snprintf(fen_reason, sizeof fen_reason, "rank %d %s", 8 - rank,
                  file > 8 ? "holds more than eight squares" : file < 8 ? "holds fewer than eight squares"
                                                                    : "is not followed by the next one");
    return fen_reason;
}

}  // namespace

const char* fen_fault(const char* text) {
    const char* p = text;
    int n = next_field(p);
    if (n == 0) return "no position";
    if (const char* fault = placement_fault(p, n)) return fault;
    p += n;
    n = next_field(p);
    if (n != 1 || (*p != 'w' && *p != 'b')) return "no side to move, w or b";
    p += n;
    n = next_field(p);
    if (n == 0) return "no castling field";
    if (!(n == 1 && *p == '-'))
        for (int i = 0; i < n; ++i)
            if (!std::strchr("KQkq", p[i])) return "a castling field other than - or letters of KQkq";
    p += n;
    n = next_field(p);
    if (n == 0) return "no en-passant field";
    if (!(n == 1 && *p == '-') && !(n == 2 && p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8'))
        return "an en-passant field other than - or a square";
    return nullptr;
}

void parse_holdings(const char* text) {
    std::memset(holdings, 0, sizeof(holdings));
    holding_key = HOLD_KEY_BASE;
    hand_value[0] = hand_value[1] = 0;
    ecache_clear();   // cached scores were stored under the old hands
    const char* p = text;
    for (int side = 0; side < 2; ++side) {
        while (*p && *p != '[') ++p;
        if (!*p) return;
        for (++p; *p && *p != ']'; ++p) {
            int code = hand_code_for_letter(*p);
            if (!code) return;   // junk ends the whole parse, keeping what was read
            add_hand_piece(side, code + side);   // Black's code is one above White's
        }
        if (*p == ']') ++p;
    }
}

int edit_place_piece(int colour, char letter, char file_char, char rank_char) {
    int sq = square_from_text(file_char, rank_char);
    if (sq < FIRST_SQUARE || sq > LAST_SQUARE || !file_of[sq]) return sq;
    int code;
    switch (letter) {
        case 'p': code = WP; break;
        case 'n': code = WN; break;
        case 'b': code = WB; break;
        case 'r': code = WR; break;
        case 'q': code = WQ; break;
        case 'k': code = WK; break;
        case 'x': board[sq] = EMPTY; return sq;
        default: return sq;
    }
    if (colour == 1) ++code;
    board[sq] = code;
    if (code == WK) white_king_square = sq;
    if (code == BK) black_king_square = sq;
    return sq;
}

bool position_ok() {
    int seen = 0;
    for (int i = 1; i < PIECE_LIST_SIZE; ++i) {
        int sq = piece_square[i];
        if (sq == 0) continue;
        ++seen;
        if (sq < FIRST_SQUARE || sq > LAST_SQUARE || square_piece[sq] != i) return false;
        if (board[sq] < WP || board[sq] > BB) return false;
    }
    if (seen != piece_count) return false;
    uint32_t key = KEY_BASE;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        int code = board[sq];
        bool has_piece = code >= WP && code <= BB;
        if (has_piece != (square_piece[sq] != 0)) return false;
        if (has_piece) key ^= piece_keys[code][sq];
    }
    return key == position_key;
}

}  // namespace tavik
