// Position state and setup: keys, piece list, FEN and holdings text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

using namespace tavik;

namespace {

// Exercises the position globals as they are filled from the starting array, from FEN text, from
// the holding command and by placing single pieces, and then fen_fault, which tells why a FEN
// cannot be read. The globals outlive each test, so the fixture puts back the normal variant, its
// material table, the starting position and the keys, with the key table made before compute_keys
// needs it. Tests of other variants set variant before set_from_fen, because it decides whether
// hands in brackets are taken. Games are played through play_moves, which works on the same
// globals.
class PositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_keys();
        variant = NORMAL;
        set_material_table(NORMAL);
        reset_position();
        compute_keys();
    }
};

TEST(KeyGenerator, FirstDrawsMatchTheReferenceSequence) {
    key_random_seed(31657);
    EXPECT_EQ(key_random_next(), 0xa192744bu);
    EXPECT_EQ(key_random_next(), 0xb2dc090fu);
    EXPECT_EQ(key_random_next(), 0x73fc1cc2u);
}

// Cells far into the table are compared as well as the first, because a change in the order of
// filling would move them even if the generator still drew the same numbers.
TEST_F(PositionTest, KeyTableHoldsTheKnownFigures) {
    EXPECT_EQ(piece_keys[0][0], 0xa192744bu);
    EXPECT_EQ(piece_keys[WP][A1], 0xbb6a69c5u);
    EXPECT_EQ(piece_keys[WK][E1], 0x5d6e384cu);
}

// Each piece enters the key by xor with its table entry, so with no pieces the base is all that
// remains.
TEST_F(PositionTest, EmptyBoardHasTheBaseKey) {
    clear_position();
    compute_keys();
    EXPECT_EQ(position_key, 0xdeadbeefu);
    EXPECT_EQ(piece_count, 0);
}

// The list starts at entry 1 and is closed by a 0, here at entry 33. Entry 0 stays out of use, so
// that 0 in square_piece can mean that no listed piece stands there. Material is 0 because Black's
// values are negative and cancel White's.
TEST_F(PositionTest, InitialPositionListsPiecesInSquareOrder) {
    EXPECT_EQ(piece_count, 32);
    EXPECT_EQ(material, 0);
    EXPECT_EQ(holding_key, 0xc0ffee00u);
    int previous = 0;
    for (int i = 1; i <= 32; ++i) {
        EXPECT_GT(piece_square[i], previous) << "entry " << i;
        previous = piece_square[i];
    }
    EXPECT_EQ(piece_square[1], A1);
    EXPECT_EQ(piece_square[32], H8);
    EXPECT_EQ(piece_square[33], 0);
    EXPECT_TRUE(position_ok());
    EXPECT_EQ(white_king_square, E1);
    EXPECT_EQ(black_king_square, E8);
}

TEST_F(PositionTest, SquareTablesFollowTheGeometry) {
    // Both diagonal tables give 1 to the long diagonal they are named after and larger numbers
    // away from it. On the a1h8 table e1 is 5 - 1 + 1 = 5; on the h1a8 table it is 17 - (5 + 1) =
    // 11.
    struct Case { int sq, file, rank, a1h8, h1a8; };
    const Case cases[] = {
        {A1, 1, 1, 1, 15}, {H1, 8, 1, 8, 1}, {A8, 1, 8, 15, 1}, {H8, 8, 8, 1, 8},
        {E1, 5, 1, 5, 11}, {square_from_text('d', '4'), 4, 4, 1, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_of[c.sq], c.file) << c.sq;
        EXPECT_EQ(rank_of[c.sq], c.rank) << c.sq;
        EXPECT_EQ(diag_a1h8_of[c.sq], c.a1h8) << c.sq;
        EXPECT_EQ(diag_h1a8_of[c.sq], c.h1a8) << c.sq;
    }
    // File and rank 0 mark the frame, and the loops over the whole board below rely on that to
    // tell frame from playing squares. Square 25 is the one just left of a1.
    EXPECT_EQ(file_of[0], 0);
    EXPECT_EQ(rank_of[25], 0);
    EXPECT_EQ(square_from_text('a', '1'), 26);
    // Ranks are twelve squares apart, so h8 is 26 + 7 * 12 + 7 = 117.
    EXPECT_EQ(square_from_text('h', '8'), 117);
}

