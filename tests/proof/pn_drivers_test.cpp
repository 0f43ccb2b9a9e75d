// The three proof-number searches: the prove command's report, the search before the
// alpha-beta search in suicide and losers, and the check of the move it chose.
#include <gtest/gtest.h>

#include <string>

#include "tests/book/book_fixture.h"
#include "tests/proof/proof_fixture.h"

using namespace tavik;
using namespace proof_test;

namespace {

// The search resumes one character past each hit, so overlapping matches count separately and the
// loop ends when find reports npos.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The report goes to standard output, so quietly captures it and hands it back as text to match;
// the globals a run changes stay in place for the test to read.
std::string prove_text() { return quietly(pn_prove); }
std::string search_move_text() { return quietly(pn_search_move); }

TEST(PnProve, MateInTwoIsWonWithItsLine) {
    setup(NORMAL, "r5k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1");
    // Kept to compare after the run: equal keys show that the moves made during the search and
    // while printing the line were taken back.
    const uint32_t key = position_key;
    std::string out = prove_text();
    // rfind with position 0 can match only at the start, so this is a prefix test; the node count
    // after "N: " is left open.
    EXPECT_EQ(out.rfind("P: 0 D: 100000000 N: ", 0), 0u) << out;
    EXPECT_NE(out.find("This position is WON.\nPV: d2d8 a8d8 d1d8 \n"), std::string::npos) << out;
    EXPECT_EQ(out.find("kibitz"), std::string::npos) << out;
    EXPECT_EQ(coord(pn_move), "d2d8");
    EXPECT_EQ(pn_decided, 1);
    EXPECT_EQ(position_key, key);
    // The win is proved but not yet on the board, so no game result is set, unlike the roots in
    // kReports that are already won.
    EXPECT_EQ(game_result, RESULT_NONE);

    // Under the protocol with thinking output it is announced, once per game.
    xboard_mode = 2;
    // Both settings are globals and go back to 0 at the end of the test, so later tests do not get
    // the protocol's output.
    post = 1;
    out = prove_text();
    EXPECT_NE(out.find("PV: d2d8 a8d8 d1d8 \ntellics kibitz Forced win in 2 moves.\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tellics whisper proof 0, disproof 100000000, "), std::string::npos) << out;
    EXPECT_EQ(out.find("Time : "), std::string::npos) << out;
    // No setup between the two runs: it would clear forced_win_announced and the win would be
    // announced again.
    out = prove_text();
    EXPECT_EQ(out.find("kibitz"), std::string::npos) << out;
    xboard_mode = 0;
    post = 0;
}

// Qg6 stalemates at once: the proof goes on past that draw and finds the mate in two.
TEST(PnProve, StalemateOnTheWayDoesNotEndTheProof) {
    setup(NORMAL, "7k/8/4K3/8/8/8/8/6Q1 w - - 0 1");
    const std::string out = prove_text();
    EXPECT_NE(out.find("This position is WON.\nPV: "), std::string::npos) << out;
    EXPECT_EQ(out.rfind("P: 0 D: 100000000 N: ", 0), 0u) << out;
}

TEST(PnProve, CheckmatedRootSideIsDisprovedSilently) {
    setup(NORMAL, "8/8/8/8/8/8/1q6/K1k5 w - - 0 1");
    // setup leaves pn_move empty, so it is assigned here; otherwise the check for a zero target
    // could pass without pn_prove having cleared anything.
    pn_move = search_test::find_move("a1a2");
    EXPECT_EQ(prove_text(), "");
    EXPECT_EQ(pn_move.target, 0);
    // The root itself is the one node, and it is settled before a single iteration runs.
    EXPECT_EQ(pn_nodes, 1);
    EXPECT_EQ(pn_iters, 0);
}

// A position settled at the root or by its first expansion: report must occur somewhere in the
// output, and result is what game_result holds afterwards.
struct ReportCase {
    const char* name;
    int variant;
    const char* fen;
    const char* report;
    int result;
};

// A root that is already won has no move to show, so its PV is empty and the result line names the
// side to move as winner. A draw is neither proved nor disproved and reads UNKNOWN. Lost and drawn
// roots leave game_result at RESULT_NONE.
const ReportCase kReports[] = {
    {"SuicideWhiteWithoutPieces", SUICIDE, "8/8/8/8/8/8/8/k7 w - - 0 1",
     "This position is WON.\nPV: \n1-0 {White mates}\n\n", RESULT_WHITE_MATES},
    {"SuicideBlackWithoutPieces", SUICIDE, "8/8/8/8/8/8/8/K7 b - - 0 1",
     "This position is WON.\nPV: \n0-1 {Black mates}\n\n", RESULT_BLACK_MATES},
    {"SuicideBlockedWithMorePieces", SUICIDE, "8/8/8/8/p7/P7/P7/8 w - - 0 1", "This position is LOST.\n", RESULT_NONE},
    {"SuicideBlockedWithEqualPieces", SUICIDE, "8/8/8/8/p7/P7/8/8 w - - 0 1", "This position is UNKNOWN.\n",
     RESULT_NONE},
    {"LosersCheckmated", LOSERS, "8/8/8/8/8/8/1qk4P/K7 w - - 0 1", "This position is WON.\nPV: \n1-0 {White mates}\n\n",
     RESULT_WHITE_MATES},
    {"NormalStalemate", NORMAL, "k7/8/1Q6/8/8/8/8/7K b - - 0 1", "This position is UNKNOWN.\n", RESULT_NONE},
};

class ProveReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ProveReport, SaysWhatTheRootIs) {
    const ReportCase& c = GetParam();
    setup(c.variant, c.fen);
    const std::string out = prove_text();
    EXPECT_NE(out.find(std::string("Time : ")), std::string::npos) << out;
    EXPECT_NE(out.find(c.report), std::string::npos) << out;
    EXPECT_EQ(game_result, c.result);
    // game_result is global, so a win recorded by this case must not carry over into the next.
    game_result = RESULT_NONE;
}

