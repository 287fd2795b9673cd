#pragma once
#include <cstdint>

// The program's one random source: a 32-bit linear congruential generator with 15-bit
// output, shared by every window and demonstration.
namespace core {

void SeedRandom(uint16_t s);
int NextRandom();   // 0 to 32767
// Reseeds from the calendar clock as every run does: (t mod 256) x 255.
void ReseedFromClock(int64_t calendarSeconds);
uint16_t SeedForTime(int64_t calendarSeconds);
// The whole 32-bit state, for tests.
uint32_t RandomState();

}  // namespace core
