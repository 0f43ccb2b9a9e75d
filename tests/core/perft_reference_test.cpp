// Move-path counts of an independent engine for every variant, reproduced in-process, and a
// checked walk that compares every fast path with its slow answer along the way.

#include "tests/core/rules_fixture.h"
#include "tests/reference/perft_cases.h"

using namespace rules_test;

namespace {

using reference::load_perft_cases;
using ReferenceCase = reference::PerftCase;

// Sets the case up as the console does: variant, position or moves, then the hands. The
// losers games were played under plain chess rules, which do not force captures, so their
// moves are entered in normal chess and the variant is switched before counting.
::testing::AssertionResult set_up_case(const ReferenceCase& c) {
    setup(c.variant == "losers" && !c.moves.empty() ? "normal" : c.variant);
    set_test_hand_values();
    if (!c.fen.empty()) set_from_fen(c.fen.c_str());
    if (!c.holding.empty()) parse_holdings(("holding " + c.holding).c_str());
    static Move played[GAME_RECORD_SIZE];
    int count = 0;
    for (const auto& text : c.moves) {
        if (!parse_user_move(text.c_str(), &played[count]))
            return ::testing::AssertionFailure() << "move " << count + 1 << " " << text << " not accepted";
        ply = 0;
        make_move(played, count++);
        rebuild_piece_list();
    }
    select_variant(c.variant);
    rebuild_piece_list();   // the material of the variant's table
    return ::testing::AssertionSuccess();
}

// Pieces in hand at their material and hand values, for the crazyhouse bookkeeping checks.
int hand_material() {
    int sum = 0;
    for (int side = 0; side < 2; ++side)
        for (int code = WP; code <= BB; ++code) sum += holdings[side][code] * material_value[code];
    return sum;
}

int hand_values_of(int side) {
    int sum = 0;
    for (int code = WP; code <= BB; ++code) sum += holdings[side][code] * hand_piece_value[code];
    return sum;
}

int board_material() {
    int sum = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (is_piece(board[sq])) sum += material_value[board[sq]];
    return sum;
}

uint32_t fresh_holding_key() {
    uint32_t key = HOLD_KEY_BASE;
    for (int side = 0; side < 2; ++side)
        for (int code = WP; code <= BB; ++code)
            for (int n = 1; n <= holdings[side][code]; ++n) key ^= piece_keys[code][n];
    return key;
}

// What the root's material and hands are measured against during the walk.
struct Baseline {
    int material_offset, hand_value_offset[2];
    static Baseline take() {
        return {material - board_material() - hand_material(),
                {hand_value[0] - hand_values_of(0), hand_value[1] - hand_values_of(1)}};
    }
};

int king_of_mover() { return white_on_move ? black_king_square : white_king_square; }

// The slow answers: a full attack test of the mover's king (and, castling, of the squares
// it crosses), and a full test of the king now to move.
int full_legality(const Move& m) {
    if (variant == SUICIDE) return 1;
    if (m.castled) {
        int home = m.castled <= 2 ? E1 : E8, step = (m.castled & 1) ? 1 : -1;
        for (int k = 0; k < 3; ++k)
            if (square_attacked(home + k * step, white_on_move)) return 0;
        return 1;
    }
    return !square_attacked(king_of_mover(), white_on_move);
}

struct Walk {
    Baseline base;
    std::string failure;
    long leaves = 0;

    void fail(const std::string& what, const Move& m) {
        if (failure.empty()) failure = what + " after " + coord(m) + " at ply " + std::to_string(ply);
    }

    void run(int depth) {
        if (depth == 0 || !failure.empty()) {
            ++leaves;
            return;
        }
        Move moves[MOVE_LIST_SIZE];
        generate_moves(moves);
        const int count = gen_count;
        const int in_check = side_in_check();
        const Snapshot before = Snapshot::take();
        for (int i = 0; i < count && failure.empty(); ++i) {
            make_move(moves, i);
            if (!position_ok()) fail("piece list or position key", moves[i]);
            if (holding_key != fresh_holding_key()) fail("holding key", moves[i]);
            if (variant != BUGHOUSE) {
                if (material != board_material() + hand_material() + base.material_offset)
                    fail("material", moves[i]);
                for (int side = 0; side < 2; ++side)
                    if (hand_value[side] != hand_values_of(side) + base.hand_value_offset[side])
                        fail("hand value", moves[i]);
            }
            const int legal = move_was_legal(moves, i, in_check);
            if (legal != full_legality(moves[i])) fail("move_was_legal shortcut", moves[i]);
            if (legal) {
                if (move_gives_check(moves, i) != side_in_check()) fail("move_gives_check", moves[i]);
                run(depth - 1);
            }
            unmake_move(moves, i);
            std::string diff = Snapshot::take().difference(before);
            if (!diff.empty()) fail("unmake left " + diff + " changed", moves[i]);
        }
    }
};

class PerftReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PerftReference, CountMatchesIndependentEngine) {
    const ReferenceCase& c = GetParam();
    ASSERT_TRUE(set_up_case(c));
    EXPECT_EQ(perft_nodes(c.depth), c.nodes) << c.file << ":" << c.line << " " << c.variant;
}

TEST_P(PerftReference, CheckedWalkAgreesWithSlowAnswers) {
    const ReferenceCase& c = GetParam();
    ASSERT_TRUE(set_up_case(c));
    ASSERT_TRUE(position_ok());
    Walk walk{Baseline::take(), "", 0};
    walk.run(c.depth > 3 ? 3 : c.depth - 1);
    EXPECT_EQ(walk.failure, "") << c.file << ":" << c.line << " " << c.variant;
}

INSTANTIATE_TEST_SUITE_P(Reference, PerftReference, ::testing::ValuesIn(load_perft_cases()),
                         [](const auto& info) { return reference::case_name(info.param); });

TEST(PerftReferenceFiles, EveryVariantNameHasCases) {
    auto cases = load_perft_cases();
    ASSERT_GE(cases.size(), 50u);
    for (const char* v : {"normal", "crazyhouse", "bughouse", "suicide", "giveaway", "losers", "antichess"}) {
        bool found = false;
        for (const auto& c : cases) found |= c.variant == v;
        EXPECT_TRUE(found) << v;
    }
}

}  // namespace
