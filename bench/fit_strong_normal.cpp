// Fits the strong style's normal-chess corrections (eval/strong_fitted.cpp) to positions scored
// by a reference engine. Input lines are "FEN|score", the score in centipawns for the side to
// move. Positions in check and those whose capture search changes the static value are left
// out; the rest are fitted by gradient descent on the squared error between a sigmoid of the
// evaluation and of the (rescaled) score, and the tool prints the new weights table.
//   build/fit_strong_normal [--epochs N] [--groups LIST] FILE...
// LIST names the features to fit, comma-separated: material, pawn-squares, officer-squares,
// king-squares, passed, pawns, king, pair (default: all); the others keep their weights.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/position.h"
#include "eval/eval.h"
#include "search/search.h"

using namespace tavik;

namespace {

constexpr double kSigmoidScale = 250.0;   // centipawns where the sigmoid reaches e/(1+e)

struct Sample {
    double base;     // the evaluation without the fitted corrections, White's view
    double label;    // the reference score, White's view
    int phase;
    std::vector<std::pair<int, int>> features;   // (phase * FIT_TERMS + feature, count)
};

struct Group {
    const char* name;
    int first, last;   // feature range [first, last)
};
const Group kGroups[] = {
    {"material", FIT_MATERIAL, FIT_PAWN_SQUARE},
    {"pawn-squares", FIT_PAWN_SQUARE, FIT_OFFICER_SQUARE},
    {"officer-squares", FIT_OFFICER_SQUARE, FIT_KING_SQUARE},
    {"king-squares", FIT_KING_SQUARE, FIT_PASSED},
    {"passed", FIT_PASSED, FIT_ISOLATED},
    {"pawns", FIT_ISOLATED, FIT_BISHOP_PAIR},
    {"pair", FIT_BISHOP_PAIR, FIT_SHIELD_NEAR},
    {"king", FIT_SHIELD_NEAR, FIT_TERMS},
};

double sigmoid(double cp) { return 1.0 / (1.0 + std::exp(-cp / kSigmoidScale)); }

void prepare_engine() {
    init_keys();
    eval_tables_setup();
    tt_size = 1 << 16;
    tt_alloc();
    ecache_alloc();
    max_depth = 40;
    search_style = STYLE_STRONG;
    select_eval_style(1);
}

// Reads one position; false when the line is no position or the position is not quiet.
bool read_sample(const std::string& line, Sample& out) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) return false;
    const std::string fen = line.substr(0, bar);
    char* end = nullptr;
    const long score = std::strtol(line.c_str() + bar + 1, &end, 10);
    if (end == line.c_str() + bar + 1) return false;
    variant = NORMAL;
    set_material_table(NORMAL);
    reset_position();
    compute_keys();
    set_from_fen(fen.c_str());
    if (!white_king_square || !black_king_square || side_in_check()) return false;
    update_game_phase();
    reset_search_counters();
    clear_line_tables();
    search_aborted = 0;
    search_start = read_clock();
    time_budget = 2000000000;
    ecache_clear();
    const int still = evaluate();
    ply = 2;
    nodes = 1;
    captures_only = 1;
    const int settled = quiescence(NO_SCORE, WIN_SCORE, 10);
    captures_only = 0;
    ply = 0;
    if (settled != still) return false;

    PawnFiles pf;
    StrongWalk walk;
    strong_walk_of_position(pf, walk);
    int counts[FIT_TERMS];
    strong_fitted_features(pf, walk, counts);
    const int white_still = white_on_move ? still : -still;
    out.phase = game_phase;
    out.base = white_still - strong_fitted_terms(game_phase, pf, walk);
    out.label = white_on_move ? score : -score;
    out.features.clear();
    for (int i = 0; i < FIT_TERMS; ++i)
        if (counts[i]) out.features.emplace_back(game_phase * FIT_TERMS + i, counts[i]);
    return true;
}

double predict(const Sample& s, const std::vector<double>& w) {
    double e = s.base;
    for (auto [i, n] : s.features) e += w[i] * n;
    return e;
}

