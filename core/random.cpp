#include "core/random.h"

namespace core {

namespace {
uint32_t g_seed = 1;
}

void SeedRandom(uint16_t s) { g_seed = s; }

int NextRandom() {
    g_seed = g_seed * 214013u + 2531011u;
    return int((g_seed >> 16) & 0x7FFFu);
}

uint16_t SeedForTime(int64_t t) {
    // The product of t mod 256 and 255 fits 16 bits: at most 65025.
    int64_t m = t % 256;
    if (m < 0) m += 256;
    return uint16_t(m * 255);
}

void ReseedFromClock(int64_t calendarSeconds) { SeedRandom(SeedForTime(calendarSeconds)); }

uint32_t RandomState() { return g_seed; }

}  // namespace core
