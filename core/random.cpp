#include "core/random.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

namespace {
uint32_t g_shared = 1;
}  // namespace

uint32_t* detail::g_randomState = &g_shared;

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
    if (entered_) detail::g_randomState = &g_shared;
    std::erase(g_runs, this);
}

void RunRandom::Enter() {
    entered_ = true;
    detail::g_randomState = &state_;
}

void RunRandom::Leave() {
    entered_ = false;
    detail::g_randomState = &g_shared;
}

void RunRandom::Seed(uint16_t s) {
    state_ = s;
    startSeed_ = s;
    seeded_ = true;
}

}  // namespace core
