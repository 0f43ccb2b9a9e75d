// Standard chess: the phase rule and the three evaluations, pinned term by term on small positions.
#include <cctype>
#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace eval_test;

// Pawns a2 b3 b4 e4 h3, queen d2, bishop e3 and king b1 against king g8, pawns f7 g6 h7 and
// bishop d6: kings on opposite wings, a doubled pair, backward, isolated and passed pawns.
constexpr char kWings[] = "6k1/5p1p/3b2p1/8/1P2P3/1P2B2P/P2Q4/1K6 w - -";

constexpr char kRooks[] = "6k1/3R4/8/8/8/8/r6r/1K1R4 w - -";

struct ScoreCase {
    const char* name;
    const char* fen;
    int phase;
    int white_castled;
    int expected;   // White's point of view
};

// Each expected value is the sum of the terms listed, worked out by hand.
const ScoreCase kCases[] = {
    // Pe2: 100, isolated -2, no black pawn on the file -3 -5, passed +5 (r = 2: no backward -3).
    // Ke1 moved -15, centre file -7. Ke8 moved +15, open file +10, centre file +7.
    {"opening_king_and_pawn", "4k3/8/8/8/8/8/4P3/4K3 w - -", OPENING, 0, 105},
    // Ra1 508 (open file +5 +3), Rf1 500, Kg1 14 +20 castled, shelter 0; pawns f2 g2 h2 115 each
    // (passed +5 +10); Nc3 315; Ra8 -508; Ke8 +32.
    {"opening_castled_rooks", "r3k3/8/8/8/8/2N5/5PPP/R4RK1 w - -", OPENING, 1, 1226},
    // Kb1 -16, a2 112, Qd2 890 (undeveloped -10), b3 119, Be3 339 (M 9), b4 125, e4 99, h3 96,
    // Bd6 -339, g6 -102, f7 -97, h7 -100, Kg8 +57 (shelter 7 * rank_reversal[2]); blocked
    // centre -7 +7; opposite kings (17 - 21) - 6 - 4 - 4 + 6 + 4 = -8.
    {"opening_opposite_wings", kWings, OPENING, 0, 1175},
    // Kb1 -21, a2 130 (right neighbour passed +14), Qd2 900, b3 155, Be3 339, b4 168, e4 89,
    // h3 88, Bd6 -339, g6 -102, f7 -86, h7 -95, Kg8 68; blocked centre 0; opposite kings
    // 3 * -4 - 8 - 6 - 6 + 8 + 6 = -18; imbalance 0.
    {"middlegame_opposite_wings", kWings, MIDDLEGAME, 0, 1276},
    // a2 150, Qd2 900, b3 168, Be3 333 (2M - 15), b4 183 (square rule 800, held back by
    // Black's bishop), e4 84, h3 81, Bd6 -333, g6 -102, f7 -82, h7 -92; kings b1 -3, g8 -3.
    {"endgame_opposite_wings", kWings, ENDGAME, 0, 1290},
    // Rooks d1 and d7 doubled on an open file, black rooks a2 and h2 together on the second
    // rank. Opening: Kb1 -41, Rd1 508, Ra2 -516, Rh2 -516, Rd7 526 (same file +10), Kg8 41.
    {"opening_rooks", kRooks, OPENING, 0, 2},
    // Middlegame: Kb1 -65, Rd1 508, Ra2 -526, Rh2 -526 (second on the same rank -10),
    // Rd7 532 (tropism 4, second on the first's file +12), Kg8 65.
    {"middlegame_rooks", kRooks, MIDDLEGAME, 0, -12},
    // Endgame: 508 - 520 - 530 + 530; two rooks each are never a draw.
    {"endgame_rooks", kRooks, ENDGAME, 0, -12},
    // Bare kings: only the king-table difference.
    {"endgame_bare_kings_at_home", "4k3/8/8/8/8/8/8/4K3 w - -", ENDGAME, 0, 0},
    {"endgame_bare_kings_d4_h8", "7k/8/8/8/3K4/8/8/8 w - -", ENDGAME, 0, 35},
    // Pa7: 105, passed +45, a-file +22, not isolated +12, no pawn to the a-side -7 = 177;
    // Black has no piece: the square rule's 800 counts; kings c1 -1, h1 -5.
    {"endgame_square_rule_counts", "8/P7/8/8/8/8/8/2K4k w - -", ENDGAME, 0, 981},
    // The same pawn with a black knight on h8 (-290): no 800, imbalance -120.
    {"endgame_square_rule_stopped_by_knight", "7n/P7/8/8/8/8/8/2K4k w - -", ENDGAME, 0, -229},
};

