// Board editing: the lines a GUI sends between "edit" and ".".
#include <cctype>
#include <cstring>

#include "interface/interface.h"
#include "search/search.h"

namespace tavik {

void leave_edit_mode() {
    edit_mode = 0;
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

bool edit_mode_line(const char* line) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (line[0] == 'c') {
        edit_color = 1 - edit_color;
        return true;
    }
    if (line[0] == '#') {
        clear_position();
        game_ply = 0;
        return true;
    }
    if (letter(line[0]) && letter(line[1]) && std::isdigit(static_cast<unsigned char>(line[2]))) {
        edit_place_piece(edit_color, line[0], line[1], line[2]);
        return true;
    }
    return false;
}

}  // namespace tavik