TEST_F(PositionTest, MaterialTablesPerVariant) {
    struct Case { int variant, pawn, knight, king, rook, queen, bishop; };
    const Case cases[] = {
        {NORMAL, 100, 310, 4000, 500, 900, 325},
        {CRAZYHOUSE, 100, 210, 4000, 250, 450, 230},
        {BUGHOUSE, 100, 210, 4000, 250, 450, 230},
        {SUICIDE, 15, 150, 500, 150, 50, 0},
        {LOSERS, 80, 320, 1000, 350, 400, 270},
    };
    for (const auto& c : cases) {
        set_material_table(c.variant);
        const int white[] = {WP, WN, WK, WR, WQ, WB};
        const int values[] = {c.pawn, c.knight, c.king, c.rook, c.queen, c.bishop};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(material_value[white[k]], values[k]) << c.variant;
            // A black piece has the code after its white twin and the negated value, which lets
            // material be a plain sum over the board.
            EXPECT_EQ(material_value[white[k] + 1], -values[k]) << c.variant;
        }
        EXPECT_EQ(material_value[EMPTY], 0);
        EXPECT_EQ(material_value[FRAME], 0);
    }
}

TEST_F(PositionTest, FenSetsPlacementSideAndKeys) {
    set_from_fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    EXPECT_EQ(piece_count, 3);
    EXPECT_EQ(white_on_move, 0);
    // The two kings cancel, which leaves the pawn's 100.
    EXPECT_EQ(material, 100);
    EXPECT_EQ(board[E2], WP);
    EXPECT_EQ(board[E1], WK);
    EXPECT_EQ(black_king_square, E8);
    // The side to move is not part of this key: Black is on move, yet only the base and the three
    // pieces go in.
    EXPECT_EQ(position_key, KEY_BASE ^ piece_keys[WP][E2] ^ piece_keys[WK][E1] ^ piece_keys[BK][E8]);
    EXPECT_EQ(opening_plies, 50);
    EXPECT_TRUE(position_ok());
}

// Castling rights are kept as move counts, and a right stands while both the king's and the rook's
// squares count 0. For "Kq" the counts of e1, h1, e8 and a8 are 0, while those of a1 and h8 are
// not.
TEST_F(PositionTest, FenCastlingField) {
    struct Case { const char* field; bool wk, wq, bk, bq; };
    const Case cases[] = {
        {"KQkq", true, true, true, true},
        {"Kq", true, false, false, true},
        {"-", false, false, false, false},
        {"Qk", false, true, true, false},
    };
    for (const auto& c : cases) {
        char fen[128];
        std::snprintf(fen, sizeof fen, "r3k2r/8/8/8/8/8/8/R3K2R w %s - 0 1", c.field);
        set_from_fen(fen);
        EXPECT_EQ(move_count_at[E1] == 0 && move_count_at[H1] == 0, c.wk) << c.field;
        EXPECT_EQ(move_count_at[E1] == 0 && move_count_at[A1] == 0, c.wq) << c.field;
        EXPECT_EQ(move_count_at[E8] == 0 && move_count_at[H8] == 0, c.bk) << c.field;
        EXPECT_EQ(move_count_at[E8] == 0 && move_count_at[A8] == 0, c.bq) << c.field;
    }
}

TEST_F(PositionTest, FenEnPassantAndClocks) {
    halfmove_clock = 7;
    set_from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 37 1");
    // The target is the square the pawn passed over: e3 is 26 + 2 * 12 + 4 = 54.
    EXPECT_EQ(ep_target, 54);
    // The 37 in the text is not taken over; the clock stays as it was before the call.
    EXPECT_EQ(halfmove_clock, 7);
    set_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(ep_target, 0);
}

// Only the fields present are written. A caller that passes a short text keeps the old castling
// counts and en-passant square, and must reset them first if they are not wanted.
TEST_F(PositionTest, FenMissingFieldsKeepPreviousValues) {
    ep_target = 54;
    move_count_at[A1] = 3;
    set_from_fen("4k3/8/8/8/8/8/8/4K3 w");
    EXPECT_EQ(ep_target, 54);
    EXPECT_EQ(move_count_at[A1], 3);
    EXPECT_EQ(white_on_move, 1);
}

TEST_F(PositionTest, FenStopsAtNewline) {
    set_from_fen("4k3/8/8/8/8/8/8/4K3 b\nKQkq e3");
    EXPECT_EQ(white_on_move, 0);
    EXPECT_EQ(move_count_at[E1], 0);  // the castling field after the newline is not read
    EXPECT_EQ(ep_target, 0);
}