class StandardEval : public EvalTest {};

TEST_F(StandardEval, ScoresMatchTheTermsWorkedOutByHand) {
    for (const auto& c : kCases) {
        setup(NORMAL, c.fen, c.phase);
        white_castled = c.white_castled;
        EXPECT_EQ(fresh_eval(), c.expected) << c.name;
        white_on_move = 0;
        EXPECT_EQ(fresh_eval(), -c.expected) << c.name << " with Black to move";
    }
}

TEST_F(StandardEval, InitialPositionIsOpeningAndScoresZero) {
    setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    game_phase = ENDGAME;
    update_game_phase();
    EXPECT_EQ(game_phase, OPENING);
    EXPECT_EQ(fresh_eval(), 0);
    reset_position();
    compute_keys();
    EXPECT_EQ(fresh_eval(), 0);
}

struct PhaseCase {
    const char* name;
    const char* fen;
    int white_castled, black_castled;
    int expected;
};
const PhaseCase kPhaseCases[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, OPENING},
    {"both_castled", "rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - -", 1, 3, MIDDLEGAME},
    {"one_castled_black_king_home", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq -", 1, 0, OPENING},
    {"kings_left_home", "rnbq1bnr/ppppkppp/8/8/8/8/PPPPKPPP/RNBQ1BNR w - -", 0, 0, MIDDLEGAME},
    {"eleven_officers", "rnbqkb2/pppppppp/8/8/8/8/PPPPPPPP/RNBQK3 w - -", 0, 0, MIDDLEGAME},
    {"seven_officers", "r2qk3/8/8/8/8/8/8/R2QK2B w - -", 0, 0, MIDDLEGAME},
    {"six_officers", "r2qk3/8/8/8/8/8/PPPP4/R2QK3 w - -", 0, 0, ENDGAME},
    {"empty_board", "8/8/8/8/8/8/8/8 w - -", 0, 0, ENDGAME},
};

TEST_F(StandardEval, PhaseFollowsOfficersCastlingAndKings) {
    for (const auto& c : kPhaseCases) {
        setup(NORMAL, c.fen);
        white_castled = c.white_castled;
        black_castled = c.black_castled;
        update_game_phase();
        EXPECT_EQ(game_phase, c.expected) << c.name;
    }
}

struct DrawCase {
    const char* name;
    const char* fen;   // kings d4 and h8 (table difference 35) plus the material named
    int expected;
};
const DrawCase kPawnless[] = {
    {"two_knights_vs_knight", "6nk/8/8/8/3K4/8/8/1NN5 w - -", 35},
    {"two_bishops_vs_bishop", "1b5k/8/8/8/3K4/8/8/2B2B2 w - -", 35},
    {"bishop_vs_knight", "1n5k/8/8/8/3K4/8/8/2B5 w - -", 35},
    {"rook_knight_vs_rook", "1r5k/8/8/8/3K4/8/8/RN6 w - -", 35},
    {"rook_vs_two_minors", "1bn4k/8/8/8/3K4/8/8/R7 w - -", 35},
    {"two_minors_vs_rook", "1r5k/8/8/8/3K4/8/8/1NB5 w - -", 35},
    {"rook_vs_bishop", "1b5k/8/8/8/3K4/8/8/R7 w - -", 35},
    {"rook_bishop_vs_rook", "1r5k/8/8/8/3K4/8/8/R1B5 w - -", 35},
    // Not drawn: full scores. Qd1 900.
    {"queen", "7k/8/8/8/3K4/8/8/3Q4 w - -", 935},
    // Ba1 312 (M 2), Bb1 322 (M 7), Bc1 322 (M 7): three bishops against none.
    {"three_bishops", "7k/8/8/8/3K4/8/8/BBB5 w - -", 991},
    // Nb1 300, Bc1 322 against Bb8 -322: White is not weak.
    {"bishop_knight_vs_bishop", "1b5k/8/8/8/3K4/8/8/1NB5 w - -", 335},
    // Ra1 508, Rh1 508 against Bb8 -322: two rooks are never drawn.
    {"two_rooks_vs_bishop", "1b5k/8/8/8/3K4/8/8/R6R w - -", 729},
    // Ra1 508, Bc1 322, Bf1 322 against Rb8 -508.
    {"rook_two_bishops_vs_rook", "1r5k/8/8/8/3K4/8/8/R1B2B2 w - -", 679},
};

