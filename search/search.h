// The search: driver, alpha-beta, quiescence, ordering, transposition tables, output.
#pragma once

namespace tavik {

void tt_clear();

}  // namespace tavik