// GoogleTest builds the test names from the name field, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, ProveReport, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PnProve, StopsAtItsTimeWithAnOpenPosition) {
    setup(NORMAL, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Replaces the fixture's 1000, so the run ends on time rather than on a proof, yet it must
    // still leave room for one iteration.
    pn_time_limit = 5;
    const std::string out = prove_text();
    EXPECT_NE(out.find("This position is UNKNOWN.\n"), std::string::npos) << out;
    EXPECT_GT(pn_iters, 0);
    // The best ratio names a move of the position.
    EXPECT_NE(pn_move.target, 0);
    // pn_prove gives back its arena itself; nothing here calls pn_release.
    EXPECT_EQ(pn_pool_used, 0u);
}

TEST(PnSearchMove, ForcedWinIsPlayedAndAnnouncedOncePerGame) {
    setup(SUICIDE, "8/1Rn5/1pR5/2P5/4n3/8/8/8 w - - 0 1");
    std::string out = search_move_text();
    EXPECT_EQ(occurrences(out, "tellics kibitz Forced win!"), 1) << out;
    EXPECT_EQ(pn_decided, 1);
    EXPECT_EQ(coord(pn_move), "c6c7");
    // Cleared by hand so that the second run has to decide again, while forced_win_announced keeps
    // its value and silences the announcement.
    pn_decided = 0;
    out = search_move_text();
    EXPECT_EQ(occurrences(out, "Forced win"), 0) << out;
    EXPECT_EQ(pn_decided, 1);
    EXPECT_EQ(coord(pn_move), "c6c7");
    forced_win_announced = 0;   // a new game
    out = search_move_text();
    EXPECT_EQ(occurrences(out, "tellics kibitz Forced win!"), 1) << out;
}

