// The shipped suite data/tactics.epd: every line a legal position whose best moves are legal
// moves written exactly as the engine writes them, so that the test command can find them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"

namespace {

using namespace tavik;

// The generated list can contain moves that leave the king in check, so each one is made, judged
// and taken back. The check state is read before the first move is made, and the text is written
// after the unmake, when the board is again the one the move starts from.
std::set<std::string> legal_moves_in_san() {
    std::set<std::string> texts;
    Move list[MOVE_LIST_SIZE];
    generate_moves(list);
    const int count = gen_count;
    const int in_check = side_in_check();
    for (int i = 0; i < count; ++i) {
        make_move(list, i);
        const bool legal = move_was_legal(list, i, in_check);
        unmake_move(list, i);
        if (!legal) continue;
        char san[8];
        move_to_san(san, list[i]);
        texts.insert(san);
    }
    return texts;
}

// The operands of the bm operation.
std::vector<std::string> best_moves(const std::string& line) {
    // With " bm " at offset 60 and the semicolon at 68, the operand text starts at 64 and is 68 -
    // 60 - 4 = 4 characters long, as for Nf6+. Without a semicolon the rest of the line is taken;
    // without the operation the list is empty.
    std::vector<std::string> moves;
    size_t at = line.find(" bm ");
    if (at == std::string::npos) return moves;
    size_t end = line.find(';', at);
    std::istringstream operands(line.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
    for (std::string m; operands >> m;) moves.push_back(m);
    return moves;
}

TEST(TacticsSuite, EveryBestMoveIsALegalMoveAsTheEnginePrintsIt) {
    init_keys();
    variant = NORMAL;
    set_material_table(NORMAL);
    eval_tables_setup();
    std::ifstream file(std::string(TAVIK_SOURCE_DIR) + "/data/tactics.epd");
    ASSERT_TRUE(file) << "data/tactics.epd is missing";

    int positions = 0;
    std::set<std::string> seen;
    for (std::string line; std::getline(file, line);) {
        ++positions;
        SCOPED_TRACE(line);
        // The text before the operation is the key, so the same position with another best move or
        // id still counts as a repeat.
        EXPECT_TRUE(seen.insert(line.substr(0, line.find(" bm "))).second) << "the position is in the suite twice";
        EXPECT_NE(line.find(" id \""), std::string::npos);

        reset_position();
        set_from_fen(line.c_str());
        ply = 0;
        EXPECT_EQ(pieces_left_out, 0);
        int kings = 0;
        for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) kings += board[sq] == WK || board[sq] == BK;
        EXPECT_EQ(kings, 2);
        // side_in_check looks at the side to move, so the turn is handed over for the question and
        // must be handed back before moves are generated.
        white_on_move = !white_on_move;
        EXPECT_FALSE(side_in_check()) << "the side that has just moved is in check";
        white_on_move = !white_on_move;

        const std::set<std::string> legal = legal_moves_in_san();
        const std::vector<std::string> bm = best_moves(line);
        ASSERT_FALSE(bm.empty()) << "no bm operation";
        for (const auto& m : bm) {
            EXPECT_TRUE(legal.count(m)) << m << " is not a legal move as the engine writes it";
            // And the runner, given that move, counts the position solved.
            testing::internal::CaptureStdout();
            EXPECT_EQ(judge_epd_move(line.c_str(), m.c_str(), 0), 1) << m;
            testing::internal::GetCapturedStdout();
        }
    }
    // Without this floor an empty file would pass, as the loop would check nothing.
    EXPECT_GE(positions, 50);
}

}  // namespace
