#pragma once
// The frame loop without a window, a device or a real clock: a performance
// counter that moves only when told, and a host whose frames take a set time.
// The fixture installs the clock for the loop's time keeping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "tavroengine/frame_loop.h"

namespace lorvane::test {

// A performance counter at 10 MHz that only moves when the test says so.
// Its sleeps take overshootMs longer than asked, as a real sleep may.
struct FakeClock {
    static constexpr uint64_t kFrequency = 10000000;
    uint64_t ticks = 123456789; // an arbitrary start: nothing may assume 0
    double overshootMs = 0.0;
    std::vector<uint32_t> sleeps;

    void advanceMs(double ms) { ticks += uint64_t(ms * kFrequency / 1000.0 + 0.5); }

    platform::Clock clock{[](void* self) { return static_cast<FakeClock*>(self)->ticks; },
                          [](void*) { return kFrequency; },
                          [](void* self, uint32_t ms) {
                              auto* fake = static_cast<FakeClock*>(self);
                              fake->sleeps.push_back(ms);
                              fake->advanceMs(ms + fake->overshootMs);
                          },
                          this};
};

// Stands in for the window and the device: each drawn frame takes frameMs of
// clock time; quit can be posted before a given iteration.
struct FakeHost : tavro::FrameLoopHost {
    explicit FakeHost(FakeClock& clock) : clock(clock) {}

    bool pumpMessages() override { return ++pumps == quitAtPump; }
    bool windowExists() override { return draws < windowGoneAfterDraws; }
    void waitForFrameFence() override {}
    void drawFrame() override
    {
        draws++;
        clock.advanceMs(frameMs);
    }
    void waitIdle() override { idleWaits++; }

    FakeClock& clock;
    double frameMs = 10.0;
    int pumps = 0;
    int quitAtPump = -1;
    int draws = 0;
    int windowGoneAfterDraws = 1 << 30;
    int idleWaits = 0;
};

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&fake.clock); }
    void TearDown() override { platform::setClock(nullptr); }

    FakeClock fake;
    FakeHost host{fake};
};

} // namespace lorvane::test