struct RootCase {
    const char* name;
    int variant;
    const char* fen;
    int lost;             // root moves proved lost
    const char* reply;    // the forced reply, or "" when there is none
};

const RootCase kRoots[] = {
    {"SuicideEveryMoveLoses", SUICIDE, "8/r7/8/8/8/5B2/1Q4n1/1n6 w - - 0 1", 3, ""},
    {"SuicideOneMoveSurvives", SUICIDE, "1b6/8/8/7p/1R5R/p4B2/8/8 w - - 0 1", 2, "b4b8"},
    {"LosersEveryMoveLoses", LOSERS, "2B5/3p4/4k3/8/8/R4r2/6K1/8 w - - 0 1", 3, ""},
    {"LosersOneMoveSurvives", LOSERS, "1K5k/8/1n6/8/2p5/8/6P1/8 w - - 0 1", 4, "b8a7"},
};

class RootMoves : public ::testing::TestWithParam<RootCase> {};

// Two outcomes are covered. If all legal moves are lost, no reply is forced and ignore_exclusions
// is raised, since excluding them all would leave nothing to search. If one survives, the lost
// count is one below the legal count (LosersOneMoveSurvives: 4 lost of 5) and that move is decided
// on at once.
TEST_P(RootMoves, LostMovesAreExcludedAndALoneSurvivorIsPlayed) {
    const RootCase& c = GetParam();
    setup(c.variant, c.fen);
    count_legal_root_moves();
    const int legal = legal_root_moves;
    const std::string out = search_move_text();
    int excluded = 0;
    for (int i = 0; i < MAX_PLY; ++i) excluded += root_excluded[i];
    EXPECT_EQ(excluded, c.lost) << out;
    if (*c.reply) {
        EXPECT_EQ(c.lost, legal - 1);
        EXPECT_NE(out.find("tellics whisper Forced reply\n"), std::string::npos) << out;
        EXPECT_EQ(pn_decided, 1);
        EXPECT_EQ(coord(pn_move), c.reply);
        EXPECT_EQ(ignore_exclusions, 0);
    } else {
        EXPECT_EQ(c.lost, legal);
        EXPECT_EQ(out.find("Forced reply"), std::string::npos) << out;
        EXPECT_EQ(ignore_exclusions, 1);
    }
    // Every excluded index names a legal move the root search makes under that index.
    Move list[MOVE_LIST_SIZE];
    int captures = 0;
    // root_excluded is indexed by place in the move list, so the list must come from the variant's
    // own generator. The losers generator returns its count, while generate_moves leaves it in
    // gen_count.
    const int count = variant == LOSERS ? generate_losers_moves(list, side_in_check(), &captures)
                                        : (generate_moves(list), gen_count);
    for (int i = 0; i < count; ++i) {
        if (!root_excluded[i]) continue;
        // move_was_legal is asked with the move on the board, so it comes between make_move and
        // unmake_move.
        make_move(list, i);
        EXPECT_TRUE(move_was_legal(list, i, 1)) << coord(list[i]);
        unmake_move(list, i);
        EXPECT_NE(coord(list[i]), c.reply);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, RootMoves, ::testing::ValuesIn(kRoots),
                         [](const auto& info) { return std::string(info.param.name); });

// Each root move proved lost leaves the position after it in the learning file, scored as
// the win it is for the opponent, who is to move there.
TEST(PnSearchMove, LostRootMovesAreLearnedAsWinsForTheOpponent) {
    setup(SUICIDE, "1b6/8/8/7p/1R5R/p4B2/8/8 w - - 0 1");
    const int index = learn_file_index();
    // Mode "rb+" opens only a file that exists, so an empty one is written first.
    const book_test::fs::path path = book_test::write_file("pn-suicide.lrn", "");
    FILE* saved = learn_file[index];
    learn_file[index] = std::fopen(path.c_str(), "rb+");
    ASSERT_NE(learn_file[index], nullptr);
    search_move_text();
    // Closing flushes the buffered records, so it must come before the bytes are read; the
    // engine's own handle is then put back.
    std::fclose(learn_file[index]);
    learn_file[index] = saved;

    const std::string bytes = book_test::read_bytes(path);
    // Reads a little-endian word from its high byte down: 02 00 00 00 gives 2. The unsigned cast
    // keeps bytes above 127 from being sign-extended.
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
        return v;
    };
    // An 8-byte header, whose first word is the record count, and 20 bytes for each of the two
    // lost moves: 48 in all.
    ASSERT_EQ(bytes.size(), 8u + 2 * 20u);
    EXPECT_EQ(le32(0), 2u);
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    for (int r = 0; r < 2; ++r) {
        const size_t at = 8 + 20 * r;
        // 200 & 127 is 72, and setting the top bit for Black gives 200 again.
        EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 0x80 | (200 & 127));   // Black to move
        EXPECT_EQ(static_cast<unsigned char>(bytes[at + 4]), 255);
        EXPECT_EQ(static_cast<int32_t>(le32(at + 16)), MATE_BOUND);
        // The order of the records is not assumed: the key at offset 8 may match the position
        // after either excluded move, and is compared before the move is taken back.
        bool after_an_excluded_move = false;
        for (int i = 0; i < gen_count; ++i) {
            if (!root_excluded[i]) continue;
            make_move(list, i);
            after_an_excluded_move = after_an_excluded_move || position_key == le32(at + 8);
            unmake_move(list, i);
        }
        EXPECT_TRUE(after_an_excluded_move) << "record " << r;
    }
}

