// The proof-number tree: arena, terminal tests per variant, the numbers of leaves and of
// expanded nodes, expansion, the most-proving leaf and the way back up.
#include <cstdio>
#include <cstdlib>

#include "core/position.h"
#include "egtb/egtb.h"
#include "eval/eval.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

// Hands out bytes from the arena; the stop rule keeps every search far from its end, so a
// failure here would be a broken rule, and it ends the expansion rather than the program.
unsigned char* take_bytes(size_t n) {
    if (pn_pool_used + n > pn_pool_size) return nullptr;
    unsigned char* p = pn_pool + pn_pool_used;
    pn_pool_used += n;
    return p;
}

uint32_t* child_refs(const PnNode* node) { return reinterpret_cast<uint32_t*>(pn_pool + node->children); }

uint32_t ref_of(const PnNode* node) {
    if (node == pn_root) return PN_ROOT_REF;
    return static_cast<uint32_t>(reinterpret_cast<const unsigned char*>(node) - pn_pool);
}

// The root side wins here (1) or does not (0), for a result that favours `winner_white`.
int value_for_winner(int winner_white) { return winner_white == 1 - root_side_black ? PN_PROVED : PN_DISPROVED; }

// The piece list holds every piece on the board, so its walk counts them all.
void count_pieces(int* white, int* black, bool kings) {
    *white = *black = 0;
    for (int i = 1, seen = 0; seen < piece_count && i < PIECE_LIST_SIZE; ++i) {
        const int sq = piece_square[i];
        if (!sq) continue;
        ++seen;
        const int p = board[sq];
        if (!kings && (p == WK || p == BK)) continue;
        if (p & 1)
            ++*white;
        else
            ++*black;
    }
}

// Under checks only most positions of the tree are in check: their lists hold only the moves
// that may answer it. -1 otherwise.
int check_replies(Move* list) { return pn_checks_only ? generate_check_replies(list) : -1; }

// Whether the piece a drop puts on its square attacks the king there: a drop uncovers nothing,
// so no other drop can check.
bool drop_may_check(const Move& m, int king) {
    const int p = m.promoted;
    const int kind = (p & 1) ? p : p - 1;
    const int t = m.target;
    const int df = file_of[king] - file_of[t], dr = rank_of[king] - rank_of[t];
    if (kind == WN) return df * df + dr * dr == 5;
    if (kind == WP) return (df == 1 || df == -1) && dr == ((p & 1) ? 1 : -1);
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = df == dr || df == -dr;
    if (!(kind == WQ ? straight || diagonal : kind == WR ? straight : kind == WB && diagonal)) return false;
    const int step = (df > 0) - (df < 0) + 12 * ((dr > 0) - (dr < 0));
    int sq = t + step;
    while (sq != king && board[sq] == EMPTY) sq += step;
    return sq == king;
}

// Under checks only, the root side's legal checks among the first `count` of the list, kept in
// its order; drops that cannot check are not made at all. The tree then holds child slots for
// the checks alone.
int keep_checks(Move* list, int count, int in_check) {
    const int king = white_on_move ? black_king_square : white_king_square;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (list[i].from == 0 && !drop_may_check(list[i], king)) continue;
        make_move(list, i);
        const bool checks = move_was_legal(list, i, in_check) && move_gives_check(list, i);
        unmake_move(list, i);
        if (checks) list[kept++] = list[i];
    }
    return kept;
}

// Legal moves of the side to move as the leaf numbers count them.
int count_leaf_moves() {
    Move list[MOVE_LIST_SIZE];
    const int replies = check_replies(list);
    if (replies >= 0) return count_legal_moves(list, replies, 1);
    if (variant == SUICIDE) {
        generate_moves(list);
        return gen_count;
    }
    const int in_check = side_in_check();
    if (variant == LOSERS) {
        // The captures when one of them is legal, else every move: one walk over the board.
        int captures = 0;
        const int count = generate_losers_moves(list, in_check, &captures);
        return count_legal_moves(list, count, in_check);
    }
    generate_moves(list);
    return count_legal_moves(list, gen_count, in_check);
}

