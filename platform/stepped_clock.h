#pragma once
// A nanosecond clock that moves only when its owner steps it (or the program
// sleeps on it): the show's logic on a fixed step, for the tools that replay
// the show and for tests. Install it with platform::setClock(&clock.clock).
#include <cstdint>

#include "platform/platform.h"

namespace platform {

struct SteppedClock {
    uint64_t ns = 0;
    Clock clock{[](void* self) { return static_cast<SteppedClock*>(self)->ns; },
                [](void*) { return uint64_t(1000000000); },
                [](void* self, uint32_t ms) { static_cast<SteppedClock*>(self)->ns += uint64_t(ms) * 1000000; }, this};

    SteppedClock() = default;
    SteppedClock(const SteppedClock&) = delete; // the clock points at its owner
    SteppedClock& operator=(const SteppedClock&) = delete;
};

} // namespace platform
