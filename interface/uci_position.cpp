// UCI positions: startpos or a FEN, then the moves played from it. Drop variants give the
// hands in brackets after the board or as a ninth rank, and mark promoted pieces with "~". A
// position or move that cannot be read is reported, and the last good position stays.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {

char last_good[UCI_LINE_SIZE] = "startpos";
char problem[160];

bool fail(const char* format, const char* detail = "", int number = 0) {
    std::snprintf(problem, sizeof problem, format, detail, number);
    return false;
}

bool is_piece_letter(char c) { return c && std::strchr("pnbrqkPNBRQK", c); }
bool is_hand_letter(char c) { return c && std::strchr("pnbrqPNBRQ-", c); }

struct FenText {
    char placement[128];     // the board in the form set_from_fen reads, hands in brackets
    int promoted[64];        // squares of pieces marked "~"
    int promoted_count = 0;
    bool white = true;
    const char* castling = "-";
    const char* en_passant = "-";
    long halfmove = 0;
};

// Reads the hands of a bracket group or a ninth rank into `hands`.
bool read_hands(const char*& p, const char* end, char* hands, size_t size) {
    size_t n = std::strlen(hands);
    for (; p < end && *p != ']' && *p != '/'; ++p) {
        if (!is_hand_letter(*p)) return fail("a hand holds only the letters P N B R Q: %s", p);
        if (*p != '-' && n + 1 < size) hands[n++] = *p;
    }
    hands[n] = '\0';
    return true;
}

// The placement: eight ranks of eight squares, then hands in brackets or a ninth rank.
bool read_placement(const char* text, FenText* f) {
    char board_part[96] = "", hands[96] = "";
    bool hands_given = false;
    size_t out = 0;
    int rank = 7, file = 0;
    const char* end = text + std::strlen(text);
    for (const char* p = text; p < end; ++p) {
        const char c = *p;
        if (c == '[') {
            if (rank != 0 || file != 8) return fail("the hands in brackets must follow the eighth rank%s");
            ++p;
            if (!read_hands(p, end, hands, sizeof hands)) return false;
            if (p >= end || *p != ']') return fail("the hands lack their closing bracket%s");
            hands_given = true;
            if (p + 1 != end) return fail("text follows the hands: %s", p + 1);
            break;
        }
        if (c == '/') {
            if (file != 8) return fail("a rank of the board has not 8 squares%s");
            if (rank == 0) {
                // A ninth rank holds the hands.
                ++p;
                if (!read_hands(p, end, hands, sizeof hands)) return false;
                if (p != end) return fail("more than nine ranks%s");
                hands_given = true;
                break;
            }
            --rank;
            file = 0;
            board_part[out++] = c;
            continue;
        }
        if (c == '0') return fail("\"0\" is no count of squares%s");
        if (c >= '1' && c <= '9') {
            file += c - '0';
            if (file > 8) return fail("a rank of more than 8 squares%s");
            board_part[out++] = c;
            continue;
        }
        if (c == '~') {
            if (out == 0 || !is_piece_letter(board_part[out - 1])) return fail("\"~\" follows no piece%s");
            if (f->promoted_count < 64) f->promoted[f->promoted_count++] = square_at(file - 1, rank);
            continue;
        }
        if (!is_piece_letter(c)) return fail("\"%.1s\" is no piece letter", p);
        if (++file > 8) return fail("a rank of more than 8 squares%s");
        board_part[out++] = c;
        if (out + 2 >= sizeof board_part) return fail("the board is too long%s");
    }
    board_part[out] = '\0';
    if (rank != 0 || file != 8) return fail("the board needs 8 ranks of 8 squares%s");
    std::snprintf(f->placement, sizeof f->placement, "%s%s%s%s", board_part, hands_given ? "[" : "", hands,
                  hands_given ? "]" : "");
    return true;
}

// The fields after the board are checked as setboard checks them; UCI adds that an en-passant
// square lies where the side to move could take, and reads the halfmove clock.
bool read_fen(char* text, FenText* f) {
    char* save = nullptr;
    char* field[6] = {};
    int count = 0;
    for (char* w = strtok_r(text, " \t", &save); w && count < 6; w = strtok_r(nullptr, " \t", &save))
        field[count++] = w;
    if (count == 0) return fail("no position%s");
    if (!read_placement(field[0], f)) return false;
    char normal[256];
    std::snprintf(normal, sizeof normal, "%s %s %s %s", f->placement, count > 1 ? field[1] : "", count > 2 ? field[2] : "",
                  count > 3 ? field[3] : "");
    if (const char* fault = fen_fault(normal)) return fail("%s", fault);
    f->white = field[1][0] == 'w';
    f->castling = field[2];
    f->en_passant = field[3];
    const char* e = f->en_passant;
    if (std::strcmp(e, "-") && e[1] != (f->white ? '6' : '3'))
        return fail("the en-passant square %s is none the side to move could take on", e);
    if (count > 4) {
        char* end = nullptr;
        f->halfmove = std::strtol(field[4], &end, 10);
        if (end == field[4] || *end || f->halfmove < 0 || f->halfmove > 1000)
            return fail("the halfmove clock %s is no count of moves", field[4]);
    }
    return true;
}

