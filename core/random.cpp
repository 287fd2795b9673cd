#include "core/random.h"

#include "fw/app.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

namespace {
uint32_t g_shared = 1;
}  // namespace

uint32_t* detail::g_randomState = &g_shared;
uint64_t* detail::g_modernState = nullptr;

namespace {
Generator g_generator = Generator::Classic;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void UseGenerator(Generator g) { g_generator = g; }
Generator CurrentGenerator() { return g_generator; }

void SeedModern(uint64_t seed, uint64_t state[4]) {
    uint64_t x = seed;
    for (int i = 0; i < 4; ++i) state[i] = SplitMix(x);
}

uint64_t ModernSeedFor(int64_t micros, uint64_t machine, uint32_t index) {
    // Mixed so that neighbouring microseconds, machines and indices give unrelated states.
    uint64_t x = uint64_t(micros);
    uint64_t seed = SplitMix(x);
    x = seed ^ machine;
    seed = SplitMix(x);
    x = seed ^ uint64_t(index);
    return SplitMix(x);
}

namespace {
// The generators of the runs still going.
std::vector<RunRandom*> g_runs;

// The seeds given to runs in the last calendar second a run was seeded in.
int64_t g_seededSecond = 0;
std::vector<uint16_t> g_seedsOfTheSecond;
bool g_freshNext = false;

bool SeedTaken(const RunRandom* self, uint16_t seed) {
    return std::any_of(g_runs.begin(), g_runs.end(),
                       [&](const RunRandom* r) { return r != self && r->Seeded() && r->StartSeed() == seed; });
}
}  // namespace

void SeedRandom(uint16_t s) { *detail::g_randomState = s; }

uint16_t SeedForTime(int64_t t) {
    // The product of t mod 256 and 255 fits 16 bits: at most 65025.
    int64_t m = t % 256;
    if (m < 0) m += 256;
    return uint16_t(m * 255);
}

void ReseedFromClock(int64_t calendarSeconds) {
    fw::Run* run = fw::CurrentRun();
    if (run == nullptr) {
        SeedRandom(SeedForTime(calendarSeconds));
        return;
    }
    RunRandom& random = run->Local<RunRandom>();
    if (g_generator == Generator::Modern && fw::App::Exists()) {
        fw::App& app = fw::App::Get();
        const int64_t micros = app.CalendarMicroseconds();
        // Two runs still going that started in one microsecond take different indices.
        uint32_t index = 0;
        auto taken = [&](uint32_t i) {
            return std::any_of(g_runs.begin(), g_runs.end(), [&](const RunRandom* r) {
                return r != &random && r->Modern() && r->ModernMicros() == micros && r->ModernIndex() == i;
            });
        };
        while (taken(index)) ++index;
        random.SeedModern(ModernSeedFor(micros, app.MachineNumber(), index), micros, index);
        return;
    }
    if (calendarSeconds != g_seededSecond || g_seedsOfTheSecond.empty()) {
        g_seededSecond = calendarSeconds;
        g_seedsOfTheSecond.clear();
    }
    const bool fresh = std::exchange(g_freshNext, false);
    auto taken = [&](uint16_t seed) {
        return SeedTaken(&random, seed) || (fresh && std::find(g_seedsOfTheSecond.begin(), g_seedsOfTheSecond.end(),
                                                               seed) != g_seedsOfTheSecond.end());
    };
    int64_t t = calendarSeconds;
    // At most 256 seconds on, the rule's seeds repeat.
    for (int i = 0; i < 256 && taken(SeedForTime(t)); ++i) ++t;
    random.Seed(SeedForTime(t));
    g_seedsOfTheSecond.push_back(SeedForTime(t));
}

void FreshSeedForNextRun() { g_freshNext = true; }

uint32_t RandomState() { return *detail::g_randomState; }

RunRandom::RunRandom() { g_runs.push_back(this); }

RunRandom::~RunRandom() {
    if (entered_) {
        detail::g_randomState = &g_shared;
        detail::g_modernState = nullptr;
    }
    std::erase(g_runs, this);
}

void RunRandom::Enter() {
    entered_ = true;
    detail::g_randomState = &state_;
    detail::g_modernState = modern_ ? modernState_ : nullptr;
}

void RunRandom::Leave() {
    entered_ = false;
    detail::g_randomState = &g_shared;
    detail::g_modernState = nullptr;
}

void RunRandom::Seed(uint16_t s) {
    state_ = s;
    startSeed_ = s;
    seeded_ = true;
    modern_ = false;
    if (entered_) detail::g_modernState = nullptr;
}

void RunRandom::SeedModern(uint64_t seed, int64_t micros, uint32_t index) {
    core::SeedModern(seed, modernState_);
    modern_ = true;
    modernMicros_ = micros;
    modernIndex_ = index;
    // Not seeded in the classic sense: no classic run's seed is taken by it.
    if (entered_) detail::g_modernState = modernState_;
}

}  // namespace core
