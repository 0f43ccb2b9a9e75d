// Checks that the rules keep their own invariants, for targets that set up positions.
#pragma once

#include <cstdint>

namespace fuzz {

// Stops the run (a crash the fuzzer reports) when the condition does not hold.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) fuzz::check_failed(#condition, __FILE__, __LINE__);         \
    } while (0)
[[noreturn]] void check_failed(const char* what, const char* file, int line);

// The variant the first byte of an input names (all five, giveaway among them), set up as
// the variant command would.
void choose_variant(uint8_t selector);

// Every generated move of the current position is made and unmade: the position must come
// back exactly, and the legal ones must have a coordinate text that reads back as themselves.
// Also evaluates the position and counts its legal moves by perft 1.
void exercise_position();

}  // namespace fuzz
