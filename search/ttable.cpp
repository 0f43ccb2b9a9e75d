// The transposition tables: a depth-preferred and an always-replace table probed and stored
// as a pair by the main search, and a quiescence table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

namespace {

int side_bit() { return white_on_move ? 0 : 1; }   // 1 when Black is to move

// The side bit makes up for the key, which carries no side-to-move term.
bool matches(const TTEntry& e) {
    return e.key == position_key && e.hold_key == holding_key && e.side == side_bit();
}

// The table keeps a depth in 8 bits: a deeper search is kept as the deepest it can hold, so
// that a later probe asks for more than the entry claims rather than for less.
int8_t stored_depth(int depth) {
    if (depth > 127) return 127;
    if (depth < -128) return -128;
    return static_cast<int8_t>(depth);
}

}  // namespace

bool tt_alloc() {
    tt_free();
    // The configuration reader refuses sizes below 1; a caller that sets one directly gets
    // the smallest table that can be indexed.
    if (tt_size < 1) tt_size = 1;
    size_t n = static_cast<size_t>(tt_size);
    // Zero-filled, so that the first probes of every table find nothing.
    tt_depth_table = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    tt_always_table = static_cast<TTEntry*>(std::calloc(n, sizeof(TTEntry)));
    qhash_table = static_cast<QHashEntry*>(std::calloc(n, sizeof(QHashEntry)));
    if (!tt_depth_table || !tt_always_table || !qhash_table) {
        std::printf("Out of memory allocating hashtables.\n");
        tt_free();
        return false;
    }
    tt_slots = static_cast<uint32_t>(tt_size);
    tt_slot_magic = key_slot_magic(tt_slots);
    std::printf("Allocated 2*%d hash entries, totalling %lu bytes.\n", tt_size,
                static_cast<unsigned long>(40) * static_cast<unsigned long>(tt_size));
    std::printf("Allocated %d quiescenthash entries, totalling %lu bytes.\n", tt_size,
                static_cast<unsigned long>(20) * static_cast<unsigned long>(tt_size));
    return true;
}

void tt_free() {
    std::free(tt_depth_table);
    std::free(tt_always_table);
    std::free(qhash_table);
    tt_depth_table = tt_always_table = nullptr;
    qhash_table = nullptr;
    tt_slots = 0;
    tt_slot_magic = 0;
}

void tt_clear() {
    if (!tt_depth_table) return;
    std::memset(tt_depth_table, 0, sizeof(TTEntry) * tt_slots);
    std::memset(tt_always_table, 0, sizeof(TTEntry) * tt_slots);
}

void tt_clear_depth_table() {
    if (!tt_depth_table) return;
    std::memset(tt_depth_table, 0, sizeof(TTEntry) * tt_slots);
}

int tt_probe(int beta, int depth, int* score, int* move, int* threat, int* try_null) {
    ++tt_probes;
    *try_null = 1;
    if (!tt_depth_table) return TT_MISS;
    uint32_t slot = tt_slot();
    const TTEntry* e = &tt_depth_table[slot];
    if (!matches(*e)) {
        e = &tt_always_table[slot];
        if (!matches(*e)) return TT_MISS;
    }
    ++tt_hits;
    // A shallow search that already failed low here says a null move would not fail high.
    if (e->bound == TT_UPPER && e->depth >= depth - 3 && e->score < beta) *try_null = 0;
    *move = e->move;
    *threat = e->threat;
    // A threat-extended node was searched one ply deeper than it was asked for.
    int needed = e->threat ? depth + 1 : depth;
    if (e->depth < needed) return TT_SHALLOW;
    int s = e->score;
    if (s > MATE_BOUND)
        s -= ply;
    else if (s < -MATE_BOUND)
        s += ply;
    *score = s;
    return e->bound;
}

// The position's entry in either table, whatever its depth; null when neither holds it.
const TTEntry* stored_entry() {
    if (!tt_depth_table) return nullptr;
    const uint32_t slot = tt_slot();
    const TTEntry* e = &tt_depth_table[slot];
    if (!matches(*e)) e = &tt_always_table[slot];
    return matches(*e) ? e : nullptr;
}

