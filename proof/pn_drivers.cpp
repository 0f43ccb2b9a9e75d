// The three searches over the proof-number tree: before the alpha-beta search in suicide and
// losers, after it to check the chosen move, and the prove command.
#include <algorithm>
#include <cstdio>

#include "book/book.h"
#include "core/position.h"
#include "platform/platform.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

bool proved(const PnNode* n) { return n->proof == 0; }
bool disproved(const PnNode* n) { return n->disproof == 0; }

void reset_counters() {
    pn_nodes = 1;
    pn_iters = pn_generated = pn_max_depth = pn_tt_stores = 0;
}

// The root list exactly as the root search generates it, so that an index into it names the
// same move in root_excluded for both searches: in losers the captures when one is legal.
int generate_root_list(Move* list) {
    if (variant == LOSERS) {
        int captures = 0;
        return generate_losers_moves(list, side_in_check(), &captures);
    }
    generate_moves(list);
    return gen_count;
}

// A move-now request stops this search and must stop the alpha-beta search after it as well,
// so it is left waiting for that search's first check.
bool input_stops_search() {
    if (xboard_mode != 0 && input_ready()) {
        const int c = input_getc();
        input_ungetc(c);
        if (c == '?') return true;
    }
    return poll_input() != 0;
}

// A line waiting to be read; the end of the input is no line to give way to.
bool line_waiting() {
    if (!input_ready()) return false;
    const int c = input_getc();
    if (c == EOF) return false;
    input_ungetc(c);
    return true;
}

void announce_forced_win(const char* text) {
    if (forced_win_announced) return;
    forced_win_announced = 1;
    std::printf("%s", text);
}

// An iteration that reached a leaf drawn for good generated nothing: counted as this many
// nodes, it still moves the choice between primary and secondary iterations on, and the move
// it charges gives way to the others, instead of the same leaf being reached to the end of
// the time. The count is kept apart: at hundreds of thousands of such iterations a second,
// pn_nodes would overflow in a long search.
constexpr int STUCK_ITERATION_NODES = 30;

float ratio_of(const PnNode* c) { return static_cast<float>(c->disproof) / static_cast<float>(c->proof); }

// Plies from a proved node to the end of the game: the quickest win where the root side
// chooses, the longest defence where the other side does. A node settled without children
// ends the line.
int proof_length(const PnNode* node, bool root_side_moves) {
    int best = -1;
    for (int i = 0; node->expanded && i < node->child_count; ++i) {
        const PnNode* c = pn_child(node, i);
        if (!proved(c)) continue;
        const int length = 1 + proof_length(c, !root_side_moves);
        if (best < 0 || (root_side_moves ? length < best : length > best)) best = length;
    }
    return best < 0 ? 0 : best;
}

// Evaluates the root, then iterates until it is settled, the arena is full, the tree can no
// longer change or `limit` centiseconds from `start` have passed (read every 32 iterations).
void grow_tree(PnNode* root, const ClockReading& start, int limit) {
    pn_evaluate_node(root);
    pn_set_numbers(root);
    while (root->proof != 0 && root->disproof != 0 && !pn_pool_full()) {
        const bool grew = pn_iterate(root);
        ++pn_iters;
        if (!grew) break;
        if (pn_iters % 32 == 0 && centis_between(read_clock(), start) >= limit) break;
    }
}

// The mate-by-checks tree from the position on the board, its side to move the root side, for
// at most `limit` centiseconds. True when it proved a mate; *move and *score are then the first
// move and its value on the mate scale.
bool prove_checks_mate(int limit, Move* move, int* score) {
    const int saved_root_side = root_side_black;
    root_side_black = white_on_move ? 0 : 1;
    key_history[game_ply + ply] = position_key;
    reset_counters();
    if (!pn_allocate()) {
        root_side_black = saved_root_side;
        return false;
    }
    pn_checks_only = 1;
    PnNode* root = pn_root;
    grow_tree(root, read_clock(), limit);
    const int start_ply = ply;
    bool found = false;
    for (int i = 0; proved(root) && root->expanded && i < root->child_count && !found; ++i) {
        const PnNode* c = pn_child(root, i);
        if (!proved(c)) continue;
        found = true;
        *move = c->move;
        // The first move, then the longest defence below it: the game ends on the ply after both.
        *score = WIN_SCORE - (start_ply + 1 + proof_length(c, false));
    }
    pn_checks_only = 0;
    pn_release();
    root_side_black = saved_root_side;
    return found;
}

}  // namespace