// The texts run one after another without a reset, so each also meets whatever the one before it
// left behind. Besides the frame, the piece list and key must still agree with the board, and the
// en-passant target must be 0 or a real square, even for "zz".
TEST_F(PositionTest, BadFenNeverWritesOutsideItsRank) {
    // Overlong ranks, huge digit runs, unknown letters and too many ranks.
    const char* fens[] = {
        "rnbqkbnrrnbqkbnr/pppppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRQQQQ w KQkq - 0 1",
        "99999999999999999999k/8/8/8/8/8/8/K7 w - - 0 1",
        "xyz/8/8/8/8/8/8/8/8/8/8/8/KQ w",
        "////////////////////////////k",
        "",
        "       ",
        "4k3/8/8/8/8/8/8/4K3 w - zz",
    };
    for (const char* fen : fens) {
        set_from_fen(fen);
        for (int sq = 0; sq < BOARD_SIZE; ++sq) {
            if (!file_of[sq]) {
                EXPECT_EQ(board[sq], FRAME) << fen << " square " << sq;
            }
        }
        EXPECT_TRUE(position_ok()) << fen;
        EXPECT_TRUE(ep_target == 0 || file_of[ep_target]) << fen;
    }
    set_from_fen("8/8/8/8/8/8/8/RNBQKBNRQQQQ w - - 0 1");
    EXPECT_EQ(board[H1], WR);
    EXPECT_EQ(board[A2], EMPTY);  // the extra queens of rank 1 spill nowhere
}

// An unknown letter still uses up its file, which is why the king lands on e1 and not d1. Such a
// text can be caught beforehand with fen_fault.
TEST_F(PositionTest, UnknownLettersLeaveSquaresOffBoard) {
    set_from_fen("4k3/8/8/8/8/8/8/3xK3 w - - 0 1");
    EXPECT_EQ(board[D1], FRAME);
    EXPECT_EQ(board[E1], WK);
}

TEST_F(PositionTest, HoldingsTextSetsBothHands) {
    parse_holdings("holding [PPN] [q]");
    EXPECT_EQ(holdings[0][WP], 2);
    EXPECT_EQ(holdings[0][WN], 1);
    EXPECT_EQ(holdings[1][BQ], 1);
    // Each further copy of a piece has its own key entry, numbered by the count. Two pawns
    // therefore add entries 1 and 2, where using one entry twice would cancel out under xor.
    EXPECT_EQ(holding_key, HOLD_KEY_BASE ^ piece_keys[WP][1] ^ piece_keys[WP][2] ^
                               piece_keys[WN][1] ^ piece_keys[BQ][1]);
    EXPECT_EQ(hand_value[0], 0);
    EXPECT_EQ(hand_value[1], 0);
    EXPECT_EQ(material, 0);
}

// What was read before the junk is kept and the rest is ignored: "[Pz] [q]" gives White a pawn and
// never reaches the queen. Each call starts from empty hands, so the bare command clears them.
TEST_F(PositionTest, HoldingsJunkStopsTheParse) {
    parse_holdings("holding [P] [x]");
    EXPECT_EQ(holdings[0][WP], 1);
    for (int code = 0; code < 16; ++code) EXPECT_EQ(holdings[1][code], 0);
    parse_holdings("holding [Pz] [q]");
    EXPECT_EQ(holdings[0][WP], 1);
    EXPECT_EQ(holdings[1][BQ], 0);
    parse_holdings("holding");
    EXPECT_EQ(holdings[0][WP], 0);
    EXPECT_EQ(holding_key, HOLD_KEY_BASE);
}

// The count of a piece in hand is also an index into piece_keys, so it has to stop at
// MAX_HAND_COUNT however long the text is.
TEST_F(PositionTest, HugeHandNeverIndexesPastTheKeyTable) {
    std::string text = "holding [" + std::string(400, 'P') + "] []";
    parse_holdings(text.c_str());
    EXPECT_EQ(holdings[0][WP], MAX_HAND_COUNT);
}

