#pragma once
#include <cstdint>

#include "fw/run.h"

// The program's random source: 15-bit values from the classic 32-bit linear congruential
// generator, whose 256 clock seeds every classic picture is drawn from, or from a modern one
// (xoshiro256**, 64-bit output, the top 15 bits taken), which has none of the classic one's
// lattice: means of 64 uniform values from some classic seeds come out visibly spiky.
// Each run draws from a generator of its own, so runs of different windows interleave
// without changing each other's values; code outside a run shares one classic generator.
namespace core {

// View > Random Numbers: which generator the runs that start from now on draw from.
enum class Generator { Classic, Modern };
void UseGenerator(Generator g);
Generator CurrentGenerator();

namespace detail {
// The state of the generator in use: the shared one, or the running run's; with a modern
// run, its four words instead.
extern uint32_t* g_randomState;
extern uint64_t* g_modernState;

inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
inline uint64_t NextModern(uint64_t* s) {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}
}  // namespace detail

void SeedRandom(uint16_t s);
// 0 to 32767. Inline: the sampling loops draw millions.
inline int NextRandom() {
    if (detail::g_modernState != nullptr) [[unlikely]]
        return int(detail::NextModern(detail::g_modernState) >> 49);
    uint32_t& state = *detail::g_randomState;
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFFu);
}
// The modern generator's four words from a 64-bit seed, by SplitMix64 as its authors advise.
void SeedModern(uint64_t seed, uint64_t state[4]);
// The seed of a modern run started at `micros` on the calendar clock on machine `machine`,
// the `index`-th run started at that microsecond.
uint64_t ModernSeedFor(int64_t micros, uint64_t machine, uint32_t index);
// Reseeds from the calendar clock as every run does: (t mod 256) x 255. Inside a run it
// seeds the run's own generator, and a run that would take the seed of another run still
// going takes the seed of the next second instead, so two runs never show the same values.
// A run started while the modern generator is chosen draws from it instead, seeded from the
// clock's microseconds and the machine (ModernSeedFor), and keeps it to its end.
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
    void SeedModern(uint64_t seed, int64_t micros, uint32_t index);
    bool Modern() const { return modern_; }
    int64_t ModernMicros() const { return modernMicros_; }
    uint32_t ModernIndex() const { return modernIndex_; }
    // The seed this run started from, or none yet.
    bool Seeded() const { return seeded_; }
    uint16_t StartSeed() const { return startSeed_; }

private:
    uint32_t state_ = 1;
    uint64_t modernState_[4] = {};
    bool modern_ = false;
    int64_t modernMicros_ = 0;
    uint32_t modernIndex_ = 0;
    uint16_t startSeed_ = 0;
    bool seeded_ = false;
    bool entered_ = false;
};

}  // namespace core