bool pn_mate_move(int limit) {
    pn_move = Move{};
    pn_move_score = 0;
    ply = 1;
    Move m{};
    int score = 0;
    if (!prove_checks_mate(limit, &m, &score)) return false;
    pn_move = m;
    pn_move_score = score;
    pn_decided = 1;
    announce_forced_win("tellics kibitz Forced win!\n");
    return true;
}

bool pn_mate_after(Move m, int limit) {
    ply = 1;
    make_move(&m, 0);
    Move reply{};
    int score = 0;
    const bool mated = prove_checks_mate(limit, &reply, &score);
    unmake_move(&m, 0);
    return mated;
}

void pn_search_move() {
    const ClockReading start = read_clock();
    const int saved_root_side = root_side_black;
    Move root_list[MOVE_LIST_SIZE];
    int root_legal[MOVE_LIST_SIZE];
    long long root_move_nodes[MOVE_LIST_SIZE];
    int child_of[MOVE_LIST_SIZE];   // the root child of a legal move, by its list index

    const int count = generate_root_list(root_list);
    std::fill(root_excluded, root_excluded + MAX_PLY, 0);
    pn_move = Move{};
    pn_move_score = 0;
    ignore_exclusions = 0;
    const int in_check = side_in_check();
    int legal = 0;
    for (int k = 0; k < count; ++k) {
        root_move_nodes[k] = 0;
        make_move(root_list, k);
        root_legal[k] = move_was_legal(root_list, k, in_check);
        unmake_move(root_list, k);
        child_of[k] = root_legal[k] ? legal++ : -1;
    }
    if (legal == 0) return;
    if (!pn_allocate()) return;

    key_history[game_ply + ply] = position_key;
    reset_counters();
    int primary = 0, secondary = 0;
    root_side_black = white_on_move ? 0 : 1;
    PnNode* root = pn_root;

    pn_evaluate_node(root);
    if (root->value == PN_DISPROVED || root->value == PN_PROVED) {
        pn_release();
        pn_move = Move{};
        root_side_black = saved_root_side;
        return;
    }
    pn_set_numbers(root);

    long long stuck_nodes = 0;   // counted for the stuck iterations, apart from pn_nodes
    for (;;) {
        if (centis_between(read_clock(), start) >= pn_time_limit) break;
        if (input_stops_search()) break;
        if (pn_pool_full()) break;
        if (root->proof == 0 || root->disproof == 0) break;
        ++pn_iters;
        const long long before = pn_nodes + stuck_nodes;
        if ((pn_nodes + stuck_nodes) % 100 < 66 || !root->expanded) {
            if (!pn_iterate(root)) stuck_nodes += STUCK_ITERATION_NODES;
            ++primary;
            for (int j = 0; j < root->child_count; ++j) {
                const PnNode* c = pn_child(root, j);
                if (c->proof != root->proof) continue;
                for (int k = 0; k < count; ++k)
                    if (child_of[k] == j) root_move_nodes[k] += pn_nodes + stuck_nodes - before;
                if (proved(root)) {
                    pn_decided = 1;
                    announce_forced_win("tellics kibitz Forced win!\n");
                    pn_move = c->move;
                }
                break;
            }
            if (disproved(root)) pn_move = Move{};
        } else {
            ++secondary;
            int pick = -1;
            for (int k = 0; k < count; ++k) {
                if (!root_legal[k] || (k < MAX_PLY && root_excluded[k])) continue;
                if (pick < 0 || root_move_nodes[k] < root_move_nodes[pick]) pick = k;
            }
            if (pick < 0) {
                pn_nodes += 30;
                continue;
            }
            PnNode* c = pn_child(root, child_of[pick]);
            key_history[game_ply + ply] = position_key;
            make_move(&c->move, 0);
            if (!pn_iterate(c)) stuck_nodes += STUCK_ITERATION_NODES;
            root_move_nodes[pick] += pn_nodes + stuck_nodes - before;
            if (proved(c)) {
                pn_decided = 1;
                announce_forced_win("tellics kibitz Forced win! (alt)\n");
                pn_move = c->move;
            } else if (disproved(c) && pick < MAX_PLY) {
                root_excluded[pick] = 1;
            }
        }
    }

    int lost = 0;
    if (root->expanded) {
        float best = -1.0f;
        for (int k = 0; k < count; ++k) {
            if (!root_legal[k]) continue;
            const PnNode* c = pn_child(root, child_of[k]);
            if (c->proof != 0) {
                const float ratio = ratio_of(c);
                if (ratio > best) {
                    best = ratio;
                    pn_move = c->move;
                }
                if (disproved(c)) {
                    ++lost;
                    // Every move that loses by force is kept from the alpha-beta search, not
                    // only those the secondary iterations happened to settle.
                    if (k < MAX_PLY) root_excluded[k] = 1;
                    // The learning file keeps the position after the move as a win for its side
                    // to move, the opponent: stored as a loss, a later search would read the losing
                    // move as a winning one.
                    Move after = c->move;
                    make_move(&after, 0);
                    learn_store(MATE_BOUND, 255, 200);
                    unmake_move(&after, 0);
                }
            } else {
                pn_decided = 1;
                pn_move = c->move;
                // The root move, then the line below it: the game ends on the ply after both.
                pn_move_score = WIN_SCORE - (2 + proof_length(c, false));
                best = static_cast<float>(pn_infinity);
            }
        }
    }
    if (xboard_mode != 0 && post)
        std::printf("tellics whisper proof %d, disproof %d, %d losers, highest depth %d, primary %d, secondary %d\n",
                    root->proof, root->disproof, lost, pn_max_depth, primary, secondary);
    if (lost == legal - 1) {
        std::printf("tellics whisper Forced reply\n");
        for (int k = 0; k < count; ++k)
            if (root_legal[k] && !(k < MAX_PLY && root_excluded[k])) {
                pn_decided = 1;
                pn_move = root_list[k];
                break;
            }
    }
    if (lost == legal) ignore_exclusions = 1;
    pn_release();
    root_side_black = saved_root_side;
}

