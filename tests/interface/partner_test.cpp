// Partner talk: the replies and what they change (piece values in hand, the sit and go
// flags), and the drop-mate watch on fixed positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "interface/partner.h"

namespace {

using namespace tavik;

// The watched state lives in globals that outlast a test, so a test that skips this call would
// start from whatever an earlier one left behind. The variant and the engine's colour are
// parameters because both decide how a message is answered.
void fresh_partner_state(int v, int white) {
    variant = v;
    engine_white = white;
    reset_hand_values();
    must_sit = play_fast = partner_dead = partner_sits_for_me = partner_set = 0;
    sit_override = 0;
    std::memset(drop_mate_state, 0, sizeof(drop_mate_state));
}

// Sends the messages in order, each behind the word ptell, and returns the replies joined in one
// string. Nothing is reset in between, so a later message acts on the values and flags an earlier
// one left.
std::string said(const std::vector<std::string>& messages) {
    testing::internal::CaptureStdout();
    for (const auto& m : messages) partner_command(("ptell " + m).c_str());
    return testing::internal::GetCapturedStdout();
}

// ---- Piece values: every code not named keeps its default.

struct ValueCase {
    // The name becomes part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    int white;                       // the engine's colour
    std::vector<std::string> messages;
    const char* output;
    // Lists just the codes expected to leave their default; an empty list therefore demands that
    // all of them are back at it. White's values are positive and Black's negative.
    std::vector<std::pair<int, int>> values;   // code, value in hand afterwards
};

const char kGood[] = "is good (ptell me 'x' to play normal again)";
const char kVeryBad[] = "is VERY bad (ptell me 'x' when it is no longer bad)";

// The default knight is 210, and a letter sets default plus 150 for good, 1000 for very good and
// 50000 for mating, hence 360 for +n. Plus requests change the engine's own colour and minus
// requests the opponent's. A bishop or rook request moves the queen too, and a pawn request moves
// bishop and queen. Trading adds a small step to the current value instead, so two of them take
// the knight from 210 to 260 and 310.
const ValueCase kValueCases[] = {
    {"GoodKnightForWhite", 1, {"+n"},
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n", {{WN, 360}}},
    {"VeryBadQueenForBlack", 0, {"--q"},
     "tellics ptell Ok, Queen is VERY bad (ptell me 'x' when it is no longer bad)\n", {{WQ, 1450}}},
    {"BishopMatesForWhite", 1, {"+++b"}, "tellics ptell Ok, Bishop mates\n", {{WB, 50230}, {WQ, 50450}}},
    {"GoodKnightForBlack", 0, {"+n"},
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n", {{BN, -360}}},
    {"BadRookForWhiteLowersBlacks", 1, {"-r"},
     "tellics ptell Ok, Rook is bad (ptell me 'x' when it is no longer bad)\n", {{BR, -400}, {BQ, -600}}},
    {"MatesYouForBlack", 0, {"---p"},
     "tellics ptell Ok, Pawn mates you (ptell me 'x' when it no longer mates you)\n",
     {{WP, 50100}, {WB, 50230}, {WQ, 50450}}},
    // The p of please is a letter too.
    {"PleaseAlsoNamesThePawn", 1, {"+n please"},
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n"
     "tellics ptell Ok, Pawn is good (ptell me 'x' to play normal again)\n",
     {{WN, 360}, {WP, 250}, {WB, 380}, {WQ, 600}}},
    // The letters r and d of trade set rook, queen, pawn and bishop back to their defaults.
    {"TradesForWhite", 1, {"+trades"},
     "tellics ptell Ok, trading is GOOD\n"
     "tellics ptell Ok, Rook is...uh...what did you say?\n\n"
     "tellics ptell Ok, Diagonal is...uh...what did you say?\n\n",
     {{WN, 260}}},
    {"TradingBadForBlackRaisesWhites", 0, {"-"},
     "tellics ptell Ok, trading is BAD\n", {{WP, 120}, {WN, 260}, {WB, 280}, {WR, 300}, {WQ, 550}}},
    {"TradingAddsToTheCurrentValues", 1, {"+", "+"},
     "tellics ptell Ok, trading is GOOD\ntellics ptell Ok, trading is GOOD\n",
     {{WP, 150}, {WN, 310}, {WB, 330}, {WR, 350}, {WQ, 650}}},
    // Letters set from the default: a second request replaces the first.
    {"LettersAreNotCumulative", 1, {"++n", "+n"},
     "tellics ptell Ok, Knight is VERY good (ptell me 'x' to play normal again)\n"
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n",
     {{WN, 360}}},
    {"HeavyAndDiagonal", 0, {"+hd"},
     "tellics ptell Ok, Diagonal is good (ptell me 'x' to play normal again)\n"
     "tellics ptell Ok, Heavy is good (ptell me 'x' to play normal again)\n",
     {{BP, -250}, {BB, -380}, {BR, -400}, {BQ, -600}}},
    {"XRevertsEverything", 1, {"+++q", "-n", "+", "x"},
     "tellics ptell Ok, Queen mates\n"
     "tellics ptell Ok, Knight is bad (ptell me 'x' when it is no longer bad)\n"
     "tellics ptell Ok, trading is GOOD\n"
     "tellics ptell Ok, reverting to STANDARD piece values!\n",
     {}},
};

class PieceValues : public ::testing::TestWithParam<ValueCase> {};

// The replies are compared first, then the whole table, so a request that also touched an unnamed
// piece fails here. The closing reset keeps the changed values from reaching later tests.
TEST_P(PieceValues, FollowTheRequest) {
    const ValueCase& c = GetParam();
    fresh_partner_state(BUGHOUSE, c.white);
    EXPECT_EQ(said(c.messages), c.output);
    int expected[13];
    std::memcpy(expected, hand_piece_default, sizeof(expected));
    for (auto [code, value] : c.values) expected[code] = value;
    for (int code = 0; code < 13; ++code) EXPECT_EQ(hand_piece_value[code], expected[code]) << "code " << code;
    reset_hand_values();
}

// The lambda takes the case's own name, so a failure shows up as GoodKnightForWhite, for example,
// and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Partner, PieceValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A trading message adds 50 to a knight, so 2000 of them without a limit would lead to 210 +
// 100000, well past the 50210 of a knight that mates. The sum has to stop at the very good value,
// default plus 1000: 1210 for the knight and 1450 for the queen.
TEST(PieceValues, TradingRepeatedWithoutEndStopsAtVeryGood) {
    struct Case {
        const char* name;
        int white;
        std::vector<std::string> first;   // sent once before the trading messages
        const char* trading;
        std::vector<std::pair<int, int>> values;
    };
    const Case kCases[] = {
        // The letters r and d of trade keep setting rook, queen, pawn and bishop to their defaults.
        {"TradeForWhite", 1, {}, "+trade", {{WN, 1210}}},
        {"GoodForWhite", 1, {}, "+", {{WP, 1100}, {WN, 1210}, {WB, 1230}, {WR, 1250}, {WQ, 1450}}},
        {"GoodForBlack", 0, {}, "+", {{BP, -1100}, {BN, -1210}, {BB, -1230}, {BR, -1250}, {BQ, -1450}}},
        {"BadForWhite", 1, {}, "-", {{BP, -1100}, {BN, -1210}, {BB, -1230}, {BR, -1250}, {BQ, -1450}}},
        // A piece that mates keeps its value.
        {"AfterAMatingQueen", 1, {"+++q"}, "+", {{WP, 1100}, {WN, 1210}, {WB, 1230}, {WR, 1250}, {WQ, 50450}}},
    };
    for (const auto& c : kCases) {
        fresh_partner_state(BUGHOUSE, c.white);
        std::vector<std::string> messages = c.first;
        // The preliminary messages must come first: the queen has to be at its mating value before
        // trading starts, or the case would not show that trading leaves that value alone.
        messages.insert(messages.end(), 2000, c.trading);
        // The returned text is dropped on purpose. Going through the capture still keeps thousands
        // of replies out of the test's own output.
        said(messages);
        int expected[13];
        std::memcpy(expected, hand_piece_default, sizeof(expected));
        for (auto [code, value] : c.values) expected[code] = value;
        for (int code = 0; code < 13; ++code) EXPECT_EQ(hand_piece_value[code], expected[code]) << c.name << " code " << code;
    }
    reset_hand_values();
}

// The refusal has to come before any value is changed, so the reply and the full table are both
// checked.
TEST(PieceValues, OnlyBughouseChangesThem) {
    fresh_partner_state(CRAZYHOUSE, 1);
    EXPECT_EQ(said({"+n", "--q", "+trades"}),
              "tellics ptell Sorry, but I'm not playing a bughouse game.\n"
              "tellics ptell Sorry, but I'm not playing a bughouse game.\n"
              "tellics ptell Sorry, but I'm not playing a bughouse game.\n");
    for (int code = 0; code < 13; ++code) EXPECT_EQ(hand_piece_value[code], hand_piece_default[code]) << code;
}

// ---- The sit and go flags.

struct Flags {
    // The cases fill these members by position, so their order here, the order in flags() and the
    // order in the table must stay the same. The defaulted comparison takes in a member added
    // later without further work.
    int must_sit, sit_override, play_fast, partner_dead, partner_sits_for_me;
    bool operator==(const Flags&) const = default;
};
Flags flags() { return {must_sit, sit_override, play_fast, partner_dead, partner_sits_for_me}; }

struct FlagCase {
    const char* message;
    Flags before;
    Flags after;
    const char* output;
};

// Read the braces as sit, override, fast, dead, partner sits. The row for sit goes from {0, 3, 0,
// 0, 0} to {1, 0, 0, 0, 0}: the request sets the sit flag and wipes an earlier override, while go
// does the reverse and leaves the override at 4. A revert such as x clears the sit and both
// partner flags but keeps fast play. A partner's notice that he has to sit gets no reply, and the
// word in brackets decides which partner flag is set.
const FlagCase kFlagCases[] = {
    {"sit", {0, 3, 0, 0, 0}, {1, 0, 0, 0, 0}, "tellics ptell Ok, I sit next move. Tell me when to go.\n"},
    {"go", {1, 0, 0, 0, 0}, {0, 4, 0, 0, 0}, "tellics ptell Ok, I'm moving.\n"},
    {"move now", {1, -2, 0, 0, 0}, {0, 4, 0, 0, 0}, "tellics ptell Ok, I'm moving.\n"},
    {"fast", {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, "tellics ptell Ok, I'm going FAST!\n"},
    {"time!", {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, "tellics ptell Ok, I'm going FAST!\n"},
    {"slow", {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Ok, moving normally.\n"},
    {"abort", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Requesting abort...\ntellics abort\n"},
    {"flag him", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Flagging...\ntellics flag\n"},
    {"x", {1, 0, 1, 1, 1}, {0, 0, 1, 0, 0}, "tellics ptell Ok, reverting to STANDARD piece values!\n"},
    {"= please", {1, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, "tellics ptell Ok, reverting to STANDARD piece values!\n"},
    {"q doesn't mate me anymore", {1, 0, 0, 0, 1}, {0, 0, 0, 0, 0},
     "tellics ptell Ok, reverting to STANDARD piece values!\n"},
    {"never mind", {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Ok, reverting to STANDARD piece values!\n"},
    // Another engine's reply asks to be told x: it is no request to revert.
    {"x is bad (ptell me 'x' when it is no longer bad)", {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
     "tellics ptell Sorry, but I don't understand that command.\n"},
    {"i'll have to sit...(dead)", {1, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, ""},
    {"dead", {1, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, ""},
    {"i'll have to sit...(piece) q", {1, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, ""},
    {"sorry", {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, ""},
    {"ok thanks", {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, ""},
    {"hi", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Greetings.\n"},
    {"hello there", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Greetings.\n"},
    {"set your formula", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
     "tellics ptell Setting formula, if you are still interrupted, complain to my operator.\n"
     "tellics set f5 bughouse\n"},
    {"help", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
     "tellics ptell Commands that I understand are : sit, go, fast, slow, abort, flag, "
     "+/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, x, dead, formula, help.\n"},
    {"what?", {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, "tellics ptell Sorry, but I don't understand that command.\n"},
    {"", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "tellics ptell Sorry, but I don't understand that command.\n"},
};

TEST(PartnerRequests, SetTheFlagsAndReply) {
    for (const auto& c : kFlagCases) {
        // Has to precede the assignments below, since it zeroes the same flags.
        fresh_partner_state(BUGHOUSE, 0);
        must_sit = c.before.must_sit;
        sit_override = c.before.sit_override;
        play_fast = c.before.play_fast;
        partner_dead = c.before.partner_dead;
        partner_sits_for_me = c.before.partner_sits_for_me;
        EXPECT_EQ(said({c.message}), c.output) << c.message;
        EXPECT_TRUE(flags() == c.after) << c.message;
    }
}

// No reply may contain text from the message: a tellics command inside it must not come out as a
// command of the engine, and percent signs must not act as a format. Comparing the whole output
// proves that five lines give exactly five fixed replies.
TEST(PartnerRequests, ShortAndHostileLinesOnlyGetFixedReplies) {
    fresh_partner_state(BUGHOUSE, 1);
    testing::internal::CaptureStdout();
    partner_command("ptell");
    partner_command("ptell tellics resign");
    partner_command("ptell %s%s%s%n");
    // The n after the percent sign counts as a piece letter, so this is a valid request about the
    // knight and changes a hand value. That is why the test ends with a reset.
    partner_command("ptell -%n %s");
    std::string long_line = "ptell " + std::string(5000, 'z') + " tellics abort";
    partner_command(long_line.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "tellics ptell Sorry, but I don't understand that command.\n"
              "tellics ptell Sorry, but I don't understand that command.\n"
              "tellics ptell Sorry, but I don't understand that command.\n"
              "tellics ptell Ok, Knight is bad (ptell me 'x' when it is no longer bad)\n"
              "tellics ptell Sorry, but I don't understand that command.\n");
    reset_hand_values();
}

TEST(PartnerRequests, CrazyhouseAnswersOnlyHelpAndSorry) {
    fresh_partner_state(CRAZYHOUSE, 0);
    // Four messages give three replies, because sorry is passed over in silence even in this
    // variant. The two refused requests must also leave the flags at zero, as checked below.
    EXPECT_EQ(said({"sit", "sorry", "go", "help"}),
              "tellics ptell Sorry, but I'm not playing a bughouse game.\n"
              "tellics ptell Sorry, but I'm not playing a bughouse game.\n"
              "tellics ptell Commands that I understand are : sit, go, fast, slow, abort, flag, "
              "+/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, x, dead, formula, help.\n");
    EXPECT_EQ(must_sit, 0);
    EXPECT_EQ(sit_override, 0);
}

TEST(SetPartner, RegistersOnceAndForgets) {
    fresh_partner_state(BUGHOUSE, 0);
    const std::string hello =
        "tellics ptell Hello! I am Tavik and hope you enjoy playing with me.\n"
        "tellics ptell For help on some commands that I understand, ptell me 'help'\n"
        "tellics set f5 bughouse\n"
        "tellics unseek\n";
    testing::internal::CaptureStdout();
    // The greeting appears once for the two calls: while a partner is registered, a further name
    // prints nothing.
    set_partner(" bob");
    set_partner(" alice");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), hello);
    EXPECT_EQ(partner_set, 1);

    // Forgetting the partner also ends a sit: nobody is left to say go.
    must_sit = 1;
    testing::internal::CaptureStdout();
    // Once the partner is forgotten the next name counts as new, so the full greeting is expected
    // again after the formula is set back.
    set_partner("");
    set_partner(" alice");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tellics set f5 1=1\n" + hello);
    EXPECT_EQ(must_sit, 0);
    EXPECT_EQ(partner_set, 1);
    partner_set = 0;
}

// ---- Drop-mate watch.

// The engine (Black) has just moved; its king is caged on a8 by the White king, so a queen
// dropped on b7 mates it. No other drop mates, and its h-pawn keeps it from stalemate.
constexpr char kCage[] = "k7/2K4p/p7/P7/8/8/3PP2P/8 w - - 0 1";

// The variant and its material table are in place before the position is read, and the hands come
// last. The first bracket is White's hand and the second Black's. The partner flags and
// drop_mate_state are left alone, so a test can call this again to stand for a later moment of the
// same game.
void set_bughouse(const char* fen, const char* hands) {
    init_keys();
    variant = BUGHOUSE;
    set_material_table(BUGHOUSE);
    reset_position();
    compute_keys();
    set_from_fen(fen);
    parse_holdings(hands);
    ply = 0;
}

// One call plays the part of one engine move. The counts in drop_mate_state carry over to the next
// call, so how often a test calls this matters, even where it ignores the text.
std::string watch() {
    testing::internal::CaptureStdout();
    drop_mate_watch();
    return testing::internal::GetCapturedStdout();
}

TEST(DropMateWatch, WarnsOnceWhileTheThreatLasts) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    EXPECT_EQ(watch(), "");
    // The index runs pawn, knight, bishop, rook, queen. A piece that mates is put at 3, and one
    // that doesn't goes down by one per watch, so two watches leave the harmless four at -2. The
    // queen still stands at 3 on the second watch, and so it is not announced twice.
    const int expected[5] = {-2, -2, -2, -2, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(drop_mate_state[k], expected[k]) << k;
}

TEST(DropMateWatch, LeavesThePositionAsItWas) {
    fresh_partner_state(BUGHOUSE, 0);
    // Both hands hold something, so the test also notices a watch that empties a hand instead of
    // restoring it.
    set_bughouse(kCage, "holding [p] [n]");
    int saved_board[BOARD_SIZE], saved_holdings[2][16];
    // The byte counts come from the globals, so the local arrays must keep the same dimensions or
    // the copies would run past their end.
    std::memcpy(saved_board, board, sizeof(board));
    std::memcpy(saved_holdings, holdings, sizeof(holdings));
    const uint32_t key = position_key, hold_key = holding_key;
    const int saved_material = material, white_hand = hand_value[0], black_hand = hand_value[1];
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    EXPECT_EQ(std::memcmp(saved_board, board, sizeof(board)), 0);
    EXPECT_EQ(std::memcmp(saved_holdings, holdings, sizeof(holdings)), 0);
    EXPECT_EQ(position_key, key);
    EXPECT_EQ(holding_key, hold_key);
    EXPECT_EQ(material, saved_material);
    EXPECT_EQ(hand_value[0], white_hand);
    EXPECT_EQ(hand_value[1], black_hand);
    EXPECT_EQ(white_on_move, 1);
    EXPECT_TRUE(position_ok());
}

// The same cage with the White king gone: the king takes a queen on b7, and no drop mates.
constexpr char kFreed[] = "k7/7p/p7/P7/8/2K5/3PP2P/8 w - - 0 1";

TEST(DropMateWatch, APieceAlreadyHeldIsNotTested) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [q] []");
    EXPECT_EQ(watch(), "");
    // The held queen is skipped and its count stays at 0, while the rook, which was tested and
    // found harmless, has gone down to -1.
    EXPECT_EQ(drop_mate_state[4], 0);
    EXPECT_EQ(drop_mate_state[3], -1);
}

// While the opponent holds the piece the watch cannot tell, so the piece is not called safe.
TEST(DropMateWatch, APieceHeldByTheOpponentStaysAThreat) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    parse_holdings("holding [q] []");
    // Three watches without the threat would bring the count from 3 to 0 and send the all-clear.
    // Four silent ones show that the count stands still while the opponent holds the piece.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(watch(), "") << k;
    EXPECT_EQ(drop_mate_state[4], 3);
}

// Only drops of the piece count: a mate the opponent has on the board says nothing about
// which pieces must not reach its hand.
TEST(DropMateWatch, ABoardMateIsNoDropMate) {
    fresh_partner_state(BUGHOUSE, 1);
    // White (the engine) has just moved; Black mates with Ra1 on the board already, and a rook
    // or a queen dropped on the first rank mates as well.
    set_bughouse("r6k/8/8/8/8/8/5PPP/6K1 b - - 0 1", "holding [] []");
    // If the mate on the board counted, pawn, knight and bishop would be reported as well. The
    // rook comes before the queen because the pieces are gone through in index order.
    EXPECT_EQ(watch(), "tellics ptell ---r\ntellics ptell ---q\n");
}

TEST(DropMateWatch, SafeAfterThreeMovesWithoutTheThreat) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    // The warning has left the queen at 3. With the king free, the next watches take it to 2, 1
    // and 0, and the all-clear goes out on reaching 0. The fourth takes it to -1 in silence, so
    // the message is not repeated.
    set_bughouse(kFreed, "holding [] []");
    EXPECT_EQ(watch(), "");
    EXPECT_EQ(watch(), "");
    EXPECT_EQ(watch(), "tellics ptell q doesn't mate me anymore\n");
    EXPECT_EQ(watch(), "");
    EXPECT_EQ(drop_mate_state[4], -1);
}

TEST(DropMateWatch, ThreatBackWithinTheCountDownIsAnnouncedAgain) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    set_bughouse(kFreed, "holding [] []");
    EXPECT_EQ(watch(), "");
    // The count was at 2 and no all-clear had been sent, yet the warning is due again: silence
    // holds just while the count is still at its full 3.
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    EXPECT_EQ(drop_mate_state[4], 3);
}

TEST(DropMateWatch, APartnerWhoSatForTheEngineIsToldToGo) {
    fresh_partner_state(BUGHOUSE, 0);
    set_bughouse(kCage, "holding [] []");
    EXPECT_EQ(watch(), "tellics ptell ---q\n");
    partner_command("ptell i'll have to sit...(piece)");
    EXPECT_EQ(partner_sits_for_me, 1);
    EXPECT_EQ(play_fast, 1);
    set_bughouse(kFreed, "holding [] []");
    // These two watches take the queen from 3 to 1; the third, below, reaches 0. It then sends the
    // all-clear, x and go in that order, and ends both the partner's sit and the fast play that
    // his notice had started.
    watch();
    watch();
    EXPECT_EQ(watch(), "tellics ptell q doesn't mate me anymore\ntellics ptell x\ntellics ptell go\n");
    EXPECT_EQ(partner_sits_for_me, 0);
    EXPECT_EQ(play_fast, 0);
}

TEST(DropMateWatch, NoGoWhileAnotherPieceStillMates) {
    fresh_partner_state(BUGHOUSE, 0);
    partner_sits_for_me = 1;
    drop_mate_state[1] = 1;   // the knight was last a threat two moves ago
    set_bughouse(kCage, "holding [] []");
    // The knight's count falls from 1 to 0 and brings its all-clear, but the queen has just gone
    // to 3, so go is held back and the partner flag stays. The new warning is printed ahead of the
    // all-clear although the knight has the lower index.
    EXPECT_EQ(watch(), "tellics ptell ---q\ntellics ptell n doesn't mate me anymore\n");
    EXPECT_EQ(partner_sits_for_me, 1);
}

}  // namespace
