#pragma once
#include <cstdint>

#include "fw/run.h"

// The program's random source: a 32-bit linear congruential generator with 15-bit output.
// Each run draws from a generator of its own, so runs of different windows interleave
// without changing each other's values; code outside a run shares one generator.
namespace core {

namespace detail {
// The state of the generator in use: the shared one, or the running run's.
extern uint32_t* g_randomState;
}  // namespace detail

void SeedRandom(uint16_t s);
// 0 to 32767. Inline: the sampling loops draw millions.
inline int NextRandom() {
    uint32_t& state = *detail::g_randomState;
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFFu);
}
// Reseeds from the calendar clock as every run does: (t mod 256) x 255. Inside a run it
// seeds the run's own generator, and a run that would take the seed of another run still
// going takes the seed of the next second instead, so two runs never show the same values.
void ReseedFromClock(int64_t calendarSeconds);
// The next run reseeded from the clock takes none of the seeds given in its second (Run
// Again: a fresh run even when the first one ended in the same second).
void FreshSeedForNextRun();
uint16_t SeedForTime(int64_t calendarSeconds);
// The whole 32-bit state of the generator in use, for tests.
uint32_t RandomState();

// A run's generator, switched in whenever the run is resumed.
class RunRandom : public fw::RunLocal {
public:
    RunRandom();
    ~RunRandom() override;
    void Enter() override;
    void Leave() override;
    void Seed(uint16_t s);
    // The seed this run started from, or none yet.
    bool Seeded() const { return seeded_; }
    uint16_t StartSeed() const { return startSeed_; }

private:
    uint32_t state_ = 1;
    uint16_t startSeed_ = 0;
    bool seeded_ = false;
    bool entered_ = false;
};

}  // namespace core