int tt_entry(int* depth, int* score) {
    const TTEntry* e = stored_entry();
    if (!e) return TT_MISS;
    *depth = e->depth;
    *score = e->score;
    return e->bound;
}

bool tt_stored(int* depth, int* score) {
    const TTEntry* e = stored_entry();
    if (!e || e->bound == TT_SHALLOW) return false;
    int s = e->score;
    if (s > MATE_BOUND)
        s -= ply;
    else if (s < -MATE_BOUND)
        s += ply;
    *depth = e->depth;
    *score = s;
    return true;
}

void tt_store(int score, int alpha, int beta, int move, int threat, int depth) {
    ++tt_stores;
    if (!tt_depth_table) return;
    uint32_t slot = tt_slot();
    const TTEntry& held = tt_depth_table[slot];
    TTEntry* e;
    if (held.depth < depth)
        e = &tt_depth_table[slot];
    else if (held.depth > depth)
        e = &tt_always_table[slot];
    else if (held.bound == TT_UPPER)
        e = score > alpha ? &tt_depth_table[slot] : &tt_always_table[slot];
    else
        e = alpha < score && score < beta ? &tt_depth_table[slot] : &tt_always_table[slot];
    // Background searches must not push the game's own results out of the depth table.
    if (pondering) e = &tt_always_table[slot];

    int bound;
    if (score <= alpha) {
        bound = TT_UPPER;
        if (score < -MATE_BOUND) score = -MATE_BOUND;
    } else if (score >= beta) {
        bound = TT_LOWER;
        if (score > MATE_BOUND) score = MATE_BOUND;
    } else {
        bound = TT_EXACT;
        // A stored mate counts from the stored position, whatever ply finds it again.
        if (score > MATE_BOUND)
            score += ply;
        else if (score < -MATE_BOUND)
            score -= ply;
    }
    e->key = position_key;
    e->hold_key = holding_key;
    e->depth = stored_depth(depth);
    e->move = static_cast<uint16_t>(move);
    e->score = score;
    e->side = static_cast<uint8_t>(side_bit());
    e->threat = static_cast<uint8_t>(threat ? 1 : 0);
    e->bound = static_cast<uint8_t>(bound);
}

int qhash_probe(int* score, int* move) {
    ++tt_probes;
    if (!qhash_table) return TT_MISS;
    const QHashEntry& e = qhash_table[tt_slot()];
    if (e.key != position_key || e.hold_key != holding_key || e.side != side_bit()) return TT_MISS;
    ++tt_hits;
    *score = e.score;
    *move = e.move;
    return e.bound;
}

void qhash_store(int score, int alpha, int beta, int move) {
    ++tt_stores;
    if (!qhash_table) return;
    QHashEntry& e = qhash_table[tt_slot()];
    e.bound = static_cast<uint8_t>(score <= alpha ? TT_UPPER : score >= beta ? TT_LOWER : TT_EXACT);
    e.key = position_key;
    e.hold_key = holding_key;
    e.move = static_cast<uint16_t>(move);
    e.score = score;
    e.side = static_cast<uint8_t>(side_bit());
}

void tt_store_learned(int score, uint32_t key, uint32_t hold_key, int black_to_move, int move, int depth) {
    if (!tt_always_table) return;
    TTEntry& e = tt_always_table[key_slot(key, tt_slot_magic, tt_slots)];
    e.depth = stored_depth(depth);
    e.move = static_cast<uint16_t>(move);
    e.key = key;
    e.hold_key = hold_key;
    e.score = score;
    // Learned results in suicide and losers are kept only as bounds.
    e.bound = static_cast<uint8_t>(variant == SUICIDE || variant == LOSERS ? TT_UPPER : TT_EXACT);
    e.side = static_cast<uint8_t>(black_to_move ? 1 : 0);
    e.threat = 0;
}

}  // namespace tavik
