// Strong style: move ordering by the table move, captures by victim and exchange, killers,
// the counter move and the quiet-move histories, and the rewards that teach the histories.
#include <cstdlib>
#include <cstring>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

namespace {

constexpr int TABLE_MOVE_SCORE = 1 << 30;
constexpr int GOOD_CAPTURE_SCORE = 1 << 28;
constexpr int KILLER_SCORE = 1 << 27;
constexpr int COUNTER_SCORE = 1 << 26;
// Below every quiet move and above pick_next's empty mark.
constexpr int BAD_CAPTURE_SCORE = -500000;

bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

int square64(int square) { return (rank_of[square] - 1) * 8 + file_of[square] - 1; }

int piece_value(int code) { return std::abs(material_value[code]); }

// A drop has no from square: its piece code stands in, below every board square.
int history_from(const Move& m) { return m.from ? m.from : m.promoted; }

// Gravity keeps every entry inside +-HISTORY_LIMIT: the closer to the limit, the less it moves.
void nudge(int16_t& entry, int bonus) {
    const int e = entry;
    entry = static_cast<int16_t>(e + bonus - e * std::abs(bonus) / HISTORY_LIMIT);
}

void nudge_all(const Move& m, int piece, int bonus) {
    const int side = white_on_move ? 0 : 1;
    nudge(quiet_history[side][history_from(m)][m.target], bonus);
    const int key = cont_key(piece, m.target);
    if (cont_key_at[ply] >= 0) nudge(cont_history[0][cont_key_at[ply]][key], bonus);
    if (ply > 1 && cont_key_at[ply - 1] >= 0) nudge(cont_history[1][cont_key_at[ply - 1]][key], bonus);
}

// Killers and the line state belong to plies of one search: the next one starts them afresh.
void forget_lines() {
    std::memset(strong_killer, 0, sizeof(strong_killer));
    for (int& k : cont_key_at) k = -1;
    for (int& k : excluded_index) k = -1;
    strong_verifying = 0;
}

}  // namespace

const char* style_name(int style) { return STYLE_NAMES[style == STYLE_STRONG ? STYLE_STRONG : STYLE_CLASSIC]; }

int style_from_name(const char* text) {
    for (int k = 0; STYLE_NAMES[k]; ++k)
        if (std::strcmp(text, STYLE_NAMES[k]) == 0) return k;
    return -1;
}

void strong_clear_tables() {
    std::memset(quiet_history, 0, sizeof(quiet_history));
    std::memset(cont_history, 0, sizeof(cont_history));
    std::memset(counter_move, 0, sizeof(counter_move));
    forget_lines();
}

void strong_age_tables() {
    for (auto& side : quiet_history)
        for (auto& row : side)
            for (int16_t& e : row) e = static_cast<int16_t>(e / 2);
    for (auto& back : cont_history)
        for (auto& row : back)
            for (int16_t& e : row) e = static_cast<int16_t>(e / 2);
    forget_lines();
}

int cont_key(int piece, int square) { return piece * 64 + square64(square); }

int moving_piece(const Move& m) { return m.from ? board[m.from] : m.promoted; }

bool quiet_move(const Move& m) { return m.captured == EMPTY && (m.from == 0 || m.promoted == 0); }

HistoryRows::HistoryRows() : from_to(quiet_history[white_on_move ? 0 : 1]) {
    if (cont_key_at[ply] >= 0) one_back = cont_history[0][cont_key_at[ply]];
    if (ply > 1 && cont_key_at[ply - 1] >= 0) two_back = cont_history[1][cont_key_at[ply - 1]];
}

int HistoryRows::score(const Move& m, int piece) const {
    int s = from_to[history_from(m)][m.target];
    const int key = cont_key(piece, m.target);
    if (one_back) s += one_back[key];
    if (two_back) s += two_back[key];
    return s;
}

void strong_order_moves(const Move* moves, int* scores, int* exchange, int count, int table_move,
                        const HistoryRows& rows) {
    const int mover = white_on_move ? 0 : 1;
    const Move counter = cont_key_at[ply] >= 0 ? counter_move[cont_key_at[ply]] : Move{};
    // Copies: the scores written below could otherwise alias the killers and force rereads.
    const Move killer0 = strong_killer[ply][0], killer1 = strong_killer[ply][1];
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        exchange[i] = 0;
        if (i == table_move) {
            scores[i] = TABLE_MOVE_SCORE;
            if (m.captured != EMPTY) exchange[i] = see_exchange(mover, m.target, m.from);
        } else if (m.captured != EMPTY) {
            const int x = see_exchange(mover, m.target, m.from);
            exchange[i] = x;
            const int victim = 16 * piece_value(m.captured) - piece_value(board[m.from]) / 16;
            scores[i] = x >= 0 ? GOOD_CAPTURE_SCORE + victim + (m.promoted ? piece_value(m.promoted) : 0)
                               : BAD_CAPTURE_SCORE + x / 4;
        } else if (m.from != 0 && m.promoted) {
            scores[i] = GOOD_CAPTURE_SCORE + piece_value(m.promoted);
        } else if (same_move(m, killer0)) {
            scores[i] = KILLER_SCORE + 1;
        } else if (same_move(m, killer1)) {
            scores[i] = KILLER_SCORE;
        } else if (same_move(m, counter)) {
            scores[i] = COUNTER_SCORE;
        } else {
            scores[i] = rows.score(m, moving_piece(m));
        }
    }
}

// By score from the highest, equal scores by index: an insertion sort keeps their order.
void MovePicks::sort_rest() {
    left_ = 0;
    for (int i = 0; i < count_; ++i) {
        const int v = scores_[i];
        if (v <= NO_SCORE) continue;
        int k = left_++;
        while (k > 0 && scores_[order_[k - 1]] < v) {
            order_[k] = order_[k - 1];
            --k;
        }
        order_[k] = static_cast<uint16_t>(i);
    }
}

void strong_reward(const Move& m, int piece, int depth, const Move* tried, const int* tried_pieces, int tried_count) {
    const int bonus = depth * depth * 32 < 3200 ? depth * depth * 32 : 3200;
    nudge_all(m, piece, bonus);
    for (int k = 0; k < tried_count; ++k) nudge_all(tried[k], tried_pieces[k], -bonus);
    if (!same_move(m, strong_killer[ply][0])) {
        strong_killer[ply][1] = strong_killer[ply][0];
        strong_killer[ply][0] = m;
    }
    if (cont_key_at[ply] >= 0) counter_move[cont_key_at[ply]] = m;
}

}  // namespace tavik
