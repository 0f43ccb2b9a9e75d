// Times the generation of every suicide endgame table, in a fresh temporary directory,
// then checks the files and random positions of every composition.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/egtb_files.h"
#include "core/position.h"
#include "egtb/egtb.h"
#include "tests/egtb/suicide_solver.h"

using namespace tavik;
namespace fs = std::filesystem;

namespace {

// Random positions of every composition, both colourings, against a depth-limited
// exhaustive search that knows nothing of the tables.
bool samples_agree() {
    constexpr int kPlies = 8, kSamples = 40;
    const int pieces[6] = {WP, WN, WB, WR, WQ, WK};
    // The fixed seed draws the same positions on every run, so a disagreement can be reproduced.
    std::mt19937 random(20240611);
    long checked = 0, settled = 0, wrong = 0;
    auto sample = [&](std::vector<int> codes) {   // white codes; the first is the lone piece
        for (int colouring = 0; colouring < 2; ++colouring) {
            suicide_solver::HorizonSolver solver(kPlies);
            for (int k = 0; k < kSamples; ++k) {
                int squares[3];
                for (size_t i = 0; i < codes.size(); ++i) {
                    bool pawn = codes[i] == WP, taken;
                    do {
                        // Pawns draw from 8 to 55, which leaves out the first and last ranks;
                        // other pieces draw from 0 to 63. A square already held by an earlier
                        // piece is drawn again.
                        squares[i] = egtb_mailbox_of(pawn ? 8 + int(random() % 48) : int(random() % 64));
                        taken = false;
                        for (size_t j = 0; j < i; ++j) taken |= squares[j] == squares[i];
                    } while (taken);
                }
                clear_position();
                // A black code is the white code plus one. Colouring 0 leaves the lone piece white
                // and makes the others black; colouring 1 does the reverse.
                for (size_t i = 0; i < codes.size(); ++i)
                    board[squares[i]] = codes[i] + ((i == 0) == (colouring == 1) ? 1 : 0);
                // The board was written directly, so the piece list is rebuilt before the probe
                // and the search use the position.
                rebuild_piece_list();
                white_on_move = int(random() % 2);
                ep_target = 0;
                ply = 1;
                int table = egtb_probe(white_on_move);
                int search = solver.value_of_current();
                // An EGTB_UNKNOWN from the search counts as wrong only where the table's value
                // needs no more than 8 plies to show. A settled search must equal the table in
                // every case.
                bool must_see = suicide_solver::HorizonSolver::plies_needed(table) <= kPlies;
                ++checked;
                if (search != EGTB_UNKNOWN) ++settled;
                if ((search != EGTB_UNKNOWN && search != table) || (must_see && search != table)) {
                    // Printing stops after 20 disagreements, but the count goes on.
                    if (++wrong <= 20) {
                        std::printf("disagree:");
                        for (size_t i = 0; i < codes.size(); ++i)
                            std::printf(" %c%d", PIECE_LETTERS[board[squares[i]]], egtb_square_of(squares[i]));
                        std::printf(" %s to move: table %d, search %d\n",
                                    white_on_move ? "White" : "Black", table, search);
                    }
                }
            }
        }
    };
    // Both orders of each pair are taken: 36 compositions, two colourings and 40 samples make 2880
    // positions.
    for (int a : pieces)
        for (int b : pieces) sample({a, b});
    for (int lone : pieces)
        for (int second : pieces)
            for (int third : pieces)
                if (pair_table[piece_type_of[second]][piece_type_of[third]] >= 0)
                    sample({lone, second, third});
    std::printf("samples: %ld positions, %ld settled within %d plies, %ld disagree\n", checked, settled,
                kPlies, wrong);
    return wrong == 0;
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "tavik-egtb-XXXXXX").string();
    // mkdtemp fills in the X characters inside pattern itself, so the same string later names the
    // directory to delete.
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::printf("cannot make a temporary directory\n");
        return 1;
    }
    init_keys();
    variant = SUICIDE;
    set_material_table(SUICIDE);

    auto start = std::chrono::steady_clock::now();
    // std::clock adds up the time of all threads of the process, so this figure can exceed the
    // wall time.
    auto cpu_start = std::clock();
    egtb_build();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    bench::TableFolder tables = bench::check_table_folder();
    std::printf("three-piece files: %d, sizes, values and checksums %s\n", tables.triples,
                tables.bad == 0 ? "right" : "WRONG");
    std::printf("generation: %.1f s wall, %.1f s processor\n", wall, cpu);
    auto check_start = std::chrono::steady_clock::now();
    // The two-piece file is not counted in triples, hence the minus one. Sampling is skipped when
    // the files already failed.
    bool agree = tables.bad == 0 && tables.triples == EGTB_TABLE_FILES - 1 && samples_agree();
    std::printf("checks: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - check_start).count());
    // The process leaves the directory before deleting it. The error_code overloads report failure
    // without throwing, so a failed clean-up does not change the exit status.
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(pattern, ignored);
    return agree ? 0 : 1;
}