TEST_F(StandardEval, PawnlessEndingsFollowTheDrawTable) {
    for (const auto& c : kPawnless) {
        setup(NORMAL, c.fen, ENDGAME);
        EXPECT_EQ(fresh_eval(), c.expected) << c.name;
    }
}

// Pa5 is 132 and Ke5 (distance 4 to a8) catches it only when Black is to move; likewise
// Ph4 and Kd5 for Black.
TEST_F(StandardEval, SquareRuleDependsOnTheSideToMove) {
    setup(NORMAL, "8/8/8/P3k3/8/8/8/2K5 w - -", ENDGAME);
    EXPECT_EQ(white_view(), 132 + 800 - 31);
    white_on_move = 0;
    EXPECT_EQ(white_view(), 132 - 31);

    setup(NORMAL, "5k2/8/8/3K4/7p/8/8/8 b - -", ENDGAME);
    EXPECT_EQ(white_view(), -132 - 800 + 31);
    white_on_move = 1;
    EXPECT_EQ(white_view(), -132 + 31);
}

// The placement with ranks reversed, colours exchanged and the other side to move. Castling
// and en-passant fields are left out: the cases below have none.
std::string colour_mirror(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' '));
    std::string side = fen.substr(fen.find(' ') + 1, 1);
    return colours_exchanged(placement) + (side == "w" ? " b - -" : " w - -");
}

// In the endgame every black rule is the white rule mirrored (the square rule too, once the
// side to move is exchanged as well), so the mirrored position scores the same for the side
// to move. Connected passed pawns, on the seventh and on the border files, take both colours
// through the neighbour bonus.
const char* const kMirrorCases[] = {
    "7k/8/8/8/8/2PP4/8/K7 w - -",
    "7k/2PP4/8/8/8/8/8/K7 w - -",
    "7k/PP6/8/8/8/8/8/K7 b - -",
    "k7/8/8/3P4/2P1P3/8/5pp1/7K w - -",
    "4k3/p4ppp/8/1P6/PP6/8/6P1/4K3 b - -",
    "r5k1/5ppp/8/8/8/8/2PP4/4K2R w - -",
};

TEST_F(StandardEval, EndgameScoresTheColourMirrorAlike) {
    for (const char* fen : kMirrorCases) {
        setup(NORMAL, fen, ENDGAME);
        int score = fresh_eval();
        std::string mirrored = colour_mirror(fen);
        setup(NORMAL, mirrored.c_str(), ENDGAME);
        EXPECT_EQ(fresh_eval(), score) << fen << " against " << mirrored;
    }
}

TEST_F(StandardEval, CachedScoreIsReturnedInAnotherPhase) {
    setup(NORMAL, kWings, OPENING);
    EXPECT_EQ(fresh_eval(), 1175);
    game_phase = ENDGAME;
    EXPECT_EQ(evaluate(), 1175);
    EXPECT_EQ(fresh_eval(), 1290);
}

}  // namespace