TEST_F(PositionTest, FenHandsInBracketsSetBothHandsInDropVariants) {
    const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[PPnq] w KQkq - 4 1";
    hand_piece_value[WP] = 100;
    hand_piece_value[BN] = -210;
    hand_piece_value[BQ] = -450;
    struct Case { int variant; bool hands; int white_value, black_value; };
    // In crazyhouse White's two pawns are worth 2 * 100 = 200 and Black's knight and queen -210 -
    // 450 = -660. Bughouse takes the same hands but leaves their value at 0. The other variants
    // pass over the brackets and still read the fields behind them.
    const Case cases[] = {
        {CRAZYHOUSE, true, 200, -660},
        {BUGHOUSE, true, 0, 0},
        {NORMAL, false, 0, 0},
        {SUICIDE, false, 0, 0},
    };
    for (const auto& c : cases) {
        variant = c.variant;
        set_material_table(c.variant);
        // Normal chess and suicide do not touch the hands, so without this they would still show
        // those of the case before.
        std::memset(holdings, 0, sizeof(holdings));
        set_from_fen(fen);
        EXPECT_EQ(holdings[0][WP], c.hands ? 2 : 0) << c.variant;
        EXPECT_EQ(holdings[1][BN], c.hands ? 1 : 0) << c.variant;
        EXPECT_EQ(holdings[1][BQ], c.hands ? 1 : 0) << c.variant;
        EXPECT_EQ(hand_value[0], c.white_value) << c.variant;
        EXPECT_EQ(hand_value[1], c.black_value) << c.variant;
        uint32_t expected = HOLD_KEY_BASE;
        if (c.hands) expected ^= piece_keys[WP][1] ^ piece_keys[WP][2] ^ piece_keys[BN][1] ^ piece_keys[BQ][1];
        EXPECT_EQ(holding_key, expected) << c.variant;
        EXPECT_EQ(board[H1], WR);
        EXPECT_EQ(board[A2], WP);      // the letters in brackets place nothing
        EXPECT_EQ(white_on_move, 1);
        EXPECT_EQ(move_count_at[E1], 0);
        EXPECT_TRUE(position_ok()) << c.variant;
    }
}

// Leaving out the brackets and leaving them empty are different things: the first keeps the hands
// as they are, the second clears both. A group with letters replaces the old hands and does not
// add to them.
TEST_F(PositionTest, FenHandsEmptyDashOrMissing) {
    variant = CRAZYHOUSE;
    parse_holdings("holding [Q] [r]");
    set_from_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(holdings[0][WQ], 1);   // no brackets: the hands stay
    set_from_fen("4k3/8/8/8/8/8/8/4K3[-] w - - 0 1");
    EXPECT_EQ(holdings[0][WQ], 0);
    EXPECT_EQ(holdings[1][BR], 0);
    EXPECT_EQ(holding_key, HOLD_KEY_BASE);
    set_from_fen("4k3/8/8/8/8/8/8/4K3[Qz9r] w - - 0 1");
    EXPECT_EQ(holdings[0][WQ], 1);
    EXPECT_EQ(holdings[1][BR], 0);   // junk ends the hands, as for the holding command
    set_from_fen("4k3/8/8/8/8/8/8/4K3[QQQQ");
    EXPECT_EQ(holdings[0][WQ], 4);   // an unclosed group still stops at the end of the text
    std::string huge = "4k3/8/8/8/8/8/8/4K3[" + std::string(300, 'Q') + "] w";
    set_from_fen(huge.c_str());
    EXPECT_EQ(holdings[0][WQ], MAX_HAND_COUNT);
    EXPECT_TRUE(position_ok());
    variant = NORMAL;
}

// The first argument is the side, 0 for White, and the letter is lower case for either side.
// Placing a king also moves the recorded king square. An 'x' empties the square, and an unknown
// letter places nothing.
TEST_F(PositionTest, EditPlacesAndClearsPieces) {
    clear_position();
    EXPECT_EQ(edit_place_piece(0, 'k', 'e', '1'), E1);
    EXPECT_EQ(board[E1], WK);
    EXPECT_EQ(white_king_square, E1);
    edit_place_piece(1, 'k', 'g', '8');
    EXPECT_EQ(board[G8], BK);
    EXPECT_EQ(black_king_square, G8);
    edit_place_piece(1, 'p', 'e', '4');
    EXPECT_EQ(board[square_from_text('e', '4')], BP);
    edit_place_piece(0, 'x', 'e', '4');
    EXPECT_EQ(board[square_from_text('e', '4')], EMPTY);
    edit_place_piece(0, 'z', 'e', '4');
    EXPECT_EQ(board[square_from_text('e', '4')], EMPTY);
    edit_place_piece(0, 'q', 'z', '9');  // off the board: nothing is written
    for (int sq = 0; sq < BOARD_SIZE; ++sq) {
        if (!file_of[sq]) {
            EXPECT_EQ(board[sq], FRAME);
        }
    }
}