bool has_legal_move(int in_check) {
    Move list[MOVE_LIST_SIZE];
    const int replies = in_check ? check_replies(list) : -1;
    if (replies >= 0) return first_legal_move(list, replies, 1) >= 0;
    for (int pass = variant == LOSERS ? 0 : 1; pass < 2; ++pass) {
        captures_only = pass == 0;
        generate_moves(list);
        captures_only = 0;
        if (first_legal_move(list, gen_count, in_check) >= 0) return true;
    }
    return false;
}

// Who wins when the side to move has no move at all: stalemate draws in standard chess,
// crazyhouse and bughouse; suicide, giveaway and losers have their own rule.
int value_without_moves() {
    if (variant != SUICIDE && variant != LOSERS) return PN_DRAWN;
    const int outcome = no_move_outcome();
    if (outcome == 0) return PN_DRAWN;
    return value_for_winner(outcome > 0 ? white_on_move : 1 - white_on_move);
}

int depth_divisor() {
    if (variant == SUICIDE) return 150;
    if (variant == LOSERS) return game_phase == ENDGAME ? 30 : 80;
    return 50;
}

// A settled node tells the hash table so, as a bound for the side to move: a win for the
// root side is a loss for the opponent when the opponent is to move.
void store_settled(int root_side_wins) {
    const int score = (root_side_wins == pn_is_or_node()) ? MATE_BOUND : -MATE_BOUND;
    tt_store(score, WIN_SCORE, -WIN_SCORE, -1, 0, 200);
    ++pn_tt_stores;
}

void set_leaf_numbers(PnNode* node) {
    if (!node->evaluated) {
        node->proof = node->disproof = 1;
        return;
    }
    switch (node->value) {
        case PN_DISPROVED: node->proof = pn_infinity; node->disproof = 0; return;
        case PN_PROVED: node->proof = 0; node->disproof = pn_infinity; return;
        case PN_DRAWN: node->proof = node->disproof = PN_DRAW_NUMBER; return;
        default: break;
    }
    key_history[game_ply + ply] = position_key;
    if (is_draw_by_repetition() || ply > 200) {
        node->proof = node->disproof = PN_DRAW_NUMBER;
        return;
    }
    const int n = count_leaf_moves();
    if (n == 0) {
        node->proof = node->disproof = 1;
        return;
    }
    const int k = ply / depth_divisor();
    // The root side's checks are few and not worth counting at a leaf.
    if (pn_checks_only && pn_is_or_node()) {
        node->proof = node->disproof = k + 1;
        return;
    }
    if (pn_is_or_node()) {
        node->proof = k + 1;
        node->disproof = k + n;
    } else {
        node->proof = k + n;
        node->disproof = k + 1;
    }
}

void set_interior_numbers(PnNode* node) {
    const uint32_t* refs = child_refs(node);
    const bool or_node = pn_is_or_node();
    long long sum = 0;
    int least = pn_infinity;
    for (int i = 0; i < node->child_count; ++i) {
        const PnNode* c = pn_node_at(refs[i]);
        const int minimised = or_node ? c->proof : c->disproof;
        const int summed = or_node ? c->disproof : c->proof;
        if (minimised < least) least = minimised;
        sum += summed;
        if (sum > pn_infinity) sum = pn_infinity;
    }
    // Without children the sum is 0 and the least is pn_infinity: the side to move has lost.
    const int total = static_cast<int>(sum);
    if (or_node) {
        node->proof = least;
        node->disproof = total;
    } else {
        node->proof = total;
        node->disproof = least;
    }
    // Only a zero settles a node: a sum held at pn_infinity may stand for many open lines,
    // and the table would keep it as a win or loss at full depth.
    // Under checks only a disproof is no loss: the root side merely has no mate by checks.
    if (node->proof == 0)
        store_settled(1);
    else if (node->disproof == 0 && !pn_checks_only)
        store_settled(0);
    key_history[game_ply + ply] = position_key;
}

