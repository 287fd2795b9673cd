#pragma once
#include "core/random.h"

namespace testutil {

// The spinner's random draw as its description gives it, for tests to derive outcomes
// from the seed: a tick uniform over the turn (values at or above the limit drawn again),
// and the sector of that tick.
struct SpinDraw {
    int sectors, tickCount, divisor, limit;
    explicit SpinDraw(int n)
        : sectors(n), tickCount((60 / n) * n), divisor(32767 / tickCount), limit(divisor * tickCount) {}
    int NextTarget() const {
        int r;
        do r = core::NextRandom();
        while (r >= limit);
        return r / divisor;
    }
    int NextSector() const { return NextTarget() / (tickCount / sectors); }
};

}  // namespace testutil