// The mark is indexed by list entry, not by square, so a rebuild has to carry it over by way of
// the square. The knight on b1 takes entry 2, which was the king's, and must start unmarked.
TEST_F(PositionTest, RebuildKeepsPromotedMarkOnItsSquare) {
    set_from_fen("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
    int entry = square_piece[A1];
    promoted_flag[entry] = 1;
    board[B1] = WN;   // a new piece before it in square order shifts the entries
    rebuild_piece_list();
    EXPECT_EQ(promoted_flag[square_piece[A1]], 1);
    EXPECT_EQ(promoted_flag[square_piece[B1]], 0);
}

// Plays moves from the current position as a game does, leaving them on the board.
void play_moves(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        Move m;
        // The ply goes back to 0 before each move and after the last, so that the moves count as
        // played in the game and not as depth in a search.
        ply = 0;
        // A failed ASSERT returns from this helper only; the calling test goes on from the
        // position reached so far.
        ASSERT_TRUE(parse_user_move(text, &m)) << text;
        make_move(&m, 0);
        rebuild_piece_list();
    }
    ply = 0;
}

// A position set from text carries nothing of the game played before it: not the squares its
// moves went through (the evaluation reads them as development and king moves) and not its
// promotions (a promoted piece taken goes to hand as a pawn).
TEST_F(PositionTest, FenForgetsTheGamePlayedBefore) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
    variant = CRAZYHOUSE;
    set_material_table(CRAZYHOUSE);
    // The comparison is made in both evaluation styles, since either could read leftovers of the
    // game.
    for (int strong : {0, 1}) {
        select_eval_style(strong);
        set_from_fen(start);
        ecache_clear();
        const int fresh = evaluate();
        play_moves({"e2e4", "e7e5", "g1f3", "b8c6", "e1e2", "d7d6"});
        set_from_fen(start);
        // The position has the same key as before, so a cached score could be returned and the
        // comparison would prove nothing.
        ecache_clear();
        EXPECT_EQ(evaluate(), fresh) << "strong " << strong;
        for (const char* name : {"e2", "e4", "e7", "e5", "g1", "f3", "b8", "c6", "d7", "d6"})
            EXPECT_EQ(move_count_at[square_from_text(name[0], name[1])], 0) << name;
        EXPECT_EQ(move_count_at[E1], 0);   // the castling field gives the rights back
    }
    // The fixture does not reset the style, so it is put back here for the tests that follow.
    select_eval_style(0);

    set_from_fen("8/P3k3/8/8/8/8/8/4K3[] w - - 0 1");
    play_moves({"a7a8q"});
    EXPECT_EQ(promoted_flag[square_piece[A8]], 1);
    // This queen stands on the very square where the pawn promoted, so a mark left over from the
    // game would show up on it.
    set_from_fen("q3k3/8/8/8/8/8/8/R3K3[] w - - 0 1");
    EXPECT_EQ(promoted_flag[square_piece[A8]], 0);
    play_moves({"a1a8"});
    EXPECT_EQ(holdings[0][WQ], 1);   // the captured queen, not a pawn
    EXPECT_EQ(holdings[0][WP], 0);
}

// A GUI's FEN marks a promoted piece with '~': taken, it must go to hand as a pawn, and a mark
// after a pawn, a king or nothing at all changes nothing.
TEST_F(PositionTest, FenTildeMarksAPromotedPiece) {
    variant = CRAZYHOUSE;
    set_material_table(CRAZYHOUSE);
    struct Case {
        const char* fen;
        const char* capture;
        int queens, pawns;   // in White's hand after the capture
    };
    // The empty brackets clear the hands for each case; without them the pieces captured earlier
    // would still be counted.
    const Case cases[] = {
        {"q~3k3/8/8/8/8/8/8/R3K3[] w - - 0 1", "a1a8", 0, 1},
        {"q3k3/8/8/8/8/8/8/R3K3[] w - - 0 1", "a1a8", 1, 0},
        {"q3k~3/8/8/8/8/8/8/R3K3[] w - - 0 1", "a1a8", 1, 0},
        {"4k3/8/8/8/8/8/q~7/R3K3[] w - - 0 1", "a1a2", 0, 1},
    };
    for (const Case& c : cases) {
        set_from_fen(c.fen);
        play_moves({c.capture});
        EXPECT_EQ(holdings[0][WQ], c.queens) << c.fen;
        EXPECT_EQ(holdings[0][WP], c.pawns) << c.fen;
        EXPECT_EQ(board[square_from_text(c.capture[2], c.capture[3])], WR) << c.fen;
    }
    for (const char* fen : {"~4k3/8/8/8/8/8/8/4K3[] w - - 0 1", "4k~3/8/8/8/8/8/p~7/4K~3[] w - - 0 1"}) {
        set_from_fen(fen);
        for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
            if (square_piece[sq]) {
                EXPECT_EQ(promoted_flag[square_piece[sq]], 0) << fen;
            }
        }
    }
}

