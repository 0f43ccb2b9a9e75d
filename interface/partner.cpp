// Bughouse partner talk: registering the partner, obeying its requests, piece values it asks
// for, and the warnings about drops that would mate the engine.
//
// The partner's text is outside input: it is only compared, never printed, so every line sent
// to the server is one of the fixed texts below.
#include <cstdio>
#include <cstring>

#include "core/position.h"
#include "eval/eval.h"
#include "interface/partner.h"

namespace tavik {

namespace {

bool starts_with(const char* m, const char* word) { return std::strncmp(m, word, std::strlen(word)) == 0; }
bool contains(const char* m, const char* text) { return std::strstr(m, text) != nullptr; }

void tell(const char* text) { std::printf("tellics ptell %s\n", text); }

// ---- Piece values in hand.

struct Strength {
    const char* mark;
    int value;
    const char* text;
};
constexpr Strength kGood[] = {
    {"+++", 50000, "mates"},
    {"++", 1000, "is VERY good (ptell me 'x' to play normal again)"},
    {"+", 150, "is good (ptell me 'x' to play normal again)"},
};
constexpr Strength kBad[] = {
    {"---", 50000, "mates you (ptell me 'x' when it no longer mates you)"},
    {"--", 1000, "is VERY bad (ptell me 'x' when it is no longer bad)"},
    {"-", 150, "is bad (ptell me 'x' when it is no longer bad)"},
};
// The strength of a message about trading, for the letters its words happen to contain.
constexpr char kTradeText[] = "is...uh...what did you say?\n";

struct PieceLetter {
    char letter;
    const char* name;
    int kinds[3];   // White codes; 0 ends the list
};
constexpr PieceLetter kLetters[] = {
    {'n', "Knight", {WN, 0, 0}}, {'b', "Bishop", {WB, WQ, 0}}, {'r', "Rook", {WR, WQ, 0}},
    {'q', "Queen", {WQ, 0, 0}},  {'p', "Pawn", {WP, WB, WQ}},  {'d', "Diagonal", {WP, WB, WQ}},
    {'h', "Heavy", {WR, WQ, 0}},
};

// Trading good raises the engine's own pieces by these, trading bad the opponent's.
constexpr int kTradeKinds[5] = {WP, WN, WB, WR, WQ};
constexpr int kTradeGood[5] = {25, 50, 50, 50, 100};
constexpr int kTradeBad[5] = {20, 50, 50, 50, 100};

// `white_kind` of the given colour becomes worth `amount` more than its default (values of
// Black's pieces are negative, so they fall).
void set_from_default(int white_kind, bool white, int amount) {
    const int code = white ? white_kind : white_kind + 1;
    hand_piece_value[code] = hand_piece_default[code] + (white ? amount : -amount);
}

// However often trading is asked for, it makes a piece in hand at most VERY good: a partner
// repeating the request must not drive the values without bound.
constexpr int kTradeLimit = 1000;

void add_to_current(int white_kind, bool white, int amount) {
    const int code = white ? white_kind : white_kind + 1;
    const int sign = white ? 1 : -1;
    // A value another request set beyond the limit is kept, not pulled back.
    const int room = kTradeLimit - sign * (hand_piece_value[code] - hand_piece_default[code]);
    if (room > 0) hand_piece_value[code] += sign * (amount < room ? amount : room);
}

// Rows + and -: a piece type, several, or trading is good or bad.
void piece_request(const char* m, bool good) {
    const bool own_white = engine_white != 0;
    const bool white = good ? own_white : !own_white;   // the colour whose pieces gain
    int strength;
    const char* text;
    if (contains(m, "trade") || std::strpbrk(m, "nbprqdh") == nullptr) {
        for (int k = 0; k < 5; ++k) add_to_current(kTradeKinds[k], white, good ? kTradeGood[k] : kTradeBad[k]);
        tell(good ? "Ok, trading is GOOD" : "Ok, trading is BAD");
        strength = 0;
        text = kTradeText;
    } else {
        const Strength* table = good ? kGood : kBad;
        int row = 0;
        while (row < 2 && !contains(m, table[row].mark)) ++row;
        strength = table[row].value;
        text = table[row].text;
    }
    for (const auto& piece : kLetters) {
        if (!std::strchr(m, piece.letter)) continue;
        for (int kind : piece.kinds)
            if (kind) set_from_default(kind, white, strength);
        std::printf("tellics ptell Ok, %s %s\n", piece.name, text);
    }
}

// Row x: everything the partner asked for is forgotten.
void revert_request() {
    tell("Ok, reverting to STANDARD piece values!");
    reset_hand_values();
    must_sit = 0;
    partner_dead = 0;
    partner_sits_for_me = 0;
}

// ---- Drop-mate watch.

constexpr int kWatchKinds[5] = {WP, WN, WB, WR, WQ};
constexpr char kWatchLetters[] = "pnbrq";

// The side to move (the engine, after the opponent's drop) has a legal move.
bool engine_can_reply() {
    Move replies[MOVE_LIST_SIZE];
    const int in_check = side_in_check();
    generate_moves(replies);
    const int count = gen_count;
    for (int i = 0; i < count; ++i) {
        make_move(replies, i);
        const bool legal = move_was_legal(replies, i, in_check);
        unmake_move(replies, i);
        if (legal) return true;
    }
    return false;
}

// One piece of `code` put into the hand of the side to move: can a drop of it mate the engine?
// Only drops of that piece count; a mate the side to move had without it is no news about it.
bool drop_would_mate(int side, int code, int in_check) {
    const uint32_t saved_key = holding_key;
    holdings[side][code] = 1;
    holding_key ^= piece_keys[code][1];
    Move moves[MOVE_LIST_SIZE];
    generate_moves(moves);
    const int count = gen_count;
    bool mates = false;
    for (int i = 0; i < count && !mates; ++i) {
        if (moves[i].from != 0 || moves[i].promoted != code) continue;
        make_move(moves, i);
        if (move_was_legal(moves, i, in_check)) mates = !engine_can_reply();
        unmake_move(moves, i);
    }
    holdings[side][code] = 0;
    holding_key = saved_key;
    return mates;
}

}  // namespace

void release_sit() {
    must_sit = 0;
    sit_override = GO_MOVES;
}

void set_partner(const char* text) {
    if (text[0] == ' ') {
        if (partner_set) return;
        partner_set = 1;
        tell("Hello! I am Tavik and hope you enjoy playing with me.");
        tell("For help on some commands that I understand, ptell me 'help'");
        std::printf("tellics set f5 bughouse\n");
        std::printf("tellics unseek\n");
        return;
    }
    partner_set = 0;
    // Nobody is left to tell the engine to go.
    must_sit = 0;
    std::printf("tellics set f5 1=1\n");
}

void partner_command(const char* line) {
    const char* m = std::strlen(line) >= 6 ? line + 6 : "";
    if (starts_with(m, "help")) {
        tell("Commands that I understand are : sit, go, fast, slow, abort, flag, "
             "+/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, x, dead, formula, help.");
        return;
    }
    if (variant != BUGHOUSE && !starts_with(m, "sorry")) {
        tell("Sorry, but I'm not playing a bughouse game.");
        return;
    }
    if (starts_with(m, "sit")) {
        tell("Ok, I sit next move. Tell me when to go.");
        must_sit = 1;
        sit_override = 0;
        return;
    }
    if (starts_with(m, "go") || starts_with(m, "move")) {
        tell("Ok, I'm moving.");
        release_sit();
        return;
    }
    if (starts_with(m, "fast") || starts_with(m, "time")) {
        tell("Ok, I'm going FAST!");
        play_fast = 1;
        must_sit = 0;
        return;
    }
    if (starts_with(m, "slow")) {
        tell("Ok, moving normally.");
        play_fast = 0;
        must_sit = 0;
        return;
    }
    if (starts_with(m, "abort")) {
        tell("Requesting abort...");
        std::printf("tellics abort\n");
        return;
    }
    if (starts_with(m, "flag")) {
        tell("Flagging...");
        std::printf("tellics flag\n");
        return;
    }
    if (starts_with(m, "+")) return piece_request(m, true);
    if (starts_with(m, "-")) return piece_request(m, false);
    // Another engine's replies end in "ptell me 'x'": they are no request to revert.
    if ((starts_with(m, "x") || contains(m, "mate me anymore") || (contains(m, "never") && contains(m, "mind")) ||
         starts_with(m, "=")) &&
        !contains(m, "ptell me"))
        return revert_request();
    if (starts_with(m, "i'll have to sit...(dead)") || starts_with(m, "dead")) {
        play_fast = 1;
        partner_dead = 1;
        must_sit = 0;
        return;
    }
    if (starts_with(m, "i'll have to sit...(piece)")) {
        play_fast = 1;
        partner_sits_for_me = 1;
        must_sit = 0;
        return;
    }
    if (starts_with(m, "sorry") || starts_with(m, "ok")) return;
    if (starts_with(m, "hi") || starts_with(m, "hello")) {
        tell("Greetings.");
        return;
    }
    if (contains(m, "formula")) {
        tell("Setting formula, if you are still interrupted, complain to my operator.");
        std::printf("tellics set f5 bughouse\n");
        return;
    }
    tell("Sorry, but I don't understand that command.");
}

void drop_mate_watch() {
    const int side = white_on_move ? 0 : 1;   // the engine's opponent
    const int in_check = side_in_check();
    int result[5] = {};
    bool tested[5] = {};
    for (int k = 0; k < 5; ++k) {
        const int code = kWatchKinds[k] + side;
        tested[k] = holdings[side][code] == 0;
        if (tested[k] && drop_would_mate(side, code, in_check)) result[k] = DROP_MATES;
    }

    char warning[] = "---?";
    for (int k = 0; k < 5; ++k) {
        if (result[k] != DROP_MATES || drop_mate_state[k] == DROP_MATES) continue;
        warning[3] = kWatchLetters[k];
        tell(warning);
    }

    // A type is safe again once three engine moves in a row found no mate with it; the
    // count-down reaches 0 only then, and only once after each mating result. A type the
    // opponent already holds cannot be tested and keeps its state: it is not safe for that.
    bool any_safe_again = false;
    bool all_safe = true;
    for (int k = 0; k < 5; ++k) {
        if (!tested[k]) {
            if (drop_mate_state[k] > 0) all_safe = false;
            continue;
        }
        drop_mate_state[k] = result[k] == DROP_MATES ? DROP_MATES : drop_mate_state[k] - 1;
        if (drop_mate_state[k] == 0) {
            std::printf("tellics ptell %c doesn't mate me anymore\n", kWatchLetters[k]);
            any_safe_again = true;
        }
        if (drop_mate_state[k] > 0) all_safe = false;
    }
    // The partner sat for the engine: it may move again once no drop threatens any more.
    if (any_safe_again && all_safe && partner_sits_for_me) {
        tell("x");
        tell("go");
        partner_sits_for_me = 0;
        play_fast = 0;
    }
}

}  // namespace tavik
