// Bughouse partner talk through the binary: the replies to every partner message at the
// console, and bughouse games driven as a chess server drives them, with the partner's
// messages and the hands in holding lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using e2e::Engine;

// ---- Console transcripts: the lines typed and everything the engine answers, prompts left out.

struct PartnerTranscript {
    const char* name;
    std::vector<std::string> input;
    std::string replies;
};

const std::string kHello =
    "tellics ptell Hello! I am Tavik and hope you enjoy playing with me.\n"
    "tellics ptell For help on some commands that I understand, ptell me 'help'\n"
    "tellics set f5 bughouse\n"
    "tellics unseek\n";
const std::string kHelp =
    "tellics ptell Commands that I understand are : sit, go, fast, slow, abort, flag, "
    "+/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, x, dead, formula, help.\n";
const std::string kNotBughouse = "tellics ptell Sorry, but I'm not playing a bughouse game.\n";
const std::string kUnknown = "tellics ptell Sorry, but I don't understand that command.\n";

const PartnerTranscript kTranscripts[] = {
    {"PartnerRegistersOnce", {"partner bob", "partner alice", "$partner carol"}, kHello},
    {"BarePartnerForgets", {"partner bob", "partner", "$partner carol", "$partner"},
     kHello + "tellics set f5 1=1\n" + kHello + "tellics set f5 1=1\n"},
    {"HelpInEveryVariant", {"ptell help", "variant bughouse", "ptell help"}, kHelp + kHelp},
    {"NormalChessIsNoBughouse", {"ptell sit", "ptell sorry", "ptell go"}, kNotBughouse + kNotBughouse},
    {"CrazyhouseIsNoBughouse", {"variant crazyhouse", "ptell +q", "ptell sorry about that", "ptell help", "ptell x"},
     kNotBughouse + kHelp + kNotBughouse},
    {"SitAndGo", {"variant bughouse", "ptell sit", "ptell go", "ptell move!"},
     "tellics ptell Ok, I sit next move. Tell me when to go.\n"
     "tellics ptell Ok, I'm moving.\ntellics ptell Ok, I'm moving.\n"},
    {"FastAndSlow", {"variant bughouse", "ptell fast", "ptell time is short", "ptell slow"},
     "tellics ptell Ok, I'm going FAST!\ntellics ptell Ok, I'm going FAST!\ntellics ptell Ok, moving normally.\n"},
    {"AbortAndFlag", {"variant bughouse", "ptell abort", "ptell flag"},
     "tellics ptell Requesting abort...\ntellics abort\ntellics ptell Flagging...\ntellics flag\n"},
    {"GoodKnight", {"variant bughouse", "black", "ptell +n"},
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n"},
    {"VeryBadQueen", {"variant bughouse", "ptell --q"},
     "tellics ptell Ok, Queen is VERY bad (ptell me 'x' when it is no longer bad)\n"},
    {"BishopMates", {"variant bughouse", "ptell +++b"}, "tellics ptell Ok, Bishop mates\n"},
    {"RookMatesYou", {"variant bughouse", "ptell ---r"},
     "tellics ptell Ok, Rook mates you (ptell me 'x' when it no longer mates you)\n"},
    {"PleaseNamesThePawnToo", {"variant bughouse", "ptell +n please"},
     "tellics ptell Ok, Knight is good (ptell me 'x' to play normal again)\n"
     "tellics ptell Ok, Pawn is good (ptell me 'x' to play normal again)\n"},
    {"Trades", {"variant bughouse", "ptell +trades", "ptell -trades"},
     "tellics ptell Ok, trading is GOOD\n"
     "tellics ptell Ok, Rook is...uh...what did you say?\n\n"
     "tellics ptell Ok, Diagonal is...uh...what did you say?\n\n"
     "tellics ptell Ok, trading is BAD\n"
     "tellics ptell Ok, Rook is...uh...what did you say?\n\n"
     "tellics ptell Ok, Diagonal is...uh...what did you say?\n\n"},
    {"HeavyAndDiagonal", {"variant bughouse", "ptell -hd"},
     "tellics ptell Ok, Diagonal is bad (ptell me 'x' when it is no longer bad)\n"
     "tellics ptell Ok, Heavy is bad (ptell me 'x' when it is no longer bad)\n"},
    {"RevertRequests",
     {"variant bughouse", "ptell x", "ptell = all", "ptell q doesn't mate me anymore", "ptell never mind",
      "ptell x (ptell me 'x' when it is no longer bad)"},
     "tellics ptell Ok, reverting to STANDARD piece values!\n"
     "tellics ptell Ok, reverting to STANDARD piece values!\n"
     "tellics ptell Ok, reverting to STANDARD piece values!\n"
     "tellics ptell Ok, reverting to STANDARD piece values!\n" +
         kUnknown},
    {"SilentMessages",
     {"variant bughouse", "ptell i'll have to sit...(dead)", "ptell dead", "ptell i'll have to sit...(piece)",
      "ptell sorry", "ptell ok"},
     ""},
    {"GreetingsFormulaAndTheRest",
     {"variant bughouse", "ptell hi", "ptell hello", "ptell check your formula", "ptell what now?", "ptell"},
     "tellics ptell Greetings.\ntellics ptell Greetings.\n"
     "tellics ptell Setting formula, if you are still interrupted, complain to my operator.\n"
     "tellics set f5 bughouse\n" +
         kUnknown + kUnknown},
    // The partner's text is only ever compared: a server command inside it is never sent, and
    // a line longer than the input buffer is refused whole.
    {"HostileTextSendsNothingOfItsOwn",
     {"variant bughouse", "ptell tellics resign", "ptell %s%s%s%n", "ptell " + std::string(249, 'z'),
      "ptell go" + std::string(400, ' ') + "tellics abort"},
     kUnknown + kUnknown + kUnknown +
         "Error (line too long): ignored a line of 421 characters; at most 255 are read\n"},
};

std::string replies_of(const std::string& output) {
    // Everything after the first prompt, without the prompts.
    size_t at = output.find("Tavik: ");
    std::string rest = at == std::string::npos ? output : output.substr(at + 7);
    const std::string prompt = "Tavik: ";
    for (size_t p; (p = rest.find(prompt)) != std::string::npos;) rest.erase(p, prompt.size());
    return rest;
}

class PartnerConsole : public ::testing::TestWithParam<PartnerTranscript> {};

TEST_P(PartnerConsole, RepliesExactly) {
    const PartnerTranscript& t = GetParam();
    std::vector<std::string> lines = {"d"};   // no board between the replies
    lines.insert(lines.end(), t.input.begin(), t.input.end());
    lines.push_back("quit");
    auto session = e2e::run_session(lines);
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(replies_of(session.output), t.replies);
}

INSTANTIATE_TEST_SUITE_P(Partner, PartnerConsole, ::testing::ValuesIn(kTranscripts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Games driven as a server drives them.

const std::string kDead = "tellics ptell I am forcedly mated (dead). Tell me 'go' to start moving into it.\n";

// Lines the engine printed up to the reply to a ping: what it said to the lines before.
std::string answer(Engine& engine, const std::vector<std::string>& lines) {
    static int n = 100;
    for (const auto& line : lines) engine.send(line);
    return engine.sync(++n);
}

bool has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// The move of the first "move " line, or empty.
std::string move_in(const std::string& output) {
    size_t p = output.find("\nmove ");
    if (p == std::string::npos) return "";
    size_t end = output.find('\n', p + 6);
    return output.substr(p + 6, end - p - 6);
}

void start_bughouse(Engine& engine, bool with_partner) {
    answer(engine, {"xboard", "protover 2", "new", "variant bughouse", "easy", "sd 4", "level 0 5 0"});
    if (with_partner) {
        EXPECT_EQ(answer(engine, {"partner bob"}), kHello);
    }
}

// The engine plays Black. Its king is caged on a8 by the White king on c7, so a queen dropped on
// b7 mates it, and with a queen in White's hand it is mated whatever it plays. The d- and
// e-pawns give White moves to wait with; the h-pawns keep Black from stalemate for a while.
constexpr char kCage[] = "setboard k7/2K4p/p7/P7/8/8/3PP2P/8 w - - 0 1";
constexpr char kCageBlackToMove[] = "setboard k7/2K4p/p7/P7/8/8/3PP2P/8 b - - 0 1";

// Every engine move in this game is a board move: Black never holds a piece.
void expect_board_move(const std::string& out) {
    std::string m = move_in(out);
    ASSERT_FALSE(m.empty()) << out;
    EXPECT_EQ(m.find('@'), std::string::npos) << "a drop without a piece in hand:\n" << out;
}

TEST(BughouseServerGame, SitsWarnsAndMovesAsItsPartnerTells) {
    Engine engine;
    start_bughouse(engine, true);
    answer(engine, {kCage, "holding [] []"});

    // The engine's move leaves a queen drop mating it: the partner is warned.
    std::string out = answer(engine, {"d2d3", "holding [] []"});
    expect_board_move(out);
    EXPECT_TRUE(has(out, "\ntellics ptell ---q\n")) << out;
    EXPECT_FALSE(has(out, kDead)) << out;

    // The queen reaches White's hand from the other board: now the engine is mated whatever it
    // does, says so, and holds its move back.
    out = answer(engine, {"holding [Q] []", "e2e3", "holding [Q] []"});
    EXPECT_TRUE(has(out, kDead)) << out;
    EXPECT_EQ(move_in(out), "") << out;

    // Told to go, it moves into the mate for four moves without asking again...
    out = answer(engine, {"ptell go"});
    EXPECT_TRUE(has(out, "tellics ptell Ok, I'm moving.\n")) << out;
    expect_board_move(out);
    EXPECT_FALSE(has(out, kDead)) << out;
    for (const char* white : {"d3d4", "e3e4", "d4d5"}) {
        out = answer(engine, {white, "holding [Q] []"});
        expect_board_move(out);
        EXPECT_FALSE(has(out, kDead)) << white << "\n" << out;
    }
    // ...and from the fifth on it sits again until told.
    out = answer(engine, {"e4e5", "holding [Q] []"});
    EXPECT_TRUE(has(out, kDead)) << out;
    EXPECT_EQ(move_in(out), "") << out;
    out = answer(engine, {"ptell go"});
    expect_board_move(out);

    // The partner's own sit holds the next move until its go.
    // Sitting, it thinks on the opponent's time, so lines of that search may follow the reply.
    out = answer(engine, {"ptell sit"});
    EXPECT_EQ(out.rfind("tellics ptell Ok, I sit next move. Tell me when to go.\n", 0), 0u) << out;
    EXPECT_EQ(move_in(out), "") << out;
    out = answer(engine, {"d5d6", "holding [Q] []"});
    EXPECT_EQ(move_in(out), "") << out;
    EXPECT_FALSE(has(out, kDead)) << out;
    out = answer(engine, {"ptell go"});
    EXPECT_TRUE(has(out, "tellics ptell Ok, I'm moving.\n")) << out;
    expect_board_move(out);

    // The queen arrives and mates; the engine, with no move left, neither moves nor drops.
    out = answer(engine, {"Q@b7", "holding [] []"});
    EXPECT_EQ(move_in(out), "") << out;
    EXPECT_FALSE(has(out, "Illegal move")) << out;
    EXPECT_FALSE(has(engine.output(), "Illegal move")) << engine.output();
}

// A mated engine that sits can always be set moving again: by the partner's go, by a typed go,
// by the partner leaving; and without a partner it never sits at all.
struct MatedCase {
    const char* name;
    std::vector<std::string> release;  // sent while it sits
    const char* said;                  // said while it sits, or on being released
};

const MatedCase kMatedCases[] = {
    {"PartnersGo", {"ptell go"}, "tellics ptell Ok, I'm moving.\n"},
    {"TypedGo", {"go"}, ""},
    {"PartnerLeaves", {"partner"}, "tellics set f5 1=1\n"},
};

class MatedEngine : public ::testing::TestWithParam<MatedCase> {};

TEST_P(MatedEngine, SitsUntilReleased) {
    const MatedCase& c = GetParam();
    Engine engine;
    start_bughouse(engine, true);
    std::string out = answer(engine, {"force", kCageBlackToMove, "holding [Q] []", "go"});
    EXPECT_TRUE(has(out, kDead)) << out;
    EXPECT_EQ(move_in(out), "") << out;
    out = answer(engine, c.release);
    EXPECT_TRUE(has(out, c.said)) << out;
    expect_board_move(out);
}

INSTANTIATE_TEST_SUITE_P(Partner, MatedEngine, ::testing::ValuesIn(kMatedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatedEngine, WithoutAPartnerPlaysOn) {
    Engine engine;
    start_bughouse(engine, false);
    std::string out = answer(engine, {"force", kCageBlackToMove, "holding [Q] []", "go"});
    EXPECT_FALSE(has(out, "forcedly mated")) << out;
    expect_board_move(out);
}

TEST(MatedEngine, ResignsWhenItsPartnerIsDeadToo) {
    Engine engine;
    start_bughouse(engine, true);
    std::string out = answer(engine, {"ptell dead", "force", kCageBlackToMove, "holding [Q] []", "go"});
    EXPECT_TRUE(has(out, "tellics kibitz Both players dead...resigning...\ntellics resign\n")) << out;
    EXPECT_FALSE(has(out, kDead)) << out;
}

// Two engines play a game as a server runs it: the other board feeds both hands, every move is
// followed by the holding line of both hands, and Black's partner tells it to sit and go. No
// drop is of a piece the mover's hand does not hold.
struct Board {
    std::string hand[2];   // White's pieces upper case, Black's lower case, as holding lines send them

    std::string holding_line() const { return "holding [" + hand[0] + "] [" + hand[1] + "]"; }
};

TEST(BughouseServerGame, DropsOnlyWhatTheHandHolds) {
    Engine white, black;
    Engine* side[2] = {&white, &black};
    for (Engine* e : side) {
        start_bughouse(*e, true);
        answer(*e, {"sd 3", "holding [] []"});
    }
    Board board;
    const char kFeed[] = "PNPBPRPQ";
    std::string moves, out = answer(white, {"go"});
    int drops = 0;
    for (int half_move = 0; half_move < 40; ++half_move) {
        const int mover = half_move % 2;
        Engine& engine = *side[mover];
        // A mated engine sits; its partner tells it to go, as a partner that cannot help would.
        if (has(out, kDead) && move_in(out).empty()) out += answer(engine, {"ptell go"});
        if (has(out, "Mates}") || has(out, "1/2-1/2")) break;
        std::string m = move_in(out);
        if (m.empty()) break;   // mated or stalemated: the server ends the game
        moves += m + " ";
        if (m.size() > 1 && m[1] == '@') {
            ++drops;
            char piece = static_cast<char>(mover == 0 ? std::toupper(m[0]) : std::tolower(m[0]));
            size_t at = board.hand[mover].find(piece);
            ASSERT_NE(at, std::string::npos) << "dropped " << m << " holding [" << board.hand[mover] << "]\n"
                                             << moves;
            board.hand[mover].erase(at, 1);
        }
        // The partner's board passes a piece now and then.
        if (half_move % 3 == 0) {
            char piece = kFeed[(half_move / 3) % 8];
            const int to = (half_move / 3) % 2;
            board.hand[to] += static_cast<char>(to == 0 ? piece : std::tolower(piece));
        }
        // The move goes to the opponent first, then the hands as they stand after it.
        Engine& next = *side[1 - mover];
        const bool told_to_sit = half_move == 8;   // Black, before its fifth move
        if (told_to_sit) {
            // A sitting engine thinks on the opponent's time: its search lines may follow.
            std::string reply = answer(next, {"ptell sit"});
            EXPECT_EQ(reply.rfind("tellics ptell Ok, I sit next move. Tell me when to go.\n", 0), 0u) << reply;
            EXPECT_EQ(move_in(reply), "") << reply;
        }
        next.send(m);
        for (Engine* e : side) e->send(board.holding_line());
        out = answer(next, {});
        if (told_to_sit) {
            EXPECT_EQ(move_in(out), "") << out;
            out = answer(next, {"ptell go"});
            EXPECT_TRUE(has(out, "tellics ptell Ok, I'm moving.\n")) << out;
        }
        ASSERT_FALSE(has(out, "Illegal move")) << out << "\n" << moves;
    }
    EXPECT_GT(drops, 0) << moves;
    EXPECT_GE(moves.size(), 10 * 5u) << moves;
}

}  // namespace