Move pn_verify_move(Move m) {
    if (variant == SUICIDE && piece_count <= 3) return m;
    const int saved_root_side = root_side_black;
    pn_nodes = pn_iters = pn_generated = pn_max_depth = 0;
    ply = 1;
    make_move(&m, 0);
    key_history[game_ply + ply] = position_key;
    root_side_black = white_on_move ? 0 : 1;
    const ClockReading start = read_clock();
    if (!pn_allocate()) {
        unmake_move(&m, 0);
        root_side_black = saved_root_side;
        return m;
    }
    PnNode* root = pn_root;
    grow_tree(root, start, pn_time_limit);
    std::printf("P: %d D: %d N: %d S: %d Mem: %2.2fM Iters: %d\n", root->proof, root->disproof, pn_nodes,
                pn_generated, pn_nodes * 44.0 / 1048576, pn_iters);
    unmake_move(&m, 0);
    const bool refuted = proved(root);
    pn_release();
    root_side_black = saved_root_side;
    if (refuted) {
        pn_refuted = 1;
        return pn_move;
    }
    return m;
}

void pn_prove() {
    const int saved_root_side = root_side_black;
    key_history[game_ply + 1] = position_key;
    reset_counters();
    ply = 1;
    root_side_black = white_on_move ? 0 : 1;
    const ClockReading start = read_clock();
    if (!pn_allocate()) {
        root_side_black = saved_root_side;
        return;
    }
    PnNode* root = pn_root;
    pn_evaluate_node(root);
    if (root->value == PN_DISPROVED) {
        pn_move = Move{};
        pn_release();
        root_side_black = saved_root_side;
        return;
    }
    pn_set_numbers(root);
    while (root->proof != 0 && root->disproof != 0 && !pn_pool_full()) {
        const bool grew = pn_iterate(root);
        ++pn_iters;
        if (!grew) break;
        // Under the protocol a waiting line stops the proof and stays for the main loop; at the
        // console a line typed ahead waits for the proof, as it does for every search there.
        if (pn_iters % 32 == 0 &&
            (centis_between(read_clock(), start) > pn_time_limit || (xboard_mode != 0 && line_waiting())))
            break;
    }

    const int elapsed = centis_between(read_clock(), start);
    std::printf("P: %d D: %d N: %d S: %d Mem: %2.2fM Iters: %d MaxDepth: %d\n", root->proof, root->disproof,
                pn_nodes, pn_generated, pn_nodes * 44.0 / 1048576, pn_iters, pn_max_depth);
    if (xboard_mode != 0 && post)
        std::printf("tellics whisper proof %d, disproof %d, %d nodes, %d forwards, %d iters, highest depth %d\n",
                    root->proof, root->disproof, pn_nodes, pn_tt_stores, pn_iters, pn_max_depth);
    if (xboard_mode == 0) std::printf("Time : %f\n", elapsed * 0.01);

    if (proved(root)) {
        std::printf("This position is WON.\n");
        std::printf("PV: ");
        ply = 1;
        Move line[PN_MAX_EXPAND_PLY];
        int made = 0;
        for (PnNode* n = root; n->expanded && made < PN_MAX_EXPAND_PLY;) {
            PnNode* next = nullptr;
            const bool or_node = pn_is_or_node();
            for (int i = 0; i < n->child_count && !next; ++i) {
                PnNode* c = pn_child(n, i);
                if (or_node ? c->proof == n->proof : c->disproof == n->disproof) next = c;
            }
            if (!next) break;
            char text[8];
            move_to_coord(text, next->move);
            std::printf("%s ", text);
            line[made] = next->move;
            make_move(line, made++);
            pn_decided = 1;
            n = next;
        }
        const int moves_to_win = ply / 2;
        const int printed = made;
        while (made > 0) {
            --made;
            unmake_move(line, made);
        }
        if (!forced_win_announced && xboard_mode != 0 && post) {
            forced_win_announced = 1;
            std::printf("\ntellics kibitz Forced win in %d moves.\n", moves_to_win);
        }
        if (printed == 0) {
            // Nothing to play: the game is already over.
            if (root_side_black == 0) {
                std::printf("\n1-0 {White mates}\n");
                game_result = RESULT_WHITE_MATES;
            } else {
                std::printf("\n0-1 {Black mates}\n");
                game_result = RESULT_BLACK_MATES;
            }
        }
        std::printf("\n");
    } else {
        std::printf(disproved(root) ? "This position is LOST.\n" : "This position is UNKNOWN.\n");
        if (!disproved(root) && pn_pool_full())
            std::printf("The proof search ran out of nodes (%d); raise the third number in tavik.rc to give it "
                        "more.\n", pn_node_pool);
        pn_move = Move{};
    }

    float best = -1.0f;
    for (int i = 0; root->expanded && i < root->child_count; ++i) {
        const PnNode* c = pn_child(root, i);
        if (c->proof == 0) {
            pn_move = c->move;
            break;
        }
        const float ratio = ratio_of(c);
        if (ratio > best) {
            best = ratio;
            pn_move = c->move;
        }
    }
    pn_release();
    root_side_black = saved_root_side;
}

}  // namespace tavik
