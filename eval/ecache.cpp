// The evaluation cache: one always-replaced slot per position key, checked against both keys.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"

namespace tavik {

void ecache_free() {
    if (ECache != ecache_spare) std::free(ECache);
    ECache = ecache_spare;
    ecache_slots = 1;
    ecache_slot_magic = key_slot_magic(1);
    ecache_spare[0] = ECacheEntry{};
}

bool ecache_alloc() {
    ecache_free();
    // The reader never hands over a size below 1; a caller that does gets one slot.
    size_t entries = ecache_size > 0 ? static_cast<size_t>(ecache_size) : 1;
    void* memory = std::calloc(entries, sizeof(ECacheEntry));
    if (!memory) {
        std::printf("Out of memory allocating ECache.\n");
        return false;
    }
    ECache = static_cast<ECacheEntry*>(memory);
    ecache_slots = static_cast<uint32_t>(entries);
    ecache_slot_magic = key_slot_magic(ecache_slots);
    std::printf("Allocated %lu eval cache entries, totalling %lu bytes.\n",
                static_cast<unsigned long>(entries),
                static_cast<unsigned long>(entries * sizeof(ECacheEntry)));
    return true;
}

// Zeros everywhere: afterwards only a position whose two keys are both 0 can match.
void ecache_clear() {
    std::memset(ECache, 0, sizeof(ECacheEntry) * ecache_slots);
}

void ecache_probe(int* score, int* found) {
    ++ecache_probes;
    const ECacheEntry& e = ECache[ecache_slot()];
    if (e.key == position_key && e.hold_key == holding_key) {
        *score = e.score;
        *found = 1;
        ++ecache_hits;
    }
}

void ecache_store(int score) {
    ECacheEntry& e = ECache[ecache_slot()];
    e.key = position_key;
    e.hold_key = holding_key;
    e.score = score;
}

// Scores cached under the other style's terms must not be read back.
void select_eval_style(int strong) {
    if (strong == eval_strong_terms) return;
    eval_strong_terms = strong;
    ecache_clear();
}

}  // namespace tavik