TEST(PnVerifyMove, RefutesALosingMoveAndKeepsASurvivor) {
    setup(SUICIDE, "1b6/8/8/7p/1R5R/p4B2/8/8 w - - 0 1");
    // pn_move is the fallback that pn_verify_move returns when the move it is given turns out to
    // lose.
    const Move fallback = search_test::find_move("b4b8");
    pn_move = fallback;
    const uint32_t key = position_key;
    for (const char* text : {"h4h5", "f3h5"}) {
        pn_refuted = 0;
        const Move m = search_test::find_move(text);
        ASSERT_NE(m.target, 0) << text;
        testing::internal::CaptureStdout();
        const Move back = pn_verify_move(m);
        const std::string out = testing::internal::GetCapturedStdout();
        // Proof 0 is a win for the side to move after the tested move, Black, and so refutes
        // White's move.
        EXPECT_EQ(out.rfind("P: 0 D: 100000000 N: ", 0), 0u) << text << "\n" << out;
        EXPECT_EQ(pn_refuted, 1) << text;
        EXPECT_EQ(coord(back), "b4b8") << text;
        EXPECT_EQ(position_key, key);
        // The proof was run from Black's side, so the root side must be White's again afterwards.
        EXPECT_EQ(root_side_black, 0);
    }
    pn_refuted = 0;
    pn_time_limit = 20;
    testing::internal::CaptureStdout();
    const Move kept = pn_verify_move(fallback);
    testing::internal::GetCapturedStdout();
    // The move checked is also the fallback, so getting b4b8 back proves little; the flag staying
    // 0 shows that it was not refuted.
    EXPECT_EQ(pn_refuted, 0);
    EXPECT_EQ(coord(kept), "b4b8");
}

TEST(PnVerifyMove, LeavesThreePieceSuicideToTheTables) {
    // Two rooks and a pawn make three pieces. pn_move is empty after setup, so b1b3 coming back
    // must be the argument itself, and the empty output shows that no search report was printed.
    setup(SUICIDE, "8/8/8/8/8/1p6/8/RR6 w - - 0 1");
    const Move m = search_test::find_move("b1b3");
    testing::internal::CaptureStdout();
    const Move back = pn_verify_move(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(coord(back), "b1b3");
    EXPECT_EQ(pn_refuted, 0);
}

}  // namespace