double mean_error(const std::vector<Sample>& set, const std::vector<double>& w, double alpha, size_t from, size_t to) {
    double sum = 0;
    for (size_t k = from; k < to; ++k) {
        const double d = sigmoid(predict(set[k], w)) - sigmoid(alpha * set[k].label);
        sum += d * d;
    }
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    int epochs = 3000;
    double lambda = 1e-7;   // pulls every correction towards the weight it started from
    double factor = 0;      // the reference's centipawns in ours; 0 fits it
    std::vector<bool> free(3 * FIT_TERMS, true);
    std::vector<const char*> files;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--epochs") && a + 1 < argc) {
            epochs = std::atoi(argv[++a]);
        } else if (!std::strcmp(argv[a], "--factor") && a + 1 < argc) {
            factor = std::atof(argv[++a]);
        } else if (!std::strcmp(argv[a], "--lambda") && a + 1 < argc) {
            lambda = std::atof(argv[++a]);
        } else if (!std::strcmp(argv[a], "--groups") && a + 1 < argc) {
            const std::string list = std::string(",") + argv[++a] + ",";
            for (int i = 0; i < 3 * FIT_TERMS; ++i) free[i] = false;
            for (const Group& g : kGroups)
                if (list.find(std::string(",") + g.name + ",") != std::string::npos)
                    for (int p = 0; p < 3; ++p)
                        for (int i = g.first; i < g.last; ++i) free[p * FIT_TERMS + i] = true;
        } else {
            files.push_back(argv[a]);
        }
    }
    prepare_engine();
    std::vector<Sample> set;
    long lines = 0;
    for (const char* name : files) {
        FILE* f = std::fopen(name, "r");
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", name);
            return 1;
        }
        char buffer[512];
        Sample s;
        while (std::fgets(buffer, sizeof buffer, f)) {
            ++lines;
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (read_sample(line, s)) set.push_back(s);
        }
        std::fclose(f);
    }
    // The last tenth, whole games kept together as the files hold them, checks the fit.
    const size_t train = set.size() * 9 / 10;
    int per_phase[3] = {};
    for (const Sample& s : set) ++per_phase[s.phase];
    std::fprintf(stderr, "%ld lines, %zu quiet positions (opening %d, middlegame %d, endgame %d)\n", lines,
                 set.size(), per_phase[0], per_phase[1], per_phase[2]);
    if (train == 0) return 1;

    std::vector<double> w(3 * FIT_TERMS), start(3 * FIT_TERMS);
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < FIT_TERMS; ++i) w[p * FIT_TERMS + i] = start[p * FIT_TERMS + i] = strong_normal_weights[p][i];

    // The reference's centipawns need not be ours: the factor that best fits our evaluation
    // as it stands turns them into ours before anything is fitted.
    double alpha = 1.0, best = 1e9;
    for (double a = 0.5; factor == 0 && a <= 2.5; a += 0.01) {
        const double e = mean_error(set, w, a, 0, train);
        if (e < best) best = e, alpha = a;
    }
    if (factor != 0) alpha = factor, best = mean_error(set, w, alpha, 0, train);
    std::fprintf(stderr, "score factor %.2f; error before: train %.6f, check %.6f\n", alpha, best,
                 mean_error(set, w, alpha, train, set.size()));

    // Adam over the whole training set at every step.
    std::vector<double> m(w.size()), v(w.size()), g(w.size());
    const double rate = 1.0, b1 = 0.9, b2 = 0.999;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        std::fill(g.begin(), g.end(), 0.0);
        for (size_t k = 0; k < train; ++k) {
            const Sample& s = set[k];
            const double y = sigmoid(predict(s, w)), t = sigmoid(alpha * s.label);
            const double d = 2.0 * (y - t) * y * (1.0 - y) / kSigmoidScale;
            for (auto [i, n] : s.features) g[i] += d * n;
        }
        for (size_t i = 0; i < w.size(); ++i) {
            if (!free[i]) continue;
            const double grad = g[i] / static_cast<double>(train) + 2.0 * lambda * (w[i] - start[i]);
            m[i] = b1 * m[i] + (1 - b1) * grad;
            v[i] = b2 * v[i] + (1 - b2) * grad * grad;
            const double mh = m[i] / (1 - std::pow(b1, epoch)), vh = v[i] / (1 - std::pow(b2, epoch));
            w[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
        }
        if (epoch % 500 == 0 || epoch == epochs)
            std::fprintf(stderr, "epoch %d: train %.6f, check %.6f\n", epoch, mean_error(set, w, alpha, 0, train),
                         mean_error(set, w, alpha, train, set.size()));
    }

    for (int p = 0; p < 3; ++p)
        std::fprintf(stderr, "phase %d material %+.0f %+.0f %+.0f %+.0f %+.0f\n", p, w[p * FIT_TERMS], w[p * FIT_TERMS + 1],
                     w[p * FIT_TERMS + 2], w[p * FIT_TERMS + 3], w[p * FIT_TERMS + 4]);
    std::printf("const int strong_normal_weights[3][FIT_TERMS] = {\n");
    for (int p = 0; p < 3; ++p) {
        std::printf("    {");
        for (int i = 0; i < FIT_TERMS; ++i) {
            if (i % 16 == 0) std::printf("\n        ");
            std::printf("%ld,%s", std::lround(w[p * FIT_TERMS + i]), (i % 16 == 15 || i == FIT_TERMS - 1) ? "" : " ");
        }
        std::printf("\n    },\n");
    }
    std::printf("};\n");
    return 0;
}
