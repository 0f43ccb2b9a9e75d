// Piece-square tables of every evaluation, and the set-up of the tables the configuration scales.
#include <cmath>
#include <cstring>

#include "eval/eval.h"

namespace tavik {

namespace {

// Rows as printed: rank 8 first, files a..h.
using Grid = int[8][8];

// Grid rows run from rank 8 down while the rank index runs up from 0, so row 7 - rank undoes the
// printed order. For e4 the indices are file 4 and rank 3, which read g[4][4], or 12 in
// kStdWhitePawn.
constexpr SquareTable from_grid(const Grid& g) {
    // The braces zero the whole table, so an entry that square_at never yields reads as 0.
    SquareTable t{};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) t[square_at(file, rank)] = g[7 - rank][file];
    return t;
}

// The value at (f, r) is the given table's value at (f, 9 - r).
constexpr SquareTable mirrored(const SquareTable& white) {
    SquareTable t{};
    // Only ranks are flipped, never files, so the two wings keep their own values: the 14 that
    // kStdWhiteKing gives g1 lands on g8 for Black, not on b8.
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            t[square_at(file, rank)] = white[square_at(file, 7 - rank)];
    return t;
}

constexpr Grid kStdWhitePawn = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 10, 15, 20, 20, 15, 10, 5},
    {4, 8, 12, 16, 16, 12, 8, 4},
    {3, 6, 9, 14, 14, 9, 6, 3},
    {2, 4, 6, 12, 12, 6, 4, 2},
    {1, 2, 3, 10, 10, 3, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
// This grid reads the same from rank 1 up as from rank 8 down, as do kStdBishop, kStdKingEndgame
// and kZhBishop, and no black table is made from them. A change to one rank needs the same change
// on its opposite rank, or the two colours would be valued differently.
constexpr Grid kStdKnight = {
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 10, 10, 5, 0, -10},
    {-10, 0, 5, 5, 5, 5, 0, -10},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-20, -10, -10, -10, -10, -10, -10, -20},
};
constexpr Grid kStdBishop = {
    {-2, -2, -2, -2, -2, -2, -2, -2},
    {-2, 8, 5, 5, 5, 5, 8, -2},
    {-2, 3, 3, 5, 5, 3, 3, -2},
    {-2, 2, 5, 4, 4, 5, 2, -2},
    {-2, 2, 5, 4, 4, 5, 2, -2},
    {-2, 3, 3, 5, 5, 3, 3, -2},
    {-2, 8, 5, 5, 5, 5, 8, -2},
    {-2, -2, -2, -2, -2, -2, -2, -2},
};
// The cost grows with each step up the board: on the e file the values from rank 1 to rank 8 are
// 0, -6, -8, -13, -21, -34, -55 and -89. A king on g1 is worth 14 more than one on e1.
constexpr Grid kStdWhiteKing = {
    {-55, -55, -89, -89, -89, -89, -55, -55},
    {-34, -34, -55, -55, -55, -55, -34, -34},
    {-21, -21, -34, -34, -34, -34, -21, -21},
    {-13, -13, -21, -21, -21, -21, -13, -13},
    {-8, -8, -13, -13, -13, -13, -8, -8},
    {-5, -5, -8, -8, -8, -8, -5, -5},
    {-3, -5, -6, -6, -6, -6, -5, -3},
    {2, 14, 0, 0, 0, 9, 14, 2},
};
constexpr Grid kStdKingEndgame = {
    {-5, -3, -1, 0, 0, -1, -3, -5},
    {-3, 10, 10, 10, 10, 10, 10, -3},
    {-1, 10, 25, 25, 25, 25, 10, -1},
    {0, 10, 25, 30, 30, 25, 10, 0},
    {0, 10, 25, 30, 30, 25, 10, 0},
    {-1, 10, 25, 25, 25, 25, 10, -1},
    {-3, 10, 10, 10, 10, 10, 10, -3},
    {-5, -3, -1, 0, 0, -1, -3, -5},
};

// The second rank is weighted to keep the pawns by the king at home: f2 to f3 drops from 50 to 5,
// while e2 to e4 rises from 5 to 14. The wings differ, so the order of the files matters here.
constexpr Grid kZhWhitePawn = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {25, 30, 30, 35, 35, 35, 30, 25},
    {12, 18, 18, 27, 27, 18, 18, 18},
    {0, 0, 10, 20, 20, 10, 5, 5},
    {0, 0, 0, 14, 14, 0, 0, 0},
    {0, 0, 0, 7, 7, 5, 5, 0},
    {25, 25, 35, 5, 5, 50, 45, 30},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
