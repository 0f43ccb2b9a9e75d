// One engine move: forced answers, the time budget, iterative deepening inside aspiration
// windows, and the lines that follow the decision.
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "book/book.h"
#include "core/position.h"
#include "eval/eval.h"
#include "proof/proof.h"
#include "search/search.h"

namespace tavik {

namespace {

constexpr int WIN = 1000000;

long process_millis() { return static_cast<long>(std::clock() * 1000.0 / CLOCKS_PER_SEC); }

void print_phase() {
    static const char* const kPhase[] = {"Opening phase.\n", "Middlegame phase.\n", "Endgame phase.\n"};
    if (game_phase >= 0 && game_phase <= 2) std::printf("%s", kPhase[game_phase]);
}

bool proof_guides_play() { return variant == SUICIDE || variant == LOSERS; }

// Percent of the move's time each mate-by-checks search may take: our own mate, and the
// opponent's after the chosen move, which decided more games.
constexpr int MATE_PROOF_PERCENT = 4;
constexpr int MATE_THREAT_PERCENT = 12;

// A share of the move's centiseconds, without overflow when the clock gives it all the time there is.
int share_of(int allotted, int percent) { return static_cast<int>(static_cast<long long>(allotted) * percent / 100 + 1); }

// Under a fixed time per move the interface's deadline counts from the first start: a restart
// only gets what is left of it, and the verification of a move is cut to fit.
int fixed_time_left(const ClockReading& move_start) {
    return fixed_time_stop(fixed_time) - centis_between(read_clock(), move_start);
}

// What is left of the time allotted to the whole move (`allotted` centiseconds from its start,
// under a clock): the proof stage, the alpha-beta search, its check and every restart share it.
int move_time_left(const ClockReading& move_start, int allotted) {
    if (fixed_time != 0) return fixed_time_left(move_start);
    return allotted - centis_between(read_clock(), move_start);
}

int budget_for_move(int restarts, const ClockReading& move_start) {
    long long budget;
    if (pondering || clock_waits)
        budget = 2000000000;
    else if (fixed_time != 0) {
        // In suicide and losers a quarter of what is left stays for the verification.
        long long left = restarts > 0 ? fixed_time_left(move_start) : fixed_time_stop(fixed_time);
        if (proof_guides_play()) left = left * 3 / 4;
        budget = restarts > 0 || proof_guides_play() ? left + FIXED_TIME_RESERVE : fixed_time;
        if (budget < 1) budget = 1;
    } else if (play_fast) {
        int allotted = allot_time();
        budget = allotted < 40 ? allotted : 40;
    } else
        budget = allot_time();
    if (restarts > 0 && (fixed_time == 0 || pondering)) budget = budget * 2 / (restarts + 1);
    return static_cast<int>(budget);
}

// Marks a refuted move in root_excluded (by its index in the list the root search makes) and
// turns the exclusions off once every legal root move is marked.
void exclude_root_move(const Move& m) {
    Move list[MOVE_LIST_SIZE];
    int count;
    if (variant == LOSERS) {
        int captures = 0;
        count = generate_losers_moves(list, side_in_check(), &captures);
    } else {
        generate_moves(list);
        count = gen_count;
    }
    for (int i = 0; i < count && i < MAX_PLY; ++i)
        if (list[i].from == m.from && list[i].target == m.target && list[i].promoted == m.promoted) {
            root_excluded[i] = 1;
            break;
        }
    int marked = 0;
    for (int i = 0; i < MAX_PLY; ++i) marked += root_excluded[i] != 0;
    if (marked >= legal_root_moves) ignore_exclusions = 1;
}

bool mate_threshold_passed(int score, int depth) { return score > 900000 && WIN - score < depth; }

// The thinking line of a move played without a search of its own: what the tables hold for
// the position after it (a search on the opponent's time has often been there), else the
// evaluation there, a look of one ply.
void print_unsearched_line(Move m, long searched_nodes) {
    make_move(&m, 0);
    const int saved_ply = ply;
    ply = 2;
    int depth = 0, score = 0;
    if (tt_stored(&depth, &score))
        depth = depth > 0 ? depth + 1 : 1;
    else {
        depth = 1;
        score = evaluate();
    }
    ply = saved_ply;
    unmake_move(&m, 0);
    print_move_line(depth, -score, searched_nodes, m);
}

bool same_move(const Move& a, const Move& b) {
    return a.from == b.from && a.target == b.target && a.promoted == b.promoted;
}

// Iterative deepening over root_search. `best` keeps the move of the last accepted iteration
// (or of a fail high); `last_score` its score. Returns false when the search must give back
// no move at all.
bool deepen(Move* best, int* last_score) {
    const bool standard = variant == NORMAL;
    const int half_width = standard ? 35 : 100;
    const int research_width = standard ? 350 : 600;
    int& L = *last_score;

    // No iteration goes past the depth the search itself is bounded by.
    for (iteration_depth = 1; iteration_depth <= search_depth_limit(); ++iteration_depth) {
        const int d = iteration_depth;
        const int elapsed = centis_between(read_clock(), search_start);
        if (d > 2 && elapsed > 0.7 * time_budget) break;
        // With the move's time spent already, the first iteration's move is the answer.
        if (d > 1 && elapsed >= time_budget) break;
        if (d > 2 && node_limit > 0 && nodes >= node_limit) break;

        root_failed_low = 0;
        Move r = root_search(L - half_width, L + half_width, d);
        if (game_result) break;

        // Only ever set here: a fail low of the first move that root_search noted must stand.
        if (root_score <= L - half_width) root_failed_low = 1;
        if (root_score <= L - half_width && !search_aborted) {
            const int s = root_score;
            r = root_search(s - research_width, s, d);
            if (root_score > s - research_width) {
                if (!search_aborted) root_failed_low = 0;
                if (root_score >= s && !search_aborted) {
                    r = root_search(-WIN, WIN, d);
                    if (!search_aborted) root_failed_low = 0;
                }
            } else if (!search_aborted) {
                r = root_search(-WIN - 1, root_score, d);
                if (root_score > -WIN - 1 && !search_aborted) root_failed_low = 0;
            }
        } else if (root_score >= L + half_width && !search_aborted) {
            *best = accepted_move = r;
            L = root_score;
            const int s = root_score;
            r = root_search(s - 1, s + research_width, d);
            if (root_score >= s + research_width && !search_aborted) {
                *best = accepted_move = r;
                L = root_score;
                r = root_search(root_score - 1, WIN + 1, d);
            } else if (root_score <= s - 1 && !search_aborted) {
                root_failed_low = 1;
            }
        }

        // Depth 1 is not polled: a "?" taken now would be lost for the checks inside the search.
        if (d > 1 && poll_input()) {
            if (pondering) return false;
            if (!play_fast) break;
        }

        if (!no_root_move_done && !root_failed_low) {
            if (root_score == -WIN) return false;
            *best = accepted_move = r;
            L = root_score;
            build_pv_text(pv_text);
            if (!search_aborted) depth_reached = d;
            if (d >= 2) print_pv_line(root_score);
            if (mate_threshold_passed(L, d)) break;
        }

        if (search_aborted) break;
        clear_killer_counts();
    }
    return true;
}

void print_result_lines(int score, int used, long search_millis) {
    // search_millis: process time since the tables were prepared.
    if (score > 999600) {
        if (variant == BUGHOUSE)
            std::printf("tellics ptell Mate in %d, give him no more pieces.\n", (WIN - score) / 2);
        else
            std::printf("tellics kibitz Mate in %d\n", (WIN - score) / 2);
    }
    if (variant == BUGHOUSE || search_millis <= 0) return;
    std::printf("tellics whisper d%d %+.2f %sn: %ld qp: %.0f%% fh: %.0f%% c-x: %d r-x: %d 1-x: %d "
                "egtb: %d time: %.2f nps: %ld\n",
                depth_reached, score / 100.0, pv_text, static_cast<long>(nodes),
                qnodes * 100.0 / (nodes + 1), first_move_cutoffs * 100.0 / (cutoffs + 1),
                static_cast<int>(check_extensions), static_cast<int>(recapture_extensions),
                static_cast<int>(threat_extensions), static_cast<int>(egtb_hits), used / 100.0,
                static_cast<long>(nodes / (search_millis / 1000.0)));
}

}  // namespace

// Mates by checks and drops come from nowhere in crazyhouse and bughouse, and the alpha-beta
// search sees them too late.
bool proof_checks_mates() {
    return search_style == STYLE_STRONG && (variant == CRAZYHOUSE || variant == BUGHOUSE);
}

void reset_search_counters() {
    nodes = qnodes = 0;
    egtb_probes = egtb_hits = 0;
    ecache_probes = ecache_hits = 0;
    tt_probes = tt_hits = tt_stores = 0;
    null_cuts = null_tries = 0;
    threat_extensions = 0;
    cutoffs = first_move_cutoffs = 0;
    check_extensions = recapture_extensions = 0;
    razor_drops = razor_material = 0;
    time_extended = 0;
    pn_decided = 0;
    depth_reached = 0;
    root_best_index = -1;
    seldepth_reached = 0;
}

void clear_killer_counts() {
    std::memset(killer1_count, 0, sizeof(killer1_count));
    std::memset(killer2_count, 0, sizeof(killer2_count));
    std::memset(killer3_count, 0, sizeof(killer3_count));
}

void clear_line_tables(bool keep_history) {
    std::memset(pv, 0, sizeof(pv));
    std::memset(history, 0, sizeof(history));
    std::memset(killer1, 0, sizeof(killer1));
    std::memset(killer2, 0, sizeof(killer2));
    std::memset(killer3, 0, sizeof(killer3));
    clear_killer_counts();
    std::memset(root_nodes, 0, sizeof(root_nodes));
    if (search_style == STYLE_STRONG) {
        if (keep_history) strong_age_tables();
        else strong_clear_tables();
    }
    // A style set directly, as benchmarks and tests do, reaches the evaluation here.
    select_eval_style(search_style == STYLE_STRONG);
}

Move count_legal_root_moves() {
    Move list[MOVE_LIST_SIZE];
    Move last{};
    int in_check = side_in_check();
    for (int pass = variant == LOSERS ? 0 : 1; pass < 2; ++pass) {
        captures_only = pass == 0;
        generate_moves(list);
        captures_only = 0;
        int count = gen_count;
        legal_root_moves = 0;
        for (int i = 0; i < count; ++i) {
            if (!root_move_allowed(list[i])) continue;
            make_move(list, i);
            if (move_was_legal(list, i, in_check)) {
                ++legal_root_moves;
                last = list[i];
            }
            unmake_move(list, i);
        }
        if (legal_root_moves > 0) break;
    }
    return last;
}

bool root_move_allowed(const Move& m) {
    if (root_only_count == 0) return true;
    for (int k = 0; k < root_only_count; ++k)
        if (root_only[k].from == m.from && root_only[k].target == m.target && root_only[k].promoted == m.promoted)
            return true;
    return false;
}

void start_move_clock() {
    clock_waits = 0;
    const long long elapsed = centis_between(read_clock(), search_start);
    const long long budget = elapsed + budget_for_move(0, read_clock());
    time_budget = budget > 2000000000 ? 2000000000 : static_cast<int>(budget);
}

// The text book first, then the binary book: the first that knows a move answers.
static Move opening_book_move() {
    Move m = text_book_move();
    if (m.target == 0) m = binbook_move();
    return m;
}

// The bank only grows by additions; absurd clock values must saturate it, not overflow it.
static void bank_time(long long centis) {
    long long banked = static_cast<long long>(time_bank) + centis;
    constexpr long long kLimit = 1000000000;   // more than a hundred days
    time_bank = static_cast<int>(banked > kLimit ? kLimit : banked < -kLimit ? -kLimit : banked);
}

int allot_time() {
    const double left = static_cast<double>(time_left);
    const double opp = static_cast<double>(opp_time);
    const double inc = increment * 100.0;
    const double base = base_minutes * 6000.0 + base_seconds * 100.0;
    double r;
    if (moves_per_tc != 0) {
        const double share = base / static_cast<double>(moves_per_tc);
        r = share - 100;
        if (time_bank != 0) {
            r += 0.7 * time_bank;
            time_bank = static_cast<int>(time_bank - 0.7 * time_bank);
        }
        // The one-second margin, or an overdrawn bank, would leave a short control (40 moves in
        // 30 s) a negative budget: every move then gets at least half its share.
        if (r < share / 2) r = share / 2;
    } else {
        // Only a GUI keeps the opponent's clock up to date; at the console it is a guess.
        const bool both_clocks = xboard_mode != 0 || gui_clocks;
        double divisor = 20;
        if (((base_minutes < 6 && increment == 0) || left < 0.8 * base) && both_clocks) {
            // Behind on the clock: spread what is left over more moves.
            double behind = opp - left;
            if (behind > 0.2 * opp)
                divisor = 40;
            else if (behind > 0.1 * opp)
                divisor = 30;
            else if (behind > 0.05 * opp)
                divisor = 25;
        }
        // Giveaway's strong games end with much of the clock unspent: its moves take a larger share.
        if (variant == SUICIDE)
            divisor -= search_style == STYLE_STRONG && giveaway_mode ? 13 : 10;
        else if (variant == LOSERS)
            divisor -= 5;
        else if (both_clocks) {
            double ahead = left - opp;
            if (ahead > 0.2 * left)
                divisor -= 10;
            else if (ahead > 0.1 * left)
                divisor -= 5;
        }
        r = left / divisor;
        if (inc != 0) {
            if (left - r - inc > 500)
                r += inc;
            else if (left - r - (2.0 / 3.0) * inc > 100)
                r += (2.0 / 3.0) * inc;
        }
    }
    if (variant == BUGHOUSE) {
        r *= 0.25;
        if (opp > left || opp < 1500) r *= 0.5;
    }
    // Absurd clock readings must not overflow the budget.
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return static_cast<int>(r);
}

int check_reserve(int budget) {
    // Giveaway's games turn on forced lines the check finds: the strong style gives it a third.
    if (search_style == STYLE_STRONG && variant == SUICIDE && giveaway_mode) return budget / 3;
    return budget / 4;
}

// The strong style checks a book move with the proof search where forced lines decide: a book
// line proven lost is left for a searched move. The check takes at most a quarter of the move.
static bool book_move_loses(Move book, const ClockReading& move_start) {
    if (search_style != STYLE_STRONG || !proof_guides_play()) return false;
    const int saved_limit = pn_time_limit;
    pn_time_limit = budget_for_move(0, move_start) / 4;
    pn_refuted = 0;
    pn_verify_move(book);
    pn_time_limit = saved_limit;
    const bool lost = pn_refuted != 0;
    pn_refuted = 0;
    return lost;
}

Move find_best_move() {
    Move best{};
    accepted_move = Move{};
    int last_score = 0;
    long millis_at_start = 0;
    int restarts = 0;
    const ClockReading move_start = read_clock();
    int allotted = 0;    // centiseconds for the whole move, from move_start
    int held_back = 0;   // of this start's budget, kept for the check of the chosen move
    bool pn_chosen = false;
    last_line_move = Move{};
    // Every move played with post on follows a thinking line of its own.
    const bool shows_lines = post && !pondering && !analyze_mode;

    for (;;) {
        ply = 1;
        best = Move{};
        reset_search_counters();

        // A status request taken by the poll below counts from here.
        search_start = read_clock();
        // Only a search without a time limit gives way to waiting input before it starts; the
        // engine's own search leaves a "?" for its first check.
        if ((analyze_mode || pondering) && poll_input()) return Move{};

        Move only_move = count_legal_root_moves();

        if (variant != BUGHOUSE && !pondering && legal_root_moves == 1) {
            if (shows_lines) print_unsearched_line(only_move, 0);
            bank_time(increment * 100LL);
            return only_move;
        }

        // The opening books answer on the first start only, before any table is touched.
        Move refuted_book{};
        // The strong style searches suicide from the first move: its proof stage proves wins
        // in lines where the book's choice loses.
        const bool book_allowed = !(search_style == STYLE_STRONG && variant == SUICIDE && giveaway_mode == 0);
        if (restarts == 0 && opening_plies < 40 && !analyze_mode && !pondering && book_allowed) {
            Move book = opening_book_move();
            if (book.target != 0 && root_move_allowed(book)) {
                if (!book_move_loses(book, move_start)) {
                    char san[16];
                    move_to_san(san, book);
                    std::printf("0 0 0 0 %s (Book Move)\n", san);
                    bank_time(increment * 100LL);
                    return book;
                }
                std::printf("tellics whisper book move refuted by the proof search\n");
                refuted_book = book;
            }
        }

        update_game_phase();
        print_phase();

        time_budget = budget_for_move(restarts, move_start);
        const bool clocked_check = proof_guides_play() && !pondering && fixed_time == 0;
        if (restarts == 0) {
            allotted = time_budget;
        } else if (clocked_check) {
            // A restart only gets what the move has left.
            const int left = move_time_left(move_start, allotted);
            if (time_budget > left) time_budget = left > 0 ? left : 0;
        } else if (proof_checks_mates()) {
            // A search again without a move that allows a mate takes half a move more.
            time_budget /= 2;
        }
        std::printf("Time for move : %d\n", time_budget);
        // Loading costs a read of the whole file: only a search of real length pays for it.
        if (time_budget > 50) learn_load();
        // In suicide and losers part of the time stays for the check of the chosen move.
        held_back = clocked_check ? check_reserve(time_budget) : 0;
        time_budget -= held_back;

        // The proof-number search runs once per move; its exclusions and its move carry over
        // to the restarts.
        if (restarts == 0) {
            tt_clear_depth_table();
            std::memset(root_excluded, 0, sizeof(root_excluded));
            if (refuted_book.target != 0) exclude_root_move(refuted_book);
            if (proof_guides_play() && !pondering && !(variant == SUICIDE && piece_count <= 3)) {
                pn_time_limit = allotted / 3;
                pn_search_move();
            } else if (proof_checks_mates() && !pondering && !analyze_mode) {
                if (pn_mate_move(share_of(allotted, MATE_PROOF_PERCENT)) && xboard_mode != 0)
                    std::printf("tellics whisper mate by checks in %d\n", (WIN - pn_move_score) / 2);
            } else {
                pn_move = Move{};
            }
        }

        if (game_result && pn_move.target == 0) return pn_move;
        pn_chosen =
            (pn_decided || game_result) && pn_move.target != 0 && !analyze_mode && root_move_allowed(pn_move);
        last_score = 0;
        if (pn_chosen) {
            best = pn_move;
        } else {
            clear_line_tables(variant == NORMAL);
            millis_at_start = process_millis();
            root_score = 0;
            iteration_depth = 1;
            const int searched_budget = time_budget;
            if (!deepen(&best, &last_score)) return Move{};
            // A granted extension lengthens the whole move by as much.
            allotted += time_budget - searched_budget;
        }

        // The proof-number search checks the choice and may ask for a search without it; the
        // check, like a restart, only runs in what the move has left.
        if (proof_guides_play() && !pn_decided && game_result == RESULT_NONE && !ignore_exclusions && !pondering &&
            best.target != 0) {
            pn_refuted = 0;
            const int saved_limit = pn_time_limit;
            const int left = move_time_left(move_start, allotted);
            if (left < pn_time_limit) pn_time_limit = left > 0 ? left : 0;
            const Move verified = left <= 0 ? best : pn_verify_move(best);
            pn_time_limit = saved_limit;
            if (pn_refuted && restarts < 10 && move_time_left(move_start, allotted) > 0) {
                ++restarts;
                exclude_root_move(best);
                continue;
            }
            // A refutation after the last restart leaves the proof search's move; when it has
            // none, the searched move is still better than no move at all.
            if (verified.target != 0 && root_move_allowed(verified)) best = verified;
        }
        // A move that lets the opponent mate by checks is searched again without it.
        if (proof_checks_mates() && !pn_decided && game_result == RESULT_NONE && !ignore_exclusions && !pondering &&
            !analyze_mode && best.target != 0 && restarts < 3 && move_time_left(move_start, allotted) > 0 &&
            last_score > -(WIN - 200) && last_score < WIN - 200 &&
            pn_mate_after(best, share_of(allotted, MATE_THREAT_PERCENT))) {
            if (xboard_mode != 0) {
                char san[16];
                move_to_san(san, best);
                std::printf("tellics whisper %s allows a mate by checks\n", san);
            }
            ++restarts;
            exclude_root_move(best);
            continue;
        }
        break;
    }

    if (restarts > 0 && xboard_mode != 0) {
        char san[16];
        move_to_san(san, best);
        std::printf("tellics whisper %d restart(s), ended up with %s\n", restarts, san);
        game_result = RESULT_NONE;
    }

    int used = centis_between(read_clock(), search_start);
    std::printf("Used time : %d\n", used);
    if (moves_per_tc != 0 && !pondering)
        bank_time(static_cast<long long>(time_budget) + held_back - used + increment * 100LL);

    const int S = last_score;
    if (!pondering) {
        // A mate in one is claimed once played. In suicide and losers the same score can mean a
        // win after the opponent's forced reply: only the board ends those games (the main
        // loop claims when it does), but a loss whatever the engine plays is admitted at once.
        if (S == WIN - 2 && !proof_guides_play())
            game_result = white_on_move ? RESULT_WHITE_MATES : RESULT_BLACK_MATES;
        else if (S == -(WIN - 2) && proof_guides_play())
            game_result = white_on_move ? RESULT_BLACK_MATES : RESULT_WHITE_MATES;
    }

    if (post && xboard_mode != 0 && !pondering && game_result == RESULT_NONE && !pn_decided)
        print_result_lines(S, used, process_millis() - millis_at_start);

    if (game_result == RESULT_NONE && depth_reached >= 3 && pn_move.target == 0 && !pondering &&
        variant != BUGHOUSE && root_best_index >= 0)
        learn_store(S, root_best_index, depth_reached);

    // Mated whatever it plays, the engine waits for its partner's go. A search on the
    // opponent's time scores the opponent's position: its mate is no reason to sit. While a go
    // is in force the engine moves into the mate as told, and without a partner nobody could
    // tell it to go, so it plays on.
    if (variant == BUGHOUSE && !pondering && S < -999900 && pn_move.target == 0) {
        if (partner_set && sit_override <= 0) must_sit = 1;
        if (S > -WIN) {
            if (partner_dead)
                std::printf("tellics kibitz Both players dead...resigning...\ntellics resign\n");
            else if (must_sit)
                std::printf("tellics ptell I am forcedly mated (dead). Tell me 'go' to start moving into it.\n");
        }
    }

    if (shows_lines && best.target != 0 && !same_move(last_line_move, best)) {
        if (!pn_chosen)
            print_move_line(depth_reached > 0 ? depth_reached : iteration_depth, S, nodes, best);
        else if (pn_move_score != 0)
            print_move_line(WIN - pn_move_score - 1, pn_move_score, pn_nodes, best);
        else
            print_unsearched_line(best, pn_nodes);
    }
    return best;
}

}  // namespace tavik