// The child an iteration descends to: the first whose number equals the node's, which is the
// first of the least.
PnNode* most_proving_child(const PnNode* node) {
    const uint32_t* refs = child_refs(node);
    const bool or_node = pn_is_or_node();
    PnNode* best = nullptr;
    int least = 0;
    for (int i = 0; i < node->child_count; ++i) {
        PnNode* c = pn_node_at(refs[i]);
        const int n = or_node ? c->proof : c->disproof;
        if (!best || n < least) {
            best = c;
            least = n;
        }
    }
    return best;
}

}  // namespace

bool pn_allocate() {
    long long bytes = static_cast<long long>(pn_node_pool) * PN_NODE_BYTES;
    if (bytes < PN_NODE_BYTES) bytes = PN_NODE_BYTES;
    if (static_cast<unsigned long long>(bytes) > PN_POOL_MAX_BYTES) bytes = static_cast<long long>(PN_POOL_MAX_BYTES);
    pn_pool = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bytes), 1));
    pn_root = static_cast<PnNode*>(std::calloc(1, sizeof(PnNode)));
    if (!pn_pool || !pn_root) {
        pn_release();
        std::printf("Error (out of memory): no room for %d proof nodes; the proof search is skipped\n",
                    pn_node_pool);
        return false;
    }
    pn_pool_size = static_cast<size_t>(bytes);
    pn_pool_used = 0;
    pn_root->parent = PN_NO_NODE;
    pn_root->children = 0;
    return true;
}

void pn_release() {
    std::free(pn_pool);
    std::free(pn_root);
    pn_pool = nullptr;
    pn_root = nullptr;
    pn_pool_size = 0;
    pn_pool_used = 0;
}

bool pn_pool_full() {
    long long limit = static_cast<long long>(pn_node_pool) * PN_NODE_BYTES - PN_POOL_MARGIN;
    if (limit > static_cast<long long>(pn_pool_size) - PN_POOL_MARGIN)
        limit = static_cast<long long>(pn_pool_size) - PN_POOL_MARGIN;
    return static_cast<long long>(pn_pool_used) >= limit;
}

PnNode* pn_node_at(uint32_t ref) {
    if (ref == PN_NO_NODE) return nullptr;
    if (ref == PN_ROOT_REF) return pn_root;
    return reinterpret_cast<PnNode*>(pn_pool + ref);
}

PnNode* pn_child(const PnNode* node, int index) { return pn_node_at(child_refs(node)[index]); }

PnNode* pn_parent(const PnNode* node) { return pn_node_at(node->parent); }

int pn_is_or_node() { return white_on_move == 1 - root_side_black; }

void pn_evaluate_mate(PnNode* node) {
    node->value = PN_UNKNOWN;
    if (!side_in_check()) return;
    if (has_legal_move(1)) return;
    node->value = pn_is_or_node() ? PN_DISPROVED : PN_PROVED;
}

void pn_evaluate_suicide(PnNode* node) {
    if (piece_count <= 3 && egtb_available) {
        const int r = egtb_probe(white_on_move);
        if (r != EGTB_UNKNOWN) {
            if (r > 0)
                node->value = pn_is_or_node() ? PN_PROVED : PN_DISPROVED;
            else if (r < 0)
                node->value = pn_is_or_node() ? PN_DISPROVED : PN_PROVED;
            else
                node->value = PN_UNKNOWN;
            return;
        }
    }
    int white, black;
    count_pieces(&white, &black, true);
    if (white == 0)
        node->value = value_for_winner(1);
    else if (black == 0)
        node->value = value_for_winner(0);
    else
        node->value = PN_UNKNOWN;
}

void pn_evaluate_losers(PnNode* node) {
    int white, black;
    count_pieces(&white, &black, false);
    if (white == 0) {
        node->value = value_for_winner(1);
        return;
    }
    if (black == 0) {
        node->value = value_for_winner(0);
        return;
    }
    node->value = PN_UNKNOWN;
    if (!side_in_check()) return;
    if (has_legal_move(1)) return;
    // Checkmated: in losers that wins.
    node->value = value_for_winner(white_on_move);
}