bool kings_may_be_taken() { return variant == SUICIDE; }

bool castling_right_stands(char right) {
    switch (right) {
        case 'K': return board[E1] == WK && board[H1] == WR;
        case 'Q': return board[E1] == WK && board[A1] == WR;
        case 'k': return board[E8] == BK && board[H8] == BR;
        case 'q': return board[E8] == BK && board[A8] == BR;
        default: return true;
    }
}

// What the board itself must satisfy once it is set up.
bool board_is_playable(const FenText& f) {
    if (pieces_left_out > 0) return fail("more pieces than a board can hold%s");
    int kings[2] = {0, 0};
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        const int code = board[sq];
        if ((code == WP || code == BP) && (rank_of[sq] == 1 || rank_of[sq] == 8)) return fail("a pawn stands on the first or last rank%s");
        if (code == WK) ++kings[0];
        if (code == BK) ++kings[1];
    }
    for (const char* c = f.castling; *c; ++c)
        if (!castling_right_stands(*c)) return fail("castling right %.1s without its king and rook at home", c);
    if (kings_may_be_taken()) return true;
    if (kings[0] != 1 || kings[1] != 1) return fail("each side needs one king%s");
    white_on_move = !white_on_move;
    const int exposed = side_in_check();
    white_on_move = !white_on_move;
    if (exposed) return fail("the side not to move is in check%s");
    return true;
}

bool set_up_fen(char* text) {
    FenText f;
    if (!read_fen(text, &f)) return false;
    std::memset(holdings, 0, sizeof(holdings));
    std::memset(promoted_flag, 0, sizeof(promoted_flag));
    std::memset(move_count_at, 0, sizeof(move_count_at));
    hand_value[0] = hand_value[1] = 0;
    char fen[192];
    std::snprintf(fen, sizeof fen, "%s %c %s %s", f.placement, f.white ? 'w' : 'b', f.castling, f.en_passant);
    set_from_fen(fen);
    if (!board_is_playable(f)) return false;
    for (int k = 0; k < f.promoted_count; ++k)
        if (square_piece[f.promoted[k]]) promoted_flag[square_piece[f.promoted[k]]] = 1;
    // An en-passant square no pawn has just crossed would give a capture of nothing.
    if (ep_target) {
        const int pawn = f.white ? ep_target - 12 : ep_target + 12;
        if (board[pawn] != (f.white ? BP : WP)) ep_target = 0;
    }
    halfmove_clock = static_cast<int>(f.halfmove);
    return true;
}

// Sets up `args` (startpos or fen ..., then moves ...); false with `problem` set when it
// cannot be read. The board may then hold anything: the caller sets up a good one again.
bool set_up(const char* args) {
    static char text[UCI_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s", args);
    // The moves start at the word moves; the position is the text before it.
    char* moves = std::strstr(text, "moves");
    if (moves && (moves == text || moves[-1] == ' ') && (moves[5] == ' ' || moves[5] == '\0')) {
        *moves = '\0';
        moves += 5;
    } else {
        moves = nullptr;
    }
    char* p = text;
    while (*p == ' ') ++p;
    game_result = RESULT_NONE;
    ply = 0;
    if (!std::strncmp(p, "startpos", 8) && (p[8] == '\0' || p[8] == ' ')) {
        reset_position();
        compute_keys();
    } else if (!std::strncmp(p, "fen", 3) && (p[3] == ' ' || p[3] == '\0')) {
        if (!set_up_fen(p + 3)) return false;
    } else {
        return fail("position needs startpos or fen, not \"%.40s\"", p);
    }
    reset_game_record();
    if (moves) {
        char* save = nullptr;
        int number = 0;
        for (char* w = strtok_r(moves, " \t", &save); w; w = strtok_r(nullptr, " \t", &save)) {
            ++number;
            Move m;
            if (!parse_user_move(w, &m)) return fail("move %s (number %d) is not legal there", w, number);
            if (!record_game_move(m)) return fail("the game is longer than the record holds%s");
            rebuild_piece_list();
            char coord[8];
            move_to_coord(coord, m);
            append_opening_line(coord);
        }
    }
    root_side_black = !white_on_move;
    engine_white = white_on_move;
    if (!uci_own_book) opening_plies = 50;
    return true;
}

}  // namespace

void uci_position(const char* args) {
    if (set_up(args)) {
        std::snprintf(last_good, sizeof last_good, "%s", args);
        return;
    }
    std::printf("Position refused, %s; the position stays as it was\n", problem);
    if (!set_up(last_good)) {
        std::snprintf(last_good, sizeof last_good, "startpos");
        set_up(last_good);
    }
}

}  // namespace tavik
