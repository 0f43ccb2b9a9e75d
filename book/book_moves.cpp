// The moves a book may answer with.
#include "book/book.h"
#include "core/position.h"

namespace tavik {

// In losers only the captures when one is legal: a book must not make the engine skip a
// capture it owes.
int book_legal_moves(Move* legal) {
    Move list[MOVE_LIST_SIZE];
    const int in_check = side_in_check();
    int found = 0;
    for (int pass = variant == LOSERS ? 0 : 1; pass < 2 && found == 0; ++pass) {
        const int saved_only = captures_only;
        captures_only = variant == SUICIDE ? 0 : pass == 0;
        generate_moves(list);
        captures_only = saved_only;
        const int count = gen_count;
        for (int i = 0; i < count; ++i) {
            make_move(list, i);
            if (move_was_legal(list, i, in_check)) legal[found++] = list[i];
            unmake_move(list, i);
        }
    }
    return found;
}

}  // namespace tavik