// After clearing, the king squares no longer match the board: e1 is still recorded though it is
// empty. Kings have to be placed before anything relies on those squares.
TEST_F(PositionTest, ClearPositionKeepsSideAndKings) {
    white_on_move = 0;
    clear_position();
    EXPECT_EQ(white_on_move, 0);
    EXPECT_EQ(white_king_square, E1);
    EXPECT_EQ(board[E1], EMPTY);
    EXPECT_EQ(board[0], FRAME);
}

}  // namespace

namespace {

// Texts set_from_fen reads as a whole position, in the forms interfaces and suites write.
const char* const kReadableFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR   b  KQkq  e3 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - -",
    "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"suite 1\";",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[-] w KQkq - 0 1",
    "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[QRBNPqrbnp] b Kq - 0 1",
    "rnbqkQ~nr/pppp1ppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Pp] b KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/Pn w KQkq - 0 1",
    "KKKKKKKK/8/8/8/8/8/8/kkkkkkkk w - - 0 1",
    "8/8/8/8/8/8/8/8 w - - 0 1",
    "8/8/8/8/8/8/8/08 w - - 0 1",
};

// Null means readable, which is a matter of form only: eight kings a side or a bare board pass.
// The clocks may be missing or replaced by other text, and hands may also follow as a ninth rank.
TEST(FenFault, WholePositionsAreReadable) {
    for (const char* fen : kReadableFens) EXPECT_EQ(fen_fault(fen), nullptr) << fen << ": " << fen_fault(fen);
}

struct UnreadableFen {
    const char* fen;
    const char* fault;
};
// Ranks are named from 8 downwards in the order of the text, so a fault in the third group is
// reported for rank 6. After the board come the side, the castling field and the en-passant field,
// each with its own message when it is missing.
const UnreadableFen kUnreadableFens[] = {
    {"", "no position"},
    {"   ", "no position"},
    {"k7 w - - 0 1", "rank 8 is not followed by the next one"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "rank 2 is not followed by the next one"},
    {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 6 holds more than eight squares"},
    {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 6 holds more than eight squares"},
    {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7 holds more than eight squares"},
    {"rnbqkbnr/ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7 holds fewer than eight squares"},
    {"rnbqkbnr/pppp?ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "'?' is no piece letter"},
    {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "'x' is no piece letter"},
    {"~nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "'~' is no piece letter"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Pk] w KQkq - 0 1", "'k' is no piece a hand may hold"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[PP w KQkq - 0 1", "hands without a closing ]"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[P]x w KQkq - 0 1", "text after the hands"},
    {"rnbqkbnr/pppppppp[P]/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "hands in brackets before the eighth rank is complete"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/Kk w KQkq - 0 1", "a ninth rank that is not a list of hands"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "no side to move, w or b"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white KQkq - 0 1", "no side to move, w or b"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "no castling field"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1", "a castling field other than - or letters of KQkq"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "no en-passant field"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1", "an en-passant field other than - or a square"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e 0 1", "an en-passant field other than - or a square"},
};

TEST(FenFault, EachUnreadableTextIsToldWhy) {
    for (const auto& c : kUnreadableFens) {
        const char* fault = fen_fault(c.fen);
        // A text accepted by mistake ends the test here, and the ones after it are not tried.
        ASSERT_NE(fault, nullptr) << c.fen;
        // The wording is compared exactly, so a message changed in fen_fault has to be changed in
        // the table too.
        EXPECT_STREQ(fault, c.fault) << c.fen;
    }
}

}  // namespace
