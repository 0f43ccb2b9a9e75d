// Board editing: the lines a GUI sends between "edit" and ".".
#include <cctype>
#include <cstring>

#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

namespace {

// The cast matters because isalpha is undefined for a negative char other than EOF.
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
// The tests stop at the first failure, so a line shorter than three characters is not read past
// its terminator.
bool places_a_piece(const char* line) {
    return letter(line[0]) && letter(line[1]) && std::isdigit(static_cast<unsigned char>(line[2]));
}

void leave_edit_mode() {
    edit_mode = 0;
    // A king away from its home square leaves its side's castled flag as it was.
    if (board[E1] == WK) white_castled = 0;
    if (board[E8] == BK) black_castled = 0;
    std::memset(opening_line, 0, sizeof(opening_line));
    opening_plies = 50;   // an edited position is in no book
    ep_target = 0;
    game_ply = 0;
    tt_clear();
    rebuild_piece_list();
    compute_keys();
    report_pieces_left_out();
}

}  // namespace

bool is_edit_mode_line(const char* line) {
    return line[0] == '.' || line[0] == 'c' || line[0] == '#' || places_a_piece(line);
}

// The branches mirror is_edit_mode_line, and any other line is ignored. The c test precedes
// placement, so "ce4" switches colour while "Pe4" places a piece.
void edit_mode_line(const char* line) {
    if (line[0] == '.') {
        leave_edit_mode();
    } else if (line[0] == 'c') {
        // Swaps 0 and 1; the colour then holds for the placements that follow.
        edit_color = 1 - edit_color;
    } else if (line[0] == '#') {
        clear_position();
        game_ply = 0;
    } else if (places_a_piece(line)) {
        edit_place_piece(edit_color, line[0], line[1], line[2]);
    }
}

}  // namespace tavik