void pn_evaluate_node(PnNode* node) {
    if (variant == SUICIDE)
        pn_evaluate_suicide(node);
    else if (variant == LOSERS)
        pn_evaluate_losers(node);
    else
        pn_evaluate_mate(node);
    node->evaluated = 1;
}

void pn_set_numbers(PnNode* node) {
    if (node->expanded)
        set_interior_numbers(node);
    else
        set_leaf_numbers(node);
}

void pn_expand(PnNode* node) {
    // A settled leaf is a finished game: nothing may be played past its end.
    if (node->evaluated && (node->value == PN_PROVED || node->value == PN_DISPROVED)) return;
    // A repeated position is drawn for good: its children would no longer see the
    // repetition, and a line through it could prove a win that the game draws.
    key_history[game_ply + ply] = position_key;
    if (ply >= PN_MAX_EXPAND_PLY || is_draw_by_repetition()) {
        node->evaluated = 1;
        node->value = PN_DRAWN;
        return;
    }
    const int in_check = side_in_check();
    const bool checks_only = pn_checks_only && pn_is_or_node();
    Move list[MOVE_LIST_SIZE];
    int count;
    const int replies = in_check ? check_replies(list) : -1;
    if (variant == LOSERS) {
        int captures = 0;
        count = generate_losers_moves(list, in_check, &captures);
    } else if (replies >= 0) {
        count = replies;
    } else {
        generate_moves(list);
        count = gen_count;
    }
    const int generated = count;
    if (checks_only) count = keep_checks(list, count, in_check);

    // An expansion that does not fit is taken back whole: a node never has only some children.
    const size_t mark = pn_pool_used;
    uint32_t* refs = reinterpret_cast<uint32_t*>(take_bytes(static_cast<size_t>(count) * sizeof(uint32_t)));
    if (!refs) return;
    node->children = static_cast<uint32_t>(reinterpret_cast<unsigned char*>(refs) - pn_pool);
    const uint32_t self = ref_of(node);
    int children = 0;
    for (int i = 0; i < count; ++i) {
        key_history[game_ply + ply] = position_key;
        make_move(list, i);
        if (move_was_legal(list, i, in_check) && (!checks_only || move_gives_check(list, i))) {
            PnNode* c = reinterpret_cast<PnNode*>(take_bytes(sizeof(PnNode)));
            if (!c) {
                unmake_move(list, i);
                pn_pool_used = mark;
                return;
            }
            c->proof = c->disproof = 1;
            c->value = PN_DISPROVED;
            c->child_count = 0;
            c->expanded = 0;
            c->evaluated = 0;
            c->children = 0;
            c->parent = self;
            c->move = list[i];
            refs[children++] = ref_of(c);
            pn_evaluate_node(c);
            pn_set_numbers(c);
        }
        unmake_move(list, i);
    }
    node->expanded = 1;
    node->child_count = static_cast<uint32_t>(children);
    if (children == 0) {
        node->expanded = 0;
        node->evaluated = 1;
        node->value = checks_only ? PN_DISPROVED : value_without_moves();
    }
    pn_nodes += generated;
    pn_generated += generated;
}

PnNode* pn_select(PnNode* root) {
    PnNode* node = root;
    while (node->expanded) {
        PnNode* next = most_proving_child(node);
        key_history[game_ply + ply] = position_key;
        make_move(&next->move, 0);
        if (ply > pn_max_depth) pn_max_depth = ply;
        node = next;
    }
    return node;
}

void pn_update_ancestors(PnNode* node) {
    PnNode* last = node;
    for (PnNode* n = node; n; n = pn_parent(n)) {
        pn_set_numbers(n);
        if (n->move.target != 0) unmake_move(&n->move, 0);
        last = n;
    }
    if (last->move.target != 0) make_move(&last->move, 0);
}

bool pn_iterate(PnNode* from) {
    PnNode* leaf = pn_select(from);
    // A leaf drawn by an earlier expansion comes back the same; one found drawn just now has
    // changed its numbers, and the search goes on past it.
    const bool stuck = leaf->evaluated && leaf->value == PN_DRAWN;
    pn_expand(leaf);
    pn_update_ancestors(leaf);
    return !stuck;
}

}  // namespace tavik
