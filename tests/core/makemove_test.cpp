// Make and unmake: what each kind of move changes, and that unmake restores every field.
#include "tests/core/rules_fixture.h"

using namespace rules_test;

namespace {

// Tests set up a position in the rules code's global state, play coordinate moves through Played,
// and compare board, piece list, keys, material and hands with values worked out by hand or
// recomputed. Played keeps the moves in order, because make_move and unmake_move take the array
// together with an index into it. Setup, test hand values and holdings come before the first move,
// and moves are taken back newest first. A fresh Played goes with a fresh setup, since its count
// knows nothing of the global position.
struct Played {
    // Room for four moves not yet taken back; make does not check this, and the longest line here
    // has three.
    Move moves[4];
    int count = 0;
    // Makes the generated move with this coordinate text, as the search does.
    void make(const char* text) {
        // The text is looked up among the moves of the current position, so it must be playable
        // for the side on move right now.
        moves[count] = find_move(text);
        make_move(moves, count++);
    }
    // Steps count back first, so the index names the last move made and its slot is free for the
    // next make.
    void unmake() { unmake_move(moves, --count); }
};

// Every kind of move, in each variant where it behaves differently; each is made, checked
// against a fresh recomputation, and taken back.
TEST(MakeMove, UnmakeRestoresEveryField) {
    struct Case { const char* variant; const char* fen; const char* holding; const char* move; };
    // A null fen means the starting position and a null holding leaves the hands as setup made
    // them. In a holding the first bracket is White's hand, the second Black's. The rook capture
    // a1a8 touches castling corners of both sides, and e7d8n combines a capture with a promotion.
    const Case cases[] = {
        {"normal", nullptr, nullptr, "e2e4"},
        {"normal", nullptr, nullptr, "g1f3"},
        {"normal", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", nullptr, "d5e6"},
        {"normal", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", nullptr, "d4e3"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr, "e1g1"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr, "e1c1"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", nullptr, "e8g8"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", nullptr, "e8c8"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr, "a1a8"},
        {"normal", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7d8n"},
        {"normal", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", nullptr, "b2a1q"},
        {"crazyhouse", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "[] []", "e4d5"},
        {"crazyhouse", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "[] []", "d5e6"},
        {"crazyhouse", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "[N] [q]", "e7d8q"},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[PN] [q]", "N@e4"},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", "[PN] [qq]", "q@d1"},
        {"bughouse", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "[B] []", "e4d5"},
        {"bughouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[PN] [q]", "P@e4"},
        {"suicide", "8/4P3/8/8/8/8/8/8 w - - 0 1", nullptr, "e7e8k"},
        {"suicide", "8/8/8/8/8/8/3k4/4K3 w - - 0 1", nullptr, "e1d2"},
        {"giveaway", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", nullptr, "e1c1"},
        {"losers", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", nullptr, "e4d5"},
    };
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        set_test_hand_values();
        if (c.holding) parse_holdings((std::string("holding ") + c.holding).c_str());
        // Nonzero ply and clock, so that an unmake which merely zeroed them would differ from the
        // snapshot.
        ply = 5;
        halfmove_clock = 9;
        const Snapshot before = Snapshot::take();
        Played p;
        p.make(c.move);
        EXPECT_TRUE(position_ok()) << c.variant << " " << c.move;
        // Both keys are saved first because compute_keys overwrites them.
        const uint32_t incremental = position_key, hand_key = holding_key;
        compute_keys();   // recomputes the placement key and resets the hand key
        EXPECT_EQ(position_key, incremental) << c.variant << " " << c.move;
        // Puts the hand key back as the move left it, so that unmake starts from make_move's own
        // result.
        holding_key = hand_key;
        EXPECT_EQ(ply, 6);
        EXPECT_NE(white_on_move, before.white_on_move_);
        p.unmake();
        EXPECT_EQ(Snapshot::take().difference(before), "") << c.variant << " " << c.move;
    }
}

TEST(MakeMove, DoubleStepSetsTheEnPassantSquareForOneMove) {
    setup("normal");
    Played p;
    p.make("e2e4");
    // 54 is e3, the square the pawn passed over.
    EXPECT_EQ(ep_target, 54);
    EXPECT_EQ(halfmove_clock, 0);
    p.make("g8f6");
    EXPECT_EQ(ep_target, 0);
    EXPECT_EQ(halfmove_clock, 1);
    p.unmake();
    // The board alone cannot tell that e3 was open to en passant, so this value has to come back
    // from saved state.
    EXPECT_EQ(ep_target, 54);
}

TEST(MakeMove, EnPassantEmptiesTheCapturedPawnsSquare) {
    setup("normal", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
    const int before = material;
    // The piece-list entry must be read before the move: afterwards square_piece for e5 is 0,
    // which means no piece.
    const int entry = square_piece[square_from_text('e', '5')];
    Played p;
    p.make("d5e6");
    const int e5 = square_from_text('e', '5');
    EXPECT_EQ(board[e5], EMPTY);
    EXPECT_EQ(board[square_from_text('e', '6')], WP);
    EXPECT_EQ(square_piece[e5], 0);
    EXPECT_EQ(piece_square[entry], 0);
    // The captured pawn's square counts as touched although the capturing pawn lands on e6.
    EXPECT_EQ(move_count_at[e5], 1);
    EXPECT_EQ(material - before, 100);
    EXPECT_EQ(piece_count, 3);
    EXPECT_EQ(undo_stack[0].captured_index, entry);
    p.unmake();
    EXPECT_EQ(board[e5], BP);
    EXPECT_EQ(square_piece[e5], entry);
    EXPECT_EQ(move_count_at[e5], 0);
}

TEST(MakeMove, CrazyhouseCaptureFillsTheHand) {
    setup("crazyhouse", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    set_test_hand_values();
    const int before = material;
    Played p;
    p.make("e4d5");
    EXPECT_EQ(holdings[0][WN], 1);
    // The captured black knight enters White's hand as WN, and the key takes in the term for one
    // such knight.
    EXPECT_EQ(holding_key, HOLD_KEY_BASE ^ piece_keys[WN][1]);
    // Counted twice: 210 for the knight Black loses and 210 for the one White now holds.
    EXPECT_EQ(material - before, 2 * 210);
    EXPECT_EQ(hand_value[0], hand_piece_value[WN]);
}

TEST(MakeMove, CapturedPromotedPieceReturnsAsAPawn) {
    setup("crazyhouse", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    // The mark belongs to the piece-list entry, not the square, so it is set through square_piece.
    promoted_flag[square_piece[square_from_text('d', '5')]] = 1;
    const int before = material;
    Played p;
    p.make("e4d5");
    EXPECT_EQ(holdings[0][WP], 1);
    EXPECT_EQ(holdings[0][WQ], 0);
    // Black loses a queen worth 450 here, while White's hand gains only a pawn worth 100.
    EXPECT_EQ(material - before, 450 + 100);
    p.unmake();
    EXPECT_EQ(promoted_flag[square_piece[square_from_text('d', '5')]], 1);
    EXPECT_EQ(holdings[0][WP], 0);
}

TEST(MakeMove, BughouseCaptureRaisesHandValueNotHoldings) {
    setup("bughouse", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    set_test_hand_values();
    const int before = material;
    Played p;
    p.make("e4d5");
    EXPECT_EQ(holdings[0][WN], 0);
    EXPECT_EQ(holding_key, HOLD_KEY_BASE);
    // In bughouse the captured piece goes to the partner, so its worth shows in hand_value and
    // material while this board's own hand stays empty.
    EXPECT_EQ(hand_value[0], hand_piece_value[WN]);
    EXPECT_EQ(material - before, 2 * 210);
}

TEST(MakeMove, CaptureInPlainVariantsChangesMaterialOnce) {
    for (const char* v : {"normal", "suicide", "losers"}) {
        setup(v, "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
        set_test_hand_values();
        const int before = material;
        Played p;
        p.make("e4d5");
        // Without hands the knight's value leaves Black's side once, with no second share for the
        // captor.
        EXPECT_EQ(material - before, -material_value[BN]) << v;
        EXPECT_EQ(hand_value[0], 0) << v;
        EXPECT_EQ(holdings[0][WN], 0) << v;
    }
}

TEST(MakeMove, DropTakesTheLowestFreeEntry) {
    setup("crazyhouse", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    parse_holdings("holding [] [p]");
    const int knight_entry = square_piece[square_from_text('d', '5')];
    Played p;
    p.make("e4d5");   // frees the knight's entry, below the last one in use
    const int material_before = material;
    int counts_before[BOARD_SIZE];
    std::memcpy(counts_before, move_count_at, sizeof counts_before);
    const int clock_before = halfmove_clock;
    p.make("p@e4");
    const int e4 = square_from_text('e', '4');
    // A drop that merely appended to the list would take a later entry and fail here.
    EXPECT_EQ(square_piece[e4], knight_entry);
    EXPECT_EQ(piece_square[knight_entry], e4);
    // The pawn moves from hand to board at the same value, so the balance stays put.
    EXPECT_EQ(material, material_before);
    EXPECT_EQ(std::memcmp(counts_before, move_count_at, sizeof counts_before), 0);
    EXPECT_EQ(halfmove_clock, clock_before + 1);   // a pawn drop is a quiet move
    EXPECT_EQ(holdings[1][BP], 0);
    // The dropped pawn's term has cancelled out, leaving just White's captured knight.
    EXPECT_EQ(holding_key, HOLD_KEY_BASE ^ piece_keys[WN][1]);
    EXPECT_TRUE(position_ok());
}

TEST(MakeMove, CastlingMovesTheRookAndCountsFourSquares) {
    setup("normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const int rook_entry = square_piece[H1];
    Played p;
    p.make("e1g1");
    EXPECT_EQ(board[G1], WK);
    EXPECT_EQ(board[F1], WR);
    EXPECT_EQ(board[H1], EMPTY);
    EXPECT_EQ(board[E1], EMPTY);
    EXPECT_EQ(square_piece[F1], rook_entry);
    EXPECT_EQ(white_king_square, G1);
    EXPECT_EQ(white_castled, 1);
    // King and rook each leave one square and reach another, so all four are counted once.
    for (int sq : {E1, F1, G1, H1}) EXPECT_EQ(move_count_at[sq], 1) << sq;
    EXPECT_EQ(move_count_at[A1], 0);
    p.unmake();
    EXPECT_EQ(white_castled, 0);
    for (int sq : {E1, F1, G1, H1}) EXPECT_EQ(move_count_at[sq], 0) << sq;
    EXPECT_EQ(board[H1], WR);
    EXPECT_EQ(white_king_square, E1);

    // The unmake gave the turn back to White, so it is handed to Black directly to castle from the
    // same position.
    white_on_move = 0;
    p.make("e8c8");
    EXPECT_EQ(board[D8], BR);
    EXPECT_EQ(board[A8], EMPTY);
    // The stored value tells the sides apart: 1 for White's king side above, 4 for Black's queen
    // side here.
    EXPECT_EQ(black_castled, 4);
    EXPECT_EQ(black_king_square, C8);
    p.unmake();
    EXPECT_EQ(black_castled, 0);
}

TEST(MakeMove, PromotionMarksTheEntryAndUnmakeClearsIt) {
    setup("normal", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const int before = material;
    const int pawn_entry = square_piece[E7];
    Played p;
    p.make("e7d8q");
    EXPECT_EQ(board[D8], WQ);
    EXPECT_EQ(promoted_flag[pawn_entry], 1);
    // The pawn's 100 becomes a queen's 900 and Black loses a 500 rook: a rise of 1300.
    EXPECT_EQ(material - before, 900 - 100 + 500);
    EXPECT_EQ(halfmove_clock, 0);
    p.unmake();
    EXPECT_EQ(board[E7], WP);
    EXPECT_EQ(board[D8], BR);
    EXPECT_EQ(promoted_flag[pawn_entry], 0);
    // A rebuild keeps the mark of a promoted piece that stands still.
    p.make("e7d8q");
    rebuild_piece_list();
    // Looked up through the square again, since a rebuild need not keep the pawn's old entry
    // number.
    EXPECT_EQ(promoted_flag[square_piece[D8]], 1);
}

TEST(MakeMove, GameMoveThenRebuildKeepsKeysFresh) {
    setup("crazyhouse");
    Played p;
    for (const char* m : {"e2e4", "d7d5", "e4d5"}) {
        p.make(m);
        // Rebuilding after each move checks that the next move's key update still works from a
        // renewed piece list.
        rebuild_piece_list();
        const uint32_t incremental = position_key;
        compute_keys();
        EXPECT_EQ(position_key, incremental) << m;
    }
    EXPECT_EQ(holdings[0][WP], 1);
    EXPECT_EQ(piece_count, 31);
    // Black is one pawn short, which gives 100; counting the pawn in hand as well would give 200.
    EXPECT_EQ(material, 100);   // after a rebuild the hand is not counted
}

}  // namespace