// Not the white table mirrored: a7 is 25 for White, a2 is 30 for Black.
constexpr Grid kZhBlackPawn = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {25, 25, 35, 5, 5, 50, 45, 30},
    {0, 0, 0, 7, 7, 5, 5, 0},
    {0, 0, 0, 14, 14, 0, 0, 0},
    {0, 0, 10, 20, 20, 10, 5, 5},
    {12, 18, 18, 27, 27, 18, 18, 18},
    {30, 30, 30, 35, 35, 35, 30, 25},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
// A knight gains 50 by going from g1 (-35) to f3 (15), far more than the 10 or so between most
// neighbouring squares.
constexpr Grid kZhWhiteKnight = {
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {-10, 15, 25, 25, 25, 25, 15, -10},
    {-10, 15, 25, 35, 35, 35, 15, -10},
    {-10, 10, 25, 20, 25, 25, 10, -10},
    {-10, 0, 20, 20, 20, 20, 0, -10},
    {-10, 0, 15, 15, 15, 15, 0, -10},
    {-10, 0, 0, 3, 3, 0, 0, -10},
    {-20, -35, -10, -10, -10, -10, -35, -20},
};
constexpr Grid kZhBishop = {
    {-5, -5, -10, -5, -5, -10, -5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, 5, 6, 15, 15, 6, 5, -5},
    {-5, 3, 15, 10, 10, 15, 3, -5},
    {-5, 3, 15, 10, 10, 15, 3, -5},
    {-5, 5, 6, 15, 15, 6, 5, -5},
    {-5, 10, 5, 10, 10, 5, 10, -5},
    {-5, -5, -10, -5, -5, -10, -5, -5},
};
// Ranks 4 to 6 are negative throughout and ranks 7 and 8 are not, so a rook is drawn to stay home
// or go deep rather than stop halfway.
constexpr Grid kZhWhiteRook = {
    {10, 15, 20, 25, 25, 20, 15, 10},
    {0, 10, 15, 20, 20, 15, 10, 0},
    {-20, -20, -20, -20, -20, -20, -20, -20},
    {-20, -20, -20, -30, -30, -20, -20, -20},
    {-20, -20, -20, -20, -20, -20, -20, -20},
    {-15, -15, -15, -10, -10, -15, -15, -15},
    {0, 0, 0, 7, 10, 0, 0, 0},
    {2, 2, 2, 2, 2, 2, 2, 2},
};
constexpr Grid kZhWhiteQueen = {
    {5, 5, 5, 10, 10, 5, 5, 5},
    {0, 0, 3, 3, 3, 3, 3, 0},
    {-30, -30, -30, -30, -30, -30, -30, -30},
    {-60, -40, -40, -60, -60, -40, -40, -60},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-15, -15, -15, -10, -10, -15, -15, -15},
    {0, 0, 0, 7, 10, 5, 0, 0},
    {0, 0, 0, 5, 0, 0, 0, 0},
};
// Leaving the first rank is what costs: g1 to g2 falls from 7 to -200. The corners are poor as
// well, at -100, and from rank 6 up the value is a flat -500.
constexpr Grid kZhWhiteKing = {
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-500, -500, -500, -500, -500, -500, -500, -500},
    {-450, -450, -450, -450, -450, -450, -450, -450},
    {-400, -400, -400, -350, -350, -400, -400, -400},
    {-350, -300, -300, -250, -250, -300, -300, -350},
    {-250, -200, -150, -100, -100, -150, -200, -250},
    {-100, 7, 4, 0, 10, 4, 7, -100},
};

// eval_suicide reads this one table for both colours and for pawns as well as pieces, so it must
// stay the same when its ranks are flipped. Kings get half, by a right shift: 25 on d4 counts 12.
constexpr Grid kSuicide = {
    {-20, -10, -10, -10, -10, -10, -10, -20},
    {-10, 0, 3, 5, 5, 3, 0, -10},
    {-10, 2, 15, 15, 15, 15, 2, -10},
    {-10, 7, 15, 25, 25, 15, 7, -10},
    {-10, 7, 15, 25, 25, 15, 7, -10},
    {-10, 2, 15, 15, 15, 15, 2, -10},
    {-10, 0, 3, 5, 5, 3, 0, -10},
    {-20, -10, -10, -10, -10, -10, -10, -20},
};
constexpr Grid kLosers = {
    {-20, -15, -15, -15, -15, -15, -15, -20},
    {-15, 0, 3, 5, 5, 3, 0, -15},
    {-15, 0, 15, 15, 15, 15, 0, -15},
    {-15, 0, 15, 30, 30, 15, 0, -15},
    {-15, 0, 15, 30, 30, 15, 0, -15},
    {-15, 0, 15, 15, 15, 15, 0, -15},
    {-15, 0, 3, 5, 5, 3, 0, -15},
    {-20, -15, -15, -15, -15, -15, -15, -20},
};

