// The checks-only mate finder behind analyzecm: every move of the mating side must give
// check, and every found mate shrinks the remaining depth of its node.
#include <cstdio>

#include "core/position.h"
#include "search/search.h"

namespace tavik {

namespace {

// A typed line stops the search as it stops an analysis; it is left unread for the loop.
long calls_since_poll = 0;
int checkmate_stopped = 0;

bool stop_requested() {
    if (checkmate_stopped) return true;
    if (++calls_since_poll < 1024) return false;
    calls_since_poll = 0;
    checkmate_stopped = poll_input();
    return checkmate_stopped;
}

int mover_is_mate_side() { return white_on_move == mate_side; }

}  // namespace

int checkmate_search(int depth) {
    if (depth <= 0 || stop_requested()) return 0;
    const bool attacker = mover_is_mate_side();
    int best = attacker ? NO_SCORE : WIN_SCORE;

    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    generate_moves(moves);
    const int count = gen_count;
    const int in_check = side_in_check();
    follow_pv = 1;
    order_moves(moves, scores, exchange, count, -3);

    int searched = 0;
    for (int i; (i = pick_next(scores, count)) >= 0;) {
        make_move(moves, i);
        if (!move_was_legal(moves, i, in_check) || (attacker && !side_in_check())) {
            unmake_move(moves, i);
            continue;
        }
        ++nodes;
        const int v = depth == 1 ? 0 : checkmate_search(depth - 1);
        if (attacker) {
            if (v > best) {
                best = v;
                if (v > WIN_SCORE - 100) depth = WIN_SCORE - ply - v;
            }
        } else if (v < best) {
            best = v;
            if (v < NO_SCORE + 100) depth = v - ply + WIN_SCORE;
        }
        ++searched;
        unmake_move(moves, i);
        if (depth <= 0 || checkmate_stopped) return best;
    }
    if (searched > 0) return best;
    // No checking move: the attack fails. No legal reply to a check: mate.
    return attacker ? ply - WIN_SCORE : WIN_SCORE - ply;
}

Move searchcheckmate_root(int max_depth) {
    mate_side = white_on_move;
    calls_since_poll = 0;
    checkmate_stopped = 0;
    // Lines never run past the per-ply tables, whatever depth is asked for.
    if (max_depth > MAX_SEARCH_DEPTH) max_depth = MAX_SEARCH_DEPTH;

    Move moves[MOVE_LIST_SIZE];
    int scores[MOVE_LIST_SIZE];
    int exchange[MOVE_LIST_SIZE];
    Move completed{};   // the best move of the last depth searched to its end
    int d = 0;
    for (;;) {
        d += 2;
        std::printf("\n Searching depth %d", d);
        int best = NO_SCORE;
        search_start = read_clock();
        ply = 0;
        nodes = 0;

        generate_moves(moves);
        const int count = gen_count;
        const int in_check = side_in_check();
        follow_pv = 1;
        order_moves(moves, scores, exchange, count, -3);

        int searched = 0;
        char best_text[8] = "", move_text[8];
        for (int i; d > 0 && (i = pick_next(scores, count)) >= 0;) {
            make_move(moves, i);
            if (!move_was_legal(moves, i, in_check) || !side_in_check()) {
                unmake_move(moves, i);
                continue;
            }
            ++nodes;
            const long nodes_before = nodes;
            const int v = checkmate_search(d - 1);
            if (checkmate_stopped) {
                unmake_move(moves, i);
                break;
            }
            move_to_coord(move_text, moves[i]);
            if (v > best) {
                best = v;
                root_best_index = i;
                move_to_coord(best_text, moves[i]);
                if (v > WIN_SCORE - 100) {
                    d = WIN_SCORE - ply - v;
                    std::printf("\nRoot Now searching only checkmate on depth < %d.", d + 1);
                    std::printf("\n %2d %9ld %5ld %ld best:%s, counted:%s", d + 1, static_cast<long>(v),
                                static_cast<long>(centis_between(read_clock(), search_start)), nodes, best_text,
                                move_text);
                }
            }
            ++searched;
            unmake_move(moves, i);
            std::printf("\n %2d %9ld %5ld %ld %ld best:%s, counted:%s", d, static_cast<long>(best),
                        static_cast<long>(centis_between(read_clock(), search_start)), nodes, nodes - nodes_before,
                        best_text, move_text);
        }

        if (checkmate_stopped) {
            std::printf("\n");
            ply = 0;
            return completed;
        }
        if (searched == 0) {
            // Nothing to follow: without a check there is no checks-only mate at any depth.
            root_score = NO_SCORE;
            std::printf("\n No move gives check: no checkmate to search.\n");
            return Move{};
        }
        std::printf("\n %2d %9ld %5ld %ld %s", d, static_cast<long>(best),
                    static_cast<long>(centis_between(read_clock(), search_start)), nodes, best_text);
        std::printf("\n Best move is %s with score %d.\n", best_text, best);
        root_score = best;
        completed = moves[root_best_index];
        if (best > WIN_SCORE - 100 || d >= max_depth) return completed;
    }
}

}  // namespace tavik
