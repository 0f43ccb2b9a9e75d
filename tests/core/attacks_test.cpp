// Attack tests, legality after a move, check detection, repetition and perft.
#include <algorithm>

#include "tests/core/rules_fixture.h"

using namespace rules_test;

namespace {

// Makes the generated move `text`, asks move_was_legal with the given check state, unmakes.
int legality_of(const char* text, int was_in_check) {
    Move m[1] = {find_move(text)};
    make_move(m, 0);
    int legal = move_was_legal(m, 0, was_in_check);
    unmake_move(m, 0);
    return legal;
}

int gives_check(const char* text) {
    Move m[1] = {find_move(text)};
    make_move(m, 0);
    int check = move_gives_check(m, 0);
    unmake_move(m, 0);
    return check;
}

int sq(const char* text) { return square_from_text(text[0], text[1]); }

TEST(Perft, InitialPositionCounts) {
    setup("normal");
    EXPECT_EQ(perft_nodes(1), 20);
    EXPECT_EQ(perft_nodes(2), 400);
    EXPECT_EQ(perft_nodes(3), 8902);
    perft_count = 5;
    perft(0);
    EXPECT_EQ(perft_count, 6);   // perft adds to the counter its user cleared
}

TEST(Legality, PinnedKnight) {
    setup("normal", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(legality_of("e2c3", 0), 0);
    EXPECT_EQ(legality_of("e2g1", 0), 0);
    setup("normal", "3r3k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(legality_of("e2c3", 0), 1);
    // Only the line through the king and the knight is looked at, not the whole board: a
    // check from elsewhere that the caller did not report goes unseen.
    ASSERT_EQ(side_in_check(), 0);
    setup("normal", "3r3k/8/8/8/7b/8/4N3/4K3 w - - 0 1");
    ASSERT_EQ(side_in_check(), 1);
    EXPECT_EQ(legality_of("e2c3", 0), 1);
    EXPECT_EQ(legality_of("e2c3", 1), 0);
    EXPECT_EQ(legality_of("e2f4", 1), 0);
    EXPECT_EQ(legality_of("e2g3", 1), 1);   // blocks the check
}

TEST(Legality, PinnedSlidersMayMoveAlongThePin) {
    struct Case { const char* fen; const char* move; int legal; };
    const Case cases[] = {
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", 1},
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e8", 1},
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", 0},
        {"7k/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2c3", 1},
        {"7k/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2e3", 0},
        {"7k/8/8/b7/8/8/3Q4/4K3 w - - 0 1", "d2b4", 1},
        {"7k/8/8/b7/8/8/3Q4/4K3 w - - 0 1", "d2d5", 0},
        {"7k/8/8/8/8/8/r2QK3/8 w - - 0 1", "d2b2", 1},
        {"7k/8/8/8/8/8/r2QK3/8 w - - 0 1", "d2d5", 0},
        {"7k/8/8/8/8/8/r2PK3/8 w - - 0 1", "d2d3", 0},   // a push leaves the rank
        {"7k/8/8/8/8/8/r2PK3/8 w - - 0 1", "d2d4", 0},
        {"4r2k/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 1},  // a push stays on the file
        {"4r2k/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2d3", 0},
        {"7k/8/8/8/8/8/4K2r/8 w - - 0 1", "e2e3", 1},
        {"7k/8/8/8/8/8/4K2r/8 w - - 0 1", "e2d2", 0},     // the king stays on the rook's rank
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        EXPECT_EQ(legality_of(c.move, side_in_check()), c.legal) << c.fen << " " << c.move;
    }
}

TEST(Legality, CastlingThroughAttack) {
    setup("normal", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    EXPECT_EQ(legality_of("e1g1", 0), 1);
    setup("normal", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1");   // f1 attacked
    EXPECT_EQ(legality_of("e1g1", 0), 0);
    setup("normal", "4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1");   // g1 attacked
    EXPECT_EQ(legality_of("e1g1", 0), 0);
    setup("normal", "4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1");   // only b1 attacked
    EXPECT_EQ(legality_of("e1c1", 0), 1);
    setup("normal", "4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1");   // d1 attacked
    EXPECT_EQ(legality_of("e1c1", 0), 0);
    setup("normal", "4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1");   // in check
    EXPECT_EQ(legality_of("e1g1", 1), 0);
    EXPECT_EQ(legality_of("e1c1", 1), 0);
    setup("normal", "r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1");   // g8 attacked
    EXPECT_EQ(legality_of("e8g8", 0), 0);
    EXPECT_EQ(legality_of("e8c8", 0), 1);
}

TEST(Legality, EnPassantThatUncoversTheKing) {
    // Taking e5 en passant opens the diagonal from h8 through e5 to the king on b2.
    setup("normal", "4k2b/8/8/3Pp3/8/8/1K6/8 w - e6 0 1");
    EXPECT_EQ(legality_of("d5e6", 0), 0);
    EXPECT_EQ(legality_of("d5d6", 0), 1);
    EXPECT_EQ(perft_nodes(1), 8 + 1);
    // Along the rank, both pawns leave it at once.
    setup("normal", "4k3/8/8/K2Pp2r/8/8/8/8 w - e6 0 1");
    EXPECT_EQ(legality_of("d5e6", 0), 0);
    setup("normal", "4k3/8/8/K2Pp3/8/8/8/8 w - e6 0 1");
    EXPECT_EQ(legality_of("d5e6", 0), 1);
}

TEST(Legality, SuicideHasNoCheck) {
    setup("suicide", "4r3/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(side_in_check(), 0);
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    ASSERT_GT(gen_count, 0);
    for (int i = 0; i < gen_count; ++i) {
        make_move(moves, i);
        EXPECT_EQ(move_was_legal(moves, i, 1), 1) << coord(moves[i]);
        EXPECT_EQ(move_gives_check(moves, i), 0) << coord(moves[i]);
        unmake_move(moves, i);
    }
    setup("suicide", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(gives_check("a1a8"), 0);
}

// The counter decides most moves from the board as it stands: over positions full of pins,
// king moves along the lines of sliders, en passant, castling and checks it must agree, move
// by move, with making each move and asking move_was_legal.
TEST(Legality, CountingWithoutMakingAgreesWithMakingEveryMove) {
    struct Case { const char* variant; const char* fen; bool captures_only; };
    const Case cases[] = {
        {"normal", nullptr, false},
        {"normal", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", false},
        {"normal", "7k/8/8/b7/8/8/3Q4/4K3 w - - 0 1", false},
        {"normal", "7k/8/8/8/8/8/r2PK3/8 w - - 0 1", false},
        {"normal", "7k/8/8/8/8/8/4K2r/8 w - - 0 1", false},          // the king along the rook's rank
        {"normal", "7k/8/8/8/7b/8/5P2/4K3 w - - 0 1", false},        // the king beside a blocked bishop
        {"normal", "4k2b/8/8/3Pp3/8/8/1K6/8 w - e6 0 1", false},     // en passant uncovers the king
        {"normal", "4k3/8/8/K2Pp2r/8/8/8/8 w - e6 0 1", false},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false},
        {"normal", "r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", false},  // castling through attack
        {"normal", "3r3k/8/8/8/7b/8/4N3/4K3 w - - 0 1", false},      // in check
        {"normal", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3", false},
        {"normal", "rnbqk2r/pppp1ppp/5n2/4p3/1b2P3/2NP4/PPP2PPP/R1BQKBNR w KQkq - 1 4", false},
        {"losers", nullptr, false},
        {"losers", "r1bqkbnr/pppp1ppp/8/4p3/3nP3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 4", true},
        {"losers", "4k3/4r3/8/8/8/4N3/3p4/4K3 w - - 0 1", true},     // the only capture is pinned
        {"losers", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", true},         // the king takes out of check
        {"suicide", "4r3/8/8/8/8/8/4N3/4K3 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        const int in_check = side_in_check();
        captures_only = c.captures_only;
        Move moves[MOVE_LIST_SIZE];
        generate_moves(moves);
        captures_only = 0;
        const int count = gen_count;
        ASSERT_GT(count, 0) << c.fen;
        int made = 0, first = -1;
        for (int i = 0; i < count; ++i) {
            make_move(moves, i);
            const int legal = move_was_legal(moves, i, in_check);
            unmake_move(moves, i);
            made += legal;
            if (legal && first < 0) first = i;
            // One move at a time, so that a wrong answer names its move.
            EXPECT_EQ(count_legal_moves(moves + i, 1, in_check), legal) << c.fen << " " << coord(moves[i]);
        }
        EXPECT_EQ(count_legal_moves(moves, count, in_check), made) << c.fen;
        EXPECT_EQ(first_legal_move(moves, count, in_check), first) << c.fen;
    }
    setup("normal", "7k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    Move none[MOVE_LIST_SIZE];
    EXPECT_EQ(first_legal_move(none, 0, 0), -1);
}

TEST(Check, DirectDiscoveredAndSpecialMoves) {
    struct Case { const char* variant; const char* fen; const char* holding; const char* move; int check; };
    const Case cases[] = {
        {"normal", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", nullptr, "a1a8", 1},
        {"normal", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", nullptr, "a1d1", 0},
        {"normal", "4k3/8/8/8/B7/8/8/4K3 w - - 0 1", nullptr, "a4b5", 1},
        {"normal", "4k3/8/8/8/B7/8/8/4K3 w - - 0 1", nullptr, "a4b3", 0},
        {"normal", "4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", nullptr, "d6d7", 1},
        {"normal", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", nullptr, "e4d6", 1},
        {"normal", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", nullptr, "e4f6", 1},
        {"normal", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", nullptr, "e4c5", 0},
        {"normal", "4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", nullptr, "e2c3", 1},    // discovered
        {"normal", "4k3/8/8/8/8/8/4P3/4R1K1 w - - 0 1", nullptr, "e2e3", 0},    // still blocks
        {"normal", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", nullptr, "e2d3", 1},      // king uncovers
        {"normal", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", nullptr, "e1g1", 1},       // the rook checks
        {"normal", "3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7e8q", 1},
        {"normal", "3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7e8n", 0},
        {"normal", "k7/8/8/3Pp3/8/8/8/4K1B1 w - e6 0 1", nullptr, "d5e6", 0},
        {"normal", "8/8/8/K2Pp2k/8/8/8/8 w - e6 0 1", nullptr, "d5e6", 0},
        {"normal", "7k/8/8/3Pp3/8/8/8/B3K3 w - e6 0 1", nullptr, "d5e6", 1},     // discovered by ep
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[N] []", "N@d6", 1},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[N] []", "N@d5", 0},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[Q] []", "Q@e4", 1},
    };
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        if (c.holding) parse_holdings((std::string("holding ") + c.holding).c_str());
        EXPECT_EQ(gives_check(c.move), c.check) << c.fen << " " << c.move;
    }
}

TEST(Attacks, SquareAttackedByEachPiece) {
    setup("normal", "4k3/8/8/8/3p4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(square_attacked(sq("c3"), 0), 1);    // the black pawn on d4
    EXPECT_EQ(square_attacked(sq("e3"), 0), 1);
    EXPECT_EQ(square_attacked(sq("d3"), 0), 0);
    EXPECT_EQ(square_attacked(sq("c5"), 0), 0);    // pawns do not attack backwards
    EXPECT_EQ(square_attacked(sq("d7"), 0), 1);    // the black king
    EXPECT_EQ(square_attacked_by_pieces(sq("d7"), 0), 0);
    EXPECT_EQ(square_attacked(sq("d2"), 1), 1);
    EXPECT_EQ(square_attacked_by_pieces(sq("d2"), 1), 0);
    setup("normal", "4k3/8/8/3N4/8/8/8/R3K2B w - - 0 1");
    EXPECT_EQ(square_attacked(sq("a8"), 1), 1);    // rook along the file
    EXPECT_EQ(square_attacked(sq("d1"), 1), 1);    // rook along the rank
    EXPECT_EQ(square_attacked(sq("f1"), 1), 1);    // king
    EXPECT_EQ(square_attacked(sq("c7"), 1), 1);    // knight
    EXPECT_EQ(square_attacked(sq("a8"), 0), 0);
    EXPECT_EQ(square_attacked(sq("e4"), 1), 1);    // bishop h1 along the long diagonal
    EXPECT_EQ(square_attacked(sq("c6"), 1), 0);    // the knight on d5 blocks it
}

TEST(Attacks, CountAttackersStopsAtKingAndPawn) {
    struct Case { const char* fen; const char* square; int by_white; int count; };
    const Case cases[] = {
        {"4k3/8/8/4K3/R7/8/8/8 w - - 0 1", "e4", 1, 1},         // king above hides the rook
        {"4k3/8/8/4K3/8/8/8/4Q3 w - - 0 1", "e4", 1, 1},         // and the queen below
        {"4k3/8/8/8/R7/8/8/4R3 w - - 0 1", "e4", 1, 2},          // two rooks
        {"4k3/8/8/8/R7/8/8/4Q3 w - - 0 1", "e4", 1, 2},
        {"4k3/8/8/8/8/5P2/8/1B2K3 w - - 0 1", "e4", 1, 1},       // the pawn hides the bishop
        {"4k3/8/2B5/8/8/5P2/8/4K3 w - - 0 1", "e4", 1, 2},       // bishop's diagonal comes first
        {"4k3/8/8/8/8/8/8/1B2K3 w - - 0 1", "e4", 1, 1},
        {"4k3/8/8/8/8/3N1N2/8/4K3 w - - 0 1", "e5", 1, 2},
        {"4k3/8/3p1p2/8/8/8/8/4K3 w - - 0 1", "e5", 0, 1},       // black pawns from above
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e4", 1, 0},
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        EXPECT_EQ(count_attackers(sq(c.square), c.by_white), c.count) << c.fen << " " << c.square;
    }
    EXPECT_EQ(count_attackers(0, 1), 0);
    EXPECT_EQ(count_attackers(25, 0), 0);
    EXPECT_EQ(count_attackers(-7, 0), 0);
    EXPECT_EQ(count_attackers(500, 1), 0);
}

// Positions with pieces on every edge, a piece in each corner, several kings (suicide
// promotes to king), long open lines and lines closed by either side.
const char* const kAttackPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "Q6q/1k4K1/8/3p4/2P1n3/8/1K4k1/q6Q w - - 0 1",
    "B6b/8/2N2n2/p6P/P6p/2r2R2/8/b6B b - - 0 1",
    "7R/8/8/8/8/8/8/r7 w - - 0 1",
    "2b1kb2/p3p2p/8/8/8/8/P2P3P/1N2KB2 w - - 0 1",
    "8/8/8/8/8/8/8/8 w - - 0 1",
};

// Every square whose own attack test stays inside the board array (all of the board and the
// inner frame), for both sides: the map must answer as the test does.
TEST(Attacks, AttackMapAnswersAsTheAttackTest) {
    for (const char* fen : kAttackPositions) {
        setup("suicide", fen);
        AttackMap map;
        build_attack_map(&map);
        int attacked = 0;
        for (int square = 25; square + 25 < BOARD_SIZE; ++square)
            for (int by_white = 0; by_white < 2; ++by_white) {
                EXPECT_EQ(map.attacked(square, by_white), square_attacked(square, by_white) != 0)
                    << fen << " square " << square << " by " << (by_white ? "White" : "Black");
                attacked += map.attacked(square, by_white);
            }
        if (piece_count > 0) {
            EXPECT_GT(attacked, 0) << fen;
        }
    }
}

// Marking a piece's attacks counts the empty squares among them as the evaluations' mobility
// counts do, from every square of the board.
TEST(Attacks, MarkingCountsTheMobility) {
    for (const char* fen : kAttackPositions) {
        setup("suicide", fen);
        for (int square = FIRST_SQUARE; square <= LAST_SQUARE; ++square) {
            if (!file_of[square]) continue;
            AttackMap map{};
            EXPECT_EQ(mark_lines(map, attack_bit(1), square, BISHOP_LINES, 4), diagonal_mobility(square)) << fen;
            EXPECT_EQ(mark_lines(map, attack_bit(1), square, ROOK_LINES, 4), orthogonal_mobility(square)) << fen;
            EXPECT_EQ(mark_lines(map, attack_bit(0), square, KING_STEPS, 8),
                      diagonal_mobility(square) + orthogonal_mobility(square))
                << fen;
            EXPECT_EQ(mark_steps(map, attack_bit(0), square, KNIGHT_JUMPS), step_count(square, KNIGHT_JUMPS, 8)) << fen;
            EXPECT_EQ(mark_steps(map, attack_bit(1), square, KING_STEPS), step_count(square, KING_STEPS, 8)) << fen;
        }
    }
}

// The count stopped at `most` is the smaller of the full count and `most`, everywhere.
TEST(Attacks, CountUpToIsTheFullCountCapped) {
    int capped = 0;
    for (const char* fen : kAttackPositions) {
        setup("suicide", fen);
        for (int square = FIRST_SQUARE; square <= LAST_SQUARE; ++square)
            for (int by_white = 0; by_white < 2; ++by_white) {
                const int full = count_attackers(square, by_white);
                for (int most = 1; most <= 3; ++most) {
                    EXPECT_EQ(count_attackers_up_to(square, by_white, most), std::min(full, most))
                        << fen << " square " << square << " most " << most;
                    capped += full > most;
                }
            }
    }
    EXPECT_GT(capped, 0);   // the positions hold squares attacked more often than the cap
    EXPECT_EQ(count_attackers_up_to(0, 1, 2), 0);
    EXPECT_EQ(count_attackers_up_to(500, 0, 2), 0);
}

// The key history as the main loop and the search lay it out: index game_ply + ply holds the
// position at ply, the root at game_ply + 1.
struct RepetitionCase {
    const char* name;
    int game_ply, ply, clock;
    std::vector<int> same;   // indices that hold the current key
    int draw;
};

TEST(Repetition, Windows) {
    const RepetitionCase cases[] = {
        {"clock 3 never repeats", 10, 3, 3, {11, 9, 7}, 0},
        {"root: one earlier occurrence is not enough", 10, 1, 10, {9}, 0},
        {"root: two earlier occurrences an even distance back", 10, 1, 10, {9, 7}, 1},
        {"root: an odd distance does not count", 10, 1, 10, {8, 6}, 0},
        {"root: the second one outside the clock window", 10, 1, 6, {9, 3}, 0},
        {"root: both inside the window", 10, 1, 6, {9, 7}, 1},
        {"root: clock 5 is too short for two", 10, 1, 5, {9, 7}, 0},
        {"ply 3: one occurrence at the root is enough", 10, 3, 4, {11}, 1},
        {"ply 3: a clock below 4 hides the root", 10, 3, 3, {11}, 0},
        {"ply 4: one occurrence in the line", 10, 4, 4, {12}, 1},
        {"ply 4: one occurrence before the root is not enough", 10, 4, 8, {10}, 0},
        {"ply 4: two before the root", 10, 4, 8, {10, 8}, 1},
        {"ply 2: nothing in the line, one before", 10, 2, 8, {10}, 0},
        {"start of the game", 0, 3, 4, {1}, 1},
    };
    for (const auto& c : cases) {
        setup("normal");
        std::memset(key_history, 0, sizeof key_history);
        game_ply = c.game_ply;
        ply = c.ply;
        halfmove_clock = c.clock;
        for (int j : c.same) key_history[j] = position_key;
        key_history[c.game_ply + c.ply] = position_key;
        EXPECT_EQ(is_draw_by_repetition(), c.draw) << c.name;
    }
    ply = 0;
    game_ply = 0;
}

TEST(Repetition, NoReadBeyondTheHistory) {
    setup("normal");
    halfmove_clock = 100;
    constexpr int kSize = sizeof key_history / sizeof key_history[0];
    for (int n : {kSize - 1, kSize, kSize + 50}) {
        game_ply = n;
        ply = 3;
        EXPECT_EQ(is_draw_by_repetition(), 0) << n;
    }
    game_ply = 0;
    ply = 0;
}

TEST(Repetition, KnightShuffleInTheSearch) {
    // From the root, Nf3 Nf6 Ng1 Ng8 returns to the root position at ply 5.
    setup("normal");
    game_ply = 0;
    ply = 1;
    key_history[1] = position_key;
    Move line[4];
    const char* texts[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int k = 0; k < 4; ++k) {
        line[k] = find_move(texts[k]);
        make_move(line, k);
        key_history[game_ply + ply] = position_key;
        EXPECT_EQ(is_draw_by_repetition(), k == 3 ? 1 : 0) << texts[k];
    }
    ply = 0;
}

}  // namespace