// A configured value times the scale, truncated towards zero. Absurd scales are held to a
// range in which no evaluation sum can overflow or pass for a mate score.
int scaled(int v) {
    constexpr float kLimit = 100000.0f;
    float product = static_cast<float>(v) * eval_scale;
    // An infinite scale times a zero value is NaN. It fails both comparisons below, so without
    // this test it would reach the cast, where converting it to int is undefined.
    if (std::isnan(product)) return 0;
    // The limits also catch infinities, and must come before the cast, since a float outside the
    // range of int has no defined conversion.
    if (product > kLimit) return static_cast<int>(kLimit);
    if (product < -kLimit) return -static_cast<int>(kLimit);
    // The cast drops the fraction on either side of zero: at a scale of 0.5, 9 becomes 4 and -9
    // becomes -4.
    return static_cast<int>(product);
}

// Row of zh_distance_tropism for each of the file's rows (pawn, bishop, knight, rook, queen).
constexpr int kFileRowKind[5] = {TROP_PAWN, TROP_BISHOP, TROP_KNIGHT, TROP_ROOK, TROP_QUEEN};

// zh_distance_tropism row read by each zh_square_tropism table.
constexpr int kSquareKindSource[5] = {TROP_PAWN, TROP_KNIGHT, TROP_BISHOP, TROP_ROOK, TROP_QUEEN};

}  // namespace

// These square tables are built from constants alone, so neither the configuration nor eval_scale
// affects them.
const SquareTable std_white_pawn_table = from_grid(kStdWhitePawn);
const SquareTable std_black_pawn_table = mirrored(from_grid(kStdWhitePawn));
const SquareTable std_knight_table = from_grid(kStdKnight);
const SquareTable std_bishop_table = from_grid(kStdBishop);
const SquareTable std_white_king_table = from_grid(kStdWhiteKing);
const SquareTable std_black_king_table = mirrored(from_grid(kStdWhiteKing));
const SquareTable std_king_endgame_table = from_grid(kStdKingEndgame);

const SquareTable zh_white_pawn_table = from_grid(kZhWhitePawn);
// Black's pawns have a grid of their own, so an edit to kZhWhitePawn does not carry over, whereas
// the black knight, rook, queen and king tables follow White's.
const SquareTable zh_black_pawn_table = from_grid(kZhBlackPawn);
const SquareTable zh_white_knight_table = from_grid(kZhWhiteKnight);
const SquareTable zh_black_knight_table = mirrored(from_grid(kZhWhiteKnight));
const SquareTable zh_bishop_table = from_grid(kZhBishop);
const SquareTable zh_white_rook_table = from_grid(kZhWhiteRook);
const SquareTable zh_black_rook_table = mirrored(from_grid(kZhWhiteRook));
const SquareTable zh_white_queen_table = from_grid(kZhWhiteQueen);
const SquareTable zh_black_queen_table = mirrored(from_grid(kZhWhiteQueen));
const SquareTable zh_white_king_table = from_grid(kZhWhiteKing);
const SquareTable zh_black_king_table = mirrored(from_grid(kZhWhiteKing));

const SquareTable suicide_table = from_grid(kSuicide);
const SquareTable losers_table = from_grid(kLosers);

// Reads config_loaded, eval_scale and the configured values as they stand at the call, so it must
// run after the configuration is read, and again if they change.
void eval_tables_setup() {
    // Without a file the built-in tables stand unscaled.
    for (int row = 0; row < KING_ATTACK_ROWS; ++row)
        for (int n = 0; n < KING_ATTACK_COLS; ++n) {
            int v = config_loaded ? config_king_attack[row][n] : default_king_attack[row][n];
            king_attack_table[row][n] = config_loaded ? scaled(v) : v;
        }
    for (int row = 0; row < 5; ++row) {
        // The file lists the bishop before the knight, and kFileRowKind puts each row where its
        // piece belongs; taking row as the kind directly would swap the two.
        int* out = zh_distance_tropism[kFileRowKind[row]];
        // The file gives distances 1 to 7 only. Entries 0 and 8 get a fixed filler that is never
        // scaled.
        out[0] = out[8] = 9999;
        for (int d = 1; d <= 7; ++d) {
            // Column d - 1 holds distance d. With a file loaded and a scale of 1.5, a configured 7
            // gives 10.5 and is stored as 10.
            int v = config_loaded ? config_tropism[row][d - 1] : default_config_tropism[row][d - 1];
            out[d] = config_loaded ? scaled(v) : v;
        }
    }
    // Must follow the loop above, which fills the rows read here. Table 2 takes the bishop row,
    // which came from row 1 of the file.
    for (int kind = 0; kind < 5; ++kind) {
        const int* by_distance = zh_distance_tropism[kSquareKindSource[kind]];
        for (int a = 0; a < BOARD_SIZE; ++a)
            for (int b = 0; b < BOARD_SIZE; ++b)
                zh_square_tropism[kind][a][b] = static_cast<uint8_t>(by_distance[king_distance(a, b)]);
    }
}

}  // namespace tavik
