// The game record, and the commands that start, reset and reconfigure a game.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "interface/interface.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

void reset_game_record() {
    std::memset(game_moves, 0, sizeof(game_moves));
    std::memset(game_undo, 0, sizeof(game_undo));
    std::memset(key_history, 0, sizeof(key_history));
    game_ply = 0;
    key_history[1] = position_key;
}

bool record_game_move(const Move& m) {
    if (game_ply >= GAME_RECORD_SIZE) {
        char text[8];
        move_to_coord(text, m);
        std::printf("Error (game record full): a game holds %d half-moves; %s was not played\n",
                    GAME_RECORD_SIZE, text);
        return false;
    }
    key_history[game_ply + 1] = position_key;
    game_moves[game_ply] = m;
    ply = 0;
    make_move(game_moves, game_ply);
    game_undo[game_ply] = undo_stack[0];
    ++game_ply;
    return true;
}

void take_back_move() {
    --game_ply;
    undo_stack[0] = game_undo[game_ply];
    ply = 1;
    unmake_move(game_moves, game_ply);
    rebuild_piece_list();
}

void append_opening_line(const char* text) {
    if (opening_plies < 40) {
        if (opening_plies == 0) opening_line[0] = '\0';
        // The line is typed text: never let it run past the buffer.
        size_t used = std::strlen(opening_line);
        std::strncat(opening_line, text, sizeof(opening_line) - 1 - used);
    }
    ++opening_plies;
}

namespace {

// The initial position of normal chess; `fresh_tables` also empties the tables and reloads the book.
void set_up_normal_game(bool fresh_tables) {
    variant = NORMAL;
    set_material_table(NORMAL);
    reset_position();
    compute_keys();
    if (fresh_tables) {
        tt_clear();
        load_text_book();
        ecache_clear();
    }
}

// What both new and reset give back to a game: the engine waits to play Black at no fixed time.
void reset_game_settings() {
    force_mode = 0;
    fixed_time = 0;
    root_side_black = 0;
    engine_white = 0;
    game_ply = 0;
    book_move_count = 0;
    engine_rating = opponent_rating = 2000;
}

}  // namespace

void new_game() {
    if (xboard_mode) std::printf("tellics set 1 %s %s (2011)\n", ENGINE_NAME, ENGINE_VERSION);
    if (analyze_mode) {
        reset_position();
        compute_keys();
        game_ply = 0;
        return;
    }
    set_up_normal_game(!fritz_mode);
    reset_game_settings();
    must_sit = 0;
    play_fast = 0;
    partner_sits_for_me = 0;
    partner_dead = 0;
    forced_win_announced = 0;
    key_history[1] = 0;
    sit_override = 0;
    auto_mode = 0;
    std::memset(drop_mate_state, 0, sizeof(drop_mate_state));
    reset_hand_values();
}

// Unlike new, reset ignores fritz and analysis modes and leaves the bughouse state alone.
void reset_game() {
    set_up_normal_game(true);
    reset_game_settings();
}

void set_variant_from_line(const char* line) {
    struct Name { const char* text; int variant; int giveaway; };
    static constexpr Name kNames[] = {
        {"normal", NORMAL, -1}, {"crazyhouse", CRAZYHOUSE, -1}, {"bughouse", BUGHOUSE, -1},
        {"suicide", SUICIDE, 0}, {"giveaway", SUICIDE, GIVEAWAY}, {"losers", LOSERS, -1},
        {"antichess", SUICIDE, ANTICHESS},
    };
    for (const auto& name : kNames) {
        if (!std::strstr(line, name.text)) continue;
        variant = name.variant;
        if (name.giveaway >= 0) giveaway_mode = name.giveaway;
        captures_only = 0;   // the suicide generator leaves its own mode set
        set_material_table(variant);
        load_text_book();
        break;
    }
    compute_keys();
    tt_clear();
    ecache_clear();
}

// Keeps a typed number in a range where the centisecond arithmetic cannot overflow.
static long clamp_count(long v) { return v < -10000000 ? -10000000 : v > 10000000 ? 10000000 : v; }

void set_level(const char* text) {
    long base;
    if (std::strchr(text, ':')) {
        std::sscanf(text, "%ld %ld:%ld %ld", &moves_per_tc, &base_minutes, &base_seconds, &increment);
        moves_per_tc = clamp_count(moves_per_tc);
        increment = clamp_count(increment);
        base_minutes = clamp_count(base_minutes);
        base_seconds = clamp_count(base_seconds);
        base = (base_minutes * 60 + base_seconds) * 100;
    } else {
        std::sscanf(text, "%ld %ld %ld", &moves_per_tc, &base_minutes, &increment);
        moves_per_tc = clamp_count(moves_per_tc);
        increment = clamp_count(increment);
        base_minutes = clamp_count(base_minutes);
        base_seconds = 0;   // a control without seconds must not inherit the last one's
        base = base_minutes * 6000;
    }
    time_left = opp_time = base;
    fixed_time = 0;
    time_bank = 0;
}

}  // namespace tavik
