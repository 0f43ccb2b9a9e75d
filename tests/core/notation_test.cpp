// Move text in and out, the board diagram, and move text that is not a move at all.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/core/rules_fixture.h"

using namespace rules_test;

namespace {

// Turns moves into text and back and prints the board, comparing each result with literal text. A
// typical test sets the global position with setup, adds hands with parse_holdings where drops
// need them, and then walks a table of cases. This helper relies on that order, since find_move
// gets only the text and has to look it up in the position already set. Eight bytes hold the
// longest text in the tables, "exd8=Q+" with seven characters and the terminator, and the result
// is copied into a string before the buffer goes.
std::string san(const char* text) {
    Move m = find_move(text);
    char buffer[8];
    move_to_san(buffer, m);
    return buffer;
}

// The moves are built by hand, so the text has to come from their fields alone. An origin of 0
// marks a drop, whose letter shows the colour by its case, as in "P@e4" and "n@f6". A promotion
// letter is lower case for both sides.
TEST(Coordinates, EveryKindOfMove) {
    struct Case { Move m; const char* text; };
    const Case cases[] = {
        {{E2, square_from_text('e', '4'), EMPTY, 0, 0, 0}, "e2e4"},
        {{E1, G1, EMPTY, 0, 1, 0}, "e1g1"},
        {{E8, C8, EMPTY, 0, 4, 0}, "e8c8"},
        {{0, square_from_text('e', '4'), EMPTY, WP, 0, 0}, "P@e4"},
        {{0, square_from_text('f', '6'), EMPTY, BN, 0, 0}, "n@f6"},
        {{0, square_from_text('d', '5'), EMPTY, BQ, 0, 0}, "q@d5"},
        {{E7, E8, EMPTY, WQ, 0, 0}, "e7e8q"},
        {{E7, D8, BR, WR, 0, 0}, "e7d8r"},
        {{E7, E8, EMPTY, WB, 0, 0}, "e7e8b"},
        {{E7, E8, EMPTY, WN, 0, 0}, "e7e8n"},
        {{E7, E8, EMPTY, WK, 0, 0}, "e7e8k"},
        {{square_from_text('b', '2'), A1, WR, BQ, 0, 0}, "b2a1q"},
        {{square_from_text('b', '2'), A1, WR, BN, 0, 0}, "b2a1n"},
    };
    for (const auto& c : cases) EXPECT_EQ(coord(c.m), c.text);
}

// The suffix depends on the position after the move: Ra8 is mate against pawns on f7, g7 and h7,
// but only check once the h7 pawn is gone and the king can step there. A move that leaves its own
// king in check gives "illg", except in suicide, where the same knight move is legal and no check
// sign is written.
TEST(San, PawnsPiecesCastlingDrops) {
    struct Case { const char* variant; const char* fen; const char* holding; const char* move; const char* san; };
    const Case cases[] = {
        {"normal", nullptr, nullptr, "e2e4", "e4"},
        {"normal", nullptr, nullptr, "g1f3", "Nf3"},
        {"normal", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", nullptr, "e4d5", "exd5"},
        {"normal", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", nullptr, "d5e6", "dxe6"},
        {"normal", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7e8r", "e8=R+"},
        {"normal", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7e8n", "e8=N"},
        {"normal", "3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e7d8q", "exd8=Q+"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr, "e1g1", "O-O"},
        {"normal", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", nullptr, "e8c8", "O-O-O"},
        {"normal", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", nullptr, "e1g1", "O-O+"},
        {"normal", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr, "e1d2", "Kd2"},
        {"normal", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", nullptr, "e1d2", "Kxd2"},
        {"normal", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", nullptr, "a1a8", "Ra8#"},
        {"normal", "6k1/5pp1/8/8/8/8/8/R3K3 w - - 0 1", nullptr, "a1a8", "Ra8+"},
        {"normal", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", nullptr, "e2c3", "illg"},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[P] []", "P@e4", "P@e4"},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", "[] [n]", "n@f6", "N@f6"},
        {"crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "[N] []", "N@d6", "N@d6+"},
        // A check a drop can block is no mate.
        {"crazyhouse", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "[] [n]", "a1a8", "Ra8+"},
        {"suicide", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", nullptr, "a1a8", "Ra8"},
        {"suicide", "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", nullptr, "e2c3", "Nc3"},
    };
    for (const auto& c : cases) {
        setup(c.variant, c.fen);
        // The table keeps only the brackets, so the command word is put in front: "[P] []" becomes
        // "holding [P] []".
        if (c.holding) parse_holdings((std::string("holding ") + c.holding).c_str());
        EXPECT_EQ(san(c.move), c.san) << c.variant << " " << (c.fen ? c.fen : "start") << " " << c.move;
    }
}

// A rival is another piece of the same kind that could legally reach the target. If it stands on
// another file the file letter is added, as in Nbd2; if it shares the file the rank digit is used,
// as in R1a3. From a1 to b1 the rook on a5 is no rival, so the text stays Rb1.
TEST(San, Disambiguation) {
    struct Case { const char* fen; const char* move; const char* san; };
    const Case cases[] = {
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1b1", "Rb1"},
        {"4k3/8/8/3p4/8/8/8/R2RK3 w - - 0 1", "d1d5", "Rxd5"},
        {"4k3/8/8/8/8/8/8/R2RK3 w - - 0 1", "a1c1", "Rac1"},
        {"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2"},     // the f3 knight is pinned
        {"4k3/8/8/8/8/5N2/3p4/1N2K3 w - - 0 1", "b1d2", "Nbxd2"},   // out of check
        // Three queens: only the first rival found counts, so at most one of file and rank.
        {"1k6/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "a1d4", "Q1d4"},
        {"1k6/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "a4d4", "Q4d4"},
        {"1k6/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "h4d4", "Qhd4"},
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        EXPECT_EQ(san(c.move), c.san) << c.fen << " " << c.move;
    }
}

TEST(San, LeavesPositionAndGeneratorStateAlone) {
    setup("crazyhouse", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    parse_holdings("holding [PN] [b]");
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    // The count is copied so that the loop keeps its bound, and the later comparison its
    // reference, should move_to_san disturb gen_count.
    const int count = gen_count;
    captures_only = 1;   // as a caller in the middle of a capture search might have it
    const Snapshot before = Snapshot::take();
    for (int i = 0; i < count; ++i) {
        char text[8];
        move_to_san(text, list[i]);
        EXPECT_LE(std::strlen(text), 7u);
    }
    EXPECT_EQ(Snapshot::take().difference(before), "");
    EXPECT_EQ(gen_count, count);
    EXPECT_EQ(captures_only, 1);
    // The flag is global and would carry over into later tests. The checks above are EXPECT, which
    // do not end the test on failure, so this line is still reached.
    captures_only = 0;
}

// Origin 500 and target -3 are no squares, and 3 lies in the frame below a1, which is 26. The
// algebraic writer must answer "illg" for them; for the coordinate writer only the length is laid
// down, so that its text fits eight bytes even with a promotion code of 99.
TEST(San, GarbageMoveIsIllegalText) {
    setup("normal");
    char text[8];
    move_to_san(text, Move{500, -3, EMPTY, 0, 0, 0});
    EXPECT_STREQ(text, "illg");
    move_to_san(text, Move{E2, 3, EMPTY, 0, 0, 0});
    EXPECT_STREQ(text, "illg");
    move_to_coord(text, Move{500, -3, EMPTY, 99, 0, 0});
    EXPECT_LE(std::strlen(text), 7u);
}

// Only the shape counts, and no position is set: "a9z0" passes as letter, digit, letter, digit
// although it names no squares, while "Nf3" fails although it may be a real move.
TEST(LooksLikeMove, CoordinatesAndDropsOnly) {
    struct Case { const char* text; int move; };
    const Case cases[] = {
        {"g1f3", 1}, {"e7e8q", 1}, {"N@c3", 1}, {"p@e4", 1}, {"E2E4", 1}, {"a9z0", 1},
        {"new", 0}, {"go", 0}, {"", 0}, {"e", 0}, {"e2", 0}, {"e2e", 0}, {"e2-e4", 0},
        {"@e4", 0}, {"1e2e", 0}, {"N@", 0}, {"N@c", 0}, {"quit", 0}, {"Nf3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(looks_like_move(c.text), c.move) << '"' << c.text << '"';
}

// The text has to equal a legal move from end to end, so a caller must strip the newline first,
// and a promotion without its letter is refused.
TEST(ParseUserMove, MatchesWholeTextIgnoringCase) {
    struct Case { const char* fen; const char* text; int ok; };
    const Case cases[] = {
        {nullptr, "e2e4", 1}, {nullptr, "E2E4", 1}, {nullptr, "e2e4 ", 0}, {nullptr, "e2e4\n", 0},
        {nullptr, "e2e5", 0}, {nullptr, "g1f3", 1}, {nullptr, "", 0}, {nullptr, "e2", 0},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", 0},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 1},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "E7E8Q", 1},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 1},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8k", 0},
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", 0},   // pinned
        {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", 0},     // into check
    };
    for (const auto& c : cases) {
        setup("normal", c.fen);
        Move m{};
        EXPECT_EQ(parse_user_move(c.text, &m), c.ok) << '"' << c.text << '"';
        // Writing the move back shows that the right one was filled in, not merely that something
        // was accepted. The case may differ, since "E2E4" comes back as "e2e4".
        if (c.ok) {
            char text[8];
            move_to_coord(text, m);
            EXPECT_EQ(strcasecmp(text, c.text), 0) << c.text;
        }
    }
}

// Case does not choose the colour of a drop: with White to move, "p@e4" finds White's pawn too. A
// drop fails on an occupied square such as e8, or when the piece is not in hand.
TEST(ParseUserMove, DropsAndSuicideCaptures) {
    setup("crazyhouse", "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    parse_holdings("holding [P] []");
    Move m{};
    EXPECT_EQ(parse_user_move("P@e4", &m), 1);
    EXPECT_EQ(m.from, 0);
    EXPECT_EQ(m.promoted, WP);
    EXPECT_EQ(parse_user_move("p@e4", &m), 1);
    EXPECT_EQ(parse_user_move("P@e8", &m), 0);
    EXPECT_EQ(parse_user_move("N@e4", &m), 0);
    setup("suicide", "8/8/8/3p4/4P3/8/8/8 w - - 0 1");
    EXPECT_EQ(parse_user_move("e4e5", &m), 0);   // the capture is compulsory
    EXPECT_EQ(parse_user_move("e4d5", &m), 1);
}

TEST(ParseUserMove, LosersCaptureIsCompulsoryWhenLegal) {
    setup("losers", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    Move m{};
    EXPECT_EQ(parse_user_move("e4e5", &m), 0);
    EXPECT_EQ(parse_user_move("e1d1", &m), 0);
    EXPECT_EQ(parse_user_move("e4d5", &m), 1);
    // The only capture is illegal (the knight is pinned), so quiet moves are allowed.
    setup("losers", "4r2k/8/8/8/8/2p5/4N3/4K3 w - - 0 1");
    EXPECT_EQ(parse_user_move("e2c3", &m), 0);
    EXPECT_EQ(parse_user_move("e1d1", &m), 1);
    EXPECT_EQ(captures_only, 0);
    // Normal chess has no such rule.
    setup("normal", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(parse_user_move("e4e5", &m), 1);
}

TEST(BadInput, AnyLengthAndJunkStayInBounds) {
    setup("crazyhouse");
    parse_holdings("holding [PNBRQ] [pnbrq]");
    const Snapshot before = Snapshot::take();
    std::mt19937 random(12345);
    Move m{};
    // Each text sits in a buffer of exactly its size, so a read past its end is caught.
    for (int length = 0; length <= 300; ++length) {
        for (int trial = 0; trial < 8; ++trial) {
            char* text = static_cast<char*>(std::malloc(length + 1));
            for (int k = 0; k < length; ++k) {
                const char alphabet[] = "abcdefghPNBRQpnbrqxX@12345678 \n\t-=+#0";
                // The first four trials draw from characters found in moves, so that texts get
                // past the early tests; the others use any byte from 1 to 255. Zero is kept out of
                // both, here by leaving off the terminator of the alphabet, because it would end
                // the text before its full length. The results are not checked, as a random text
                // may happen to be a legal move.
                text[k] = trial < 4 ? alphabet[random() % (sizeof alphabet - 1)]
                                    : static_cast<char>(random() % 255 + 1);
            }
            text[length] = '\0';
            looks_like_move(text);
            parse_user_move(text, &m);
            std::free(text);
        }
    }
    std::string long_line(100000, 'e');
    EXPECT_EQ(parse_user_move(long_line.c_str(), &m), 0);
    for (const char* text : {"e2e4e2e4e2e4", "e2e4q", "P@e4x", "@@@@", "\xff\xfe\xfd\xfc", "a1a1"}) {
        looks_like_move(text);
        EXPECT_EQ(parse_user_move(text, &m), 0) << text;
    }
    EXPECT_EQ(Snapshot::take().difference(before), "");
}

std::string board_text(int white_view) {
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    show_board(stream, white_view);
    // The stream has to be closed before data and size are read, since open_memstream brings them
    // up to date only on a flush or close. The buffer is then ours to free.
    std::fclose(stream);
    std::string text(data, size);
    std::free(data);
    return text;
}

TEST(ShowBoard, BothViews) {
    setup("normal");
    const std::string border = "  +----+----+----+----+----+----+----+----+\n";
    const std::string white =
        border + "8 | *R | *N | *B | *Q | *K | *B | *N | *R |\n" + border +
        "7 | *P | *P | *P | *P | *P | *P | *P | *P |\n" + border +
        "6 |    |    |    |    |    |    |    |    |\n" + border +
        "5 |    |    |    |    |    |    |    |    |\n" + border +
        "4 |    |    |    |    |    |    |    |    |\n" + border +
        "3 |    |    |    |    |    |    |    |    |\n" + border +
        "2 |  P |  P |  P |  P |  P |  P |  P |  P |\n" + border +
        "1 |  R |  N |  B |  Q |  K |  B |  N |  R |\n" + border +
        "\n     a    b    c    d    e    f    g    h\n\n";
    EXPECT_EQ(board_text(1), white);
    const std::string black = board_text(0);
    // A border and a row are 44 characters each, a row being 3 for the rank, 8 times 5 for the
    // squares and the newline. The piece compared is thus border, first rank, border.
    EXPECT_EQ(black.substr(0, border.size() * 2 + 44),
              border + "1 |  R |  N |  B |  K |  Q |  B |  N |  R |\n" + border);
    EXPECT_NE(black.find("8 | *R | *N | *B | *K | *Q | *B | *N | *R |\n"), std::string::npos);
    const std::string files = "\n     h    g    f    e    d    c    b    a\n\n";
    EXPECT_EQ(black.substr(black.size() - files.size()), files);
    EXPECT_EQ(board_text(3), white);   // any odd number is White's view
}

}  // namespace
