// Move generation: the fixed order, captures-only lists, the variant rules, drops, castling.
#include <algorithm>

#include "tests/core/rules_fixture.h"

using namespace rules_test;

namespace {

using Coords = std::vector<std::string>;

Coords holding_drops(const Coords& all) {
    Coords out;
    for (const auto& c : all)
        if (c.size() == 4 && c[1] == '@') out.push_back(c);
    return out;
}

bool contains(const Coords& list, const std::string& text) {
    for (const auto& c : list)
        if (c == text) return true;
    return false;
}

TEST(MoveGeneration, InitialPositionOrder) {
    setup("normal");
    const Coords expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4",
                             "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4",
                             "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(generated_coords(), expected);
    white_on_move = 0;
    const Coords black = {"a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5",
                          "e7e6", "e7e5", "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5",
                          "b8a6", "b8c6", "g8f6", "g8h6"};
    EXPECT_EQ(generated_coords(), black);
}

TEST(MoveGeneration, MoveRecordsCarryTheirFields) {
    setup("normal", "4k3/8/8/3Pp3/8/8/8/4K2R w K e6 0 1");
    Move ep = find_move("d5e6"), castle = find_move("e1g1"), push = find_move("d5d6");
    EXPECT_EQ(ep.captured, BP);
    EXPECT_EQ(ep.ep, 1);
    EXPECT_EQ(ep.promoted, 0);
    EXPECT_EQ(castle.castled, 1);
    EXPECT_EQ(castle.captured, EMPTY);
    EXPECT_EQ(castle.from, E1);
    EXPECT_EQ(castle.target, G1);
    EXPECT_EQ(push.captured, EMPTY);
    EXPECT_EQ(push.ep, 0);
}

// A white pawn on e7 that can push and take on d8 and f8: pushes first, then f8, then d8.
TEST(MoveGeneration, PromotionsPerVariantAndMode) {
    const char* fen = "k2r1n2/4P3/8/8/8/8/8/K7 w - - 0 1";
    const Coords push = {"e7e8q", "e7e8r", "e7e8b", "e7e8n"};
    const Coords captures = {"e7f8q", "e7f8r", "e7f8b", "e7f8n", "e7d8q", "e7d8r", "e7d8b", "e7d8n"};
    struct Case { const char* variant; int only; bool pushes; };
    const Case cases[] = {
        {"normal", 1, true}, {"crazyhouse", 1, true}, {"bughouse", 1, true}, {"losers", 1, false},
    };
    for (const auto& c : cases) {
        setup(c.variant, fen);
        captures_only = c.only;
        Coords expected = c.pushes ? push : Coords{};
        expected.insert(expected.end(), captures.begin(), captures.end());
        EXPECT_EQ(generated_coords(), expected) << c.variant;
        captures_only = 0;
    }
    // Full lists: king moves first (a1 comes before e7 in the piece list), then the pawn.
    setup("losers", fen);
    Coords full = generated_coords();
    Coords pawn(full.end() - 12, full.end());
    Coords expected = push;
    expected.insert(expected.end(), captures.begin(), captures.end());
    EXPECT_EQ(pawn, expected);
}

TEST(MoveGeneration, SuicidePromotesToKingToo) {
    setup("suicide", "8/4P3/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(generated_coords(), (Coords{"e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7e8k"}));
    EXPECT_EQ(captures_only, 0);
    // With a capture elsewhere the list is captures only, and the push is not among them.
    setup("suicide", "8/4P3/8/8/8/2p5/1P6/8 w - - 0 1");
    EXPECT_EQ(generated_coords(), (Coords{"b2c3"}));
    EXPECT_EQ(captures_only, 1);
}

TEST(MoveGeneration, SuicideCaptureIsForced) {
    setup("suicide", "8/8/8/3p4/4P3/8/6N1/8 w - - 0 1");
    EXPECT_EQ(generated_coords(), (Coords{"e4d5"}));
    EXPECT_EQ(captures_only, 1);
    setup("suicide", "8/8/3p4/8/8/8/4P3/8 w - - 0 1");
    EXPECT_EQ(generated_coords(), (Coords{"e2e3", "e2e4"}));
    EXPECT_EQ(captures_only, 0);
    // The flag is the generator's own in suicide: a stale 1 does not hide quiet moves.
    captures_only = 1;
    EXPECT_EQ(generated_coords(), (Coords{"e2e3", "e2e4"}));
    // Kings are ordinary pieces: capturing one is a move like any other.
    setup("suicide", "8/8/8/8/8/8/3k4/4K3 w - - 0 1");
    EXPECT_EQ(generated_coords(), (Coords{"e1d2"}));
    EXPECT_EQ(king_capture_found, 0);
}

// The captures-only list holds every piece's captures in piece-list order (a1 first, as the
// board is read), whichever piece finds the first one: pieces before it and after it, their
// quiet moves left out.
TEST(MoveGeneration, SuicideCapturesOfEveryPieceInListOrder) {
    struct Case { const char* fen; Coords moves; };
    const Case cases[] = {
        // The knight before the first capture has only quiet moves; the rook after it takes too.
        {"1p6/1R6/8/3p4/4P3/8/8/6N1 w - - 0 1", {"e4d5", "b7b8"}},
        // The first pawn takes after its pushes, which are left out; the next takes twice, right first.
        {"8/8/8/p1p5/1P6/6p1/7P/8 w - - 0 1", {"h2g3", "b4c5", "b4a5"}},
        // En passant is the first capture found; the queen after it takes along two lines.
        {"2pp3p/8/Q7/3Pp3/8/8/p7/8 w - e6 0 1", {"d5e6", "a6a2", "a6c8"}},
        // Black: the king first in the list moves quietly; the rook and the knight take.
        {"7K/8/8/8/8/2n5/4Q2r/k7 b - - 0 1", {"h2e2", "h2h8", "c3e2"}},
    };
    for (const auto& c : cases) {
        setup("suicide", c.fen);
        EXPECT_EQ(generated_coords(), c.moves) << c.fen;
        EXPECT_EQ(captures_only, 1) << c.fen;
    }
}

// With a capture the captures list is generate_moves' own; without one only whether a move
// exists is told, and it must be what generate_moves' list says.
TEST(MoveGeneration, SuicideCapturesOrWhetherAnyMoveExists) {
    struct Case { const char* variant; const char* fen; };
    const Case cases[] = {
        {"suicide", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"},
        {"suicide", "rnbqkbnr/p1pppppp/8/1p6/8/4P3/PPPP1PPP/RNBQKBNR w - - 0 2"},
        {"suicide", "1p6/1R6/8/3p4/4P3/8/8/6N1 w - - 0 1"},
        {"suicide", "2pp3p/8/Q7/3Pp3/8/8/p7/8 w - e6 0 1"},
        {"suicide", "8/8/8/7p/p6p/P6P/8/8 w - - 0 1"},            // blocked pawns: no move
        {"suicide", "8/8/8/8/8/p1p5/P1P5/RBN5 w - - 0 1"},         // rook and bishop hemmed in, a knight's jump
        {"suicide", "8/8/8/8/8/p7/P7/RB6 w - - 0 1"},              // the bishop's open diagonal
        {"suicide", "8/8/8/8/8/p7/P7/K7 w - - 0 1"},               // only the king steps
        {"suicide", "8/8/8/8/8/p7/P7/RN6 w - - 0 1"},              // the knight must take
        {"suicide", "8/4P3/8/8/8/8/8/8 w - - 0 1"},                // promotion pushes
        {"giveaway", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1"},
        {"suicide", "8/8/8/8/8/8/8/8 b - - 0 1"},
    };
    int with_captures = 0, without_moves = 0;
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        Move full[MOVE_LIST_SIZE], captures[MOVE_LIST_SIZE];
        generate_moves(full);
        const int count = gen_count, found = capture_found, only = captures_only;
        generate_suicide_captures(captures);
        EXPECT_EQ(capture_found, found) << c.fen;
        EXPECT_EQ(captures_only, only) << c.fen;
        EXPECT_EQ(king_capture_found, 0) << c.fen;
        if (found) {
            ASSERT_EQ(gen_count, count) << c.fen;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(std::memcmp(&captures[i], &full[i], sizeof(Move)), 0) << c.fen << " move " << i;
            }
        } else {
            EXPECT_EQ(gen_count, count > 0 ? 1 : 0) << c.fen;
        }
        with_captures += found;
        without_moves += count == 0;
    }
    EXPECT_GT(with_captures, 0);
    EXPECT_GT(without_moves, 0);
}

TEST(MoveGeneration, KingCaptureIsFlaggedNotWritten) {
    for (const char* v : {"normal", "crazyhouse", "losers"}) {
        setup(v, "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
        Coords list = generated_coords();
        EXPECT_EQ(king_capture_found, 1) << v;
        EXPECT_FALSE(contains(list, "e1e8")) << v;
        setup(v, "4k3/8/8/8/8/8/8/3R2K1 w - - 0 1");
        generated_coords();
        EXPECT_EQ(king_capture_found, 0) << v;
    }
}

TEST(MoveGeneration, DropOrderAndRankLimits) {
    setup("crazyhouse", "k7/8/8/8/8/8/8/K7 w - - 0 1");
    parse_holdings("holding [QNP] [r]");
    Coords drops = holding_drops(generated_coords());
    // 14 empty squares on ranks 1 and 8 take N and Q; the 48 others P, N and Q.
    EXPECT_EQ(drops.size(), 14u * 2 + 48u * 3);
    EXPECT_EQ(Coords(drops.begin(), drops.begin() + 5), (Coords{"N@b1", "Q@b1", "N@c1", "Q@c1", "N@d1"}));
    auto a2 = std::find(drops.begin(), drops.end(), "P@a2");
    ASSERT_NE(a2, drops.end());
    EXPECT_EQ(Coords(a2, a2 + 3), (Coords{"P@a2", "N@a2", "Q@a2"}));
    for (const auto& d : drops) EXPECT_FALSE(d[0] == 'P' && (d[3] == '1' || d[3] == '8')) << d;
    // Drops come after the board moves; Black drops its own pieces in the same order.
    EXPECT_EQ(generated_coords().front(), "a1b1");
    white_on_move = 0;
    Coords black = holding_drops(generated_coords());
    EXPECT_EQ(black.size(), 62u);
    EXPECT_EQ(black.front(), "r@b1");
    // All five kinds on one square, in the fixed order.
    setup("crazyhouse", "k7/8/8/8/8/8/8/K7 w - - 0 1");
    parse_holdings("holding [QRBNP] []");
    drops = holding_drops(generated_coords());
    auto e4 = std::find(drops.begin(), drops.end(), "P@e4");
    ASSERT_NE(e4, drops.end());
    EXPECT_EQ(Coords(e4, e4 + 5), (Coords{"P@e4", "N@e4", "B@e4", "R@e4", "Q@e4"}));
    captures_only = 1;
    EXPECT_TRUE(holding_drops(generated_coords()).empty());
    captures_only = 0;
}

TEST(MoveGeneration, DropsOnlyWithHands) {
    for (const char* v : {"normal", "losers", "suicide"}) {
        setup(v, "k7/8/8/8/8/8/8/K7 w - - 0 1");
        parse_holdings("holding [QNP] [r]");
        EXPECT_TRUE(holding_drops(generated_coords()).empty()) << v;
    }
    setup("bughouse", "k7/8/8/8/8/8/8/K7 w - - 0 1");
    parse_holdings("holding [N] []");
    EXPECT_EQ(holding_drops(generated_coords()).size(), 62u);
    // No drops while the enemy king can be taken: the position is already lost.
    setup("crazyhouse", "k7/8/8/8/8/8/8/K6R w - - 0 1");
    parse_holdings("holding [N] []");
    generated_coords();
    EXPECT_EQ(king_capture_found, 0);
    setup("crazyhouse", "k7/8/8/8/8/8/8/R6K w - - 0 1");
    parse_holdings("holding [N] []");
    EXPECT_TRUE(holding_drops(generated_coords()).empty());
    EXPECT_EQ(king_capture_found, 1);
}

TEST(MoveGeneration, NoDropWhenThePieceListIsFull) {
    // 61 pieces fill every piece-list entry; a drop would need a 62nd.
    setup("bughouse", "kQQQQQQK/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQ3 b - - 0 1");
    ASSERT_EQ(piece_count, 61);
    parse_holdings("holding [] [n]");
    Coords list = generated_coords();
    EXPECT_EQ(king_capture_found, 0);
    EXPECT_FALSE(list.empty());
    EXPECT_TRUE(holding_drops(list).empty());
}

TEST(MoveGeneration, CastlingIsWrittenEvenInCheck) {
    setup("normal", "4r2k/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    Coords list = generated_coords();
    // King-side then queen-side, right after the king's single steps.
    auto castle = std::find(list.begin(), list.end(), "e1g1");
    ASSERT_NE(castle, list.end());
    ASSERT_NE(castle + 1, list.end());
    EXPECT_EQ(*(castle + 1), "e1c1");
    EXPECT_EQ(*(castle - 1), "e1f2");
}

TEST(MoveGeneration, CastlingNeedsRightsRookAndEmptySquares) {
    struct Case { const char* fen; bool king_side, queen_side; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/1R2K2B w KQ - 0 1", false, false},   // no rook on a1 or h1
        {"4k3/8/8/8/8/8/8/R2NK2R w KQ - 0 1", true, false},
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        Coords list = generated_coords();
        EXPECT_EQ(contains(list, "e1g1"), c.king_side) << c.fen;
        EXPECT_EQ(contains(list, "e1c1"), c.queen_side) << c.fen;
    }
    setup("normal", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    Coords black = generated_coords();
    auto castle = std::find(black.begin(), black.end(), "e8g8");
    ASSERT_NE(castle, black.end());
    EXPECT_EQ(*(castle + 1), "e8c8");
    captures_only = 1;
    EXPECT_FALSE(contains(generated_coords(), "e8g8"));
    captures_only = 0;
}

TEST(MoveGeneration, CastlingInSuicideOnlyUnderTheNameGiveaway) {
    // Pawns keep the rooks from taking each other, which would be forced.
    const char* fen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    setup("suicide", fen);
    Coords list = generated_coords();
    EXPECT_FALSE(contains(list, "e1g1"));
    EXPECT_FALSE(contains(list, "e1c1"));
    setup("giveaway", fen);
    list = generated_coords();
    EXPECT_TRUE(contains(list, "e1g1"));
    EXPECT_TRUE(contains(list, "e1c1"));
}

TEST(MoveGeneration, EnPassantOnlyAgainstAPawnThatCanBeTaken) {
    // A setup may name any square for en passant; only a real double-stepped pawn is taken.
    struct Case { const char* fen; bool taken; };
    const Case cases[] = {
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", true},
        {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", false},    // nothing behind the square
        {"4k3/8/8/3PN3/8/8/8/4K3 w - e6 0 1", false},   // not an enemy pawn
        {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", false}, // the square itself is taken
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e3 0 1", false},   // a square no pawn of ours reaches
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        Move moves[MOVE_LIST_SIZE];
        generate_moves(moves);
        int ep_moves = 0;
        for (int i = 0; i < gen_count; ++i) ep_moves += moves[i].ep;
        EXPECT_EQ(ep_moves, c.taken ? 1 : 0) << c.fen;
    }
    setup("normal", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    Move m = find_move("d4e3");
    EXPECT_EQ(m.ep, 1);
    EXPECT_EQ(m.captured, WP);
}

TEST(MoveGeneration, LeavesThePositionAlone) {
    setup("crazyhouse", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    parse_holdings("holding [PN] [b]");
    Snapshot before = Snapshot::take();
    generated_coords();
    EXPECT_EQ(Snapshot::take().difference(before), "");
}

// Replies to a check from next to the king or a knight's square: the king's moves and the
// captures of the checker, each as the full list has it and in its order.
struct ContactCheckCase {
    const char* name;
    const char* fen;
    const char* holdings;
    const char* checker;
    size_t replies;   // legal or not: the king may step into check here, the list does not care
};
const ContactCheckCase kContactCheckCases[] = {
    // The queen on g2 stands guarded; only the king can reply, by taking it or stepping to h1.
    {"QueenNextToTheKing", "6k1/1b6/8/8/8/8/5PqP/5RK1 w - - 0 1", "holding [NP] [Q]", "g2", 2},
    // The knight on d3 falls to the pawn, the queen and the bishop, or the king steps away.
    {"KnightTakenThreeWays", "4k3/8/8/8/8/3n4/2P5/3QKB2 w - - 0 1", "holding [R] [n]", "d3", 3 + 3},
    // Black's two pawns both take the knight on f6.
    {"BlackPawnsTakeTheKnight", "4k3/4p1p1/5N2/8/8/8/8/4K3 b - - 0 1", "holding [] [qp]", "f6", 2 + 4},
    // Taking the rook on c8 promotes: four moves for the pawn.
    {"CaptureThatPromotes", "1Kr4k/1P6/8/8/8/8/8/8 w - - 0 1", "holding [P] []", "c8", 4 + 4},
};

TEST(MoveGeneration, ContactCheckRepliesAreTheFullListsKingMovesAndCaptures) {
    for (const auto& c : kContactCheckCases) {
        setup("crazyhouse", c.fen);
        parse_holdings(c.holdings);
        const int checker = square_from_text(c.checker[0], c.checker[1]);
        const int king = white_on_move ? white_king_square : black_king_square;
        Move all[MOVE_LIST_SIZE];
        generate_moves(all);
        std::vector<std::string> expected;
        for (int i = 0; i < gen_count; ++i)
            if ((all[i].from == king && !all[i].castled) || all[i].target == checker)
                expected.push_back(coord(all[i]) + "/" + std::to_string(all[i].captured) + "/" +
                                   std::to_string(all[i].promoted) + "/" + std::to_string(all[i].ep));
        Move replies[MOVE_LIST_SIZE];
        const int count = generate_contact_check_replies(replies, checker);
        std::vector<std::string> got;
        for (int i = 0; i < count; ++i)
            got.push_back(coord(replies[i]) + "/" + std::to_string(replies[i].captured) + "/" +
                          std::to_string(replies[i].promoted) + "/" + std::to_string(replies[i].ep));
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(got.size(), c.replies) << c.name;
    }
}

}  // namespace
