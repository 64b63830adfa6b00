#include "tavroengine/frame_loop.h"

#include "platform/platform.h"
#include "tavroengine/engine.h"
#include "tavroengine/frame_pacing.h"
#include "tavroengine/show_clock.h"

namespace tavro {

void runFrameLoop(Engine& engine, FrameLoopHost& host)
{
    const uint64_t start = platform::nanoseconds();
    ShowClock showClock(start);
    uint64_t fpsWindowStart = start;
    // When the current frame's period began: frames are paced on a grid of
    // whole periods, so a sleep that ends late or early does not shift the
    // frames after it.
    uint64_t frameStart = start;
    // The FPS sample is taken where the show's time is, between the draw and
    // the end of the frame.
    FrameStep step;
    step.afterDraw = [&] {
        const uint64_t now = platform::nanoseconds();
        engine.showStartDelayMs = showClock.startDelayMs();
        if ((now - fpsWindowStart) / 1000000 >= 1000) {
            engine.fps = int(engine.frameCounter.load(std::memory_order_relaxed));
            engine.frameCounter.store(0, std::memory_order_relaxed);
            fpsWindowStart = now;
        }
    };

    do {
        if (host.pumpMessages())
            engine.running = false;

        runFrameStep(engine, host, showClock, step);

        const double periodMs = framePeriodMs(engine.presentMode, engine.refreshRateHz, engine.fpsLimit);
        const uint64_t now = platform::nanoseconds();
        if (periodMs > 0.0) {
            const uint64_t due = frameStart + uint64_t(periodMs * 1e6);
            if (due > now) {
                platform::sleepMilliseconds(uint32_t((due - now) / 1000000));
                frameStart = due;
            } else {
                // Late: the next period begins now, no frames are rushed to
                // catch up.
                frameStart = now;
            }
        } else {
            frameStart = now;
        }
    } while (engine.running && host.windowExists());

    host.waitIdle();
}

} // namespace tavro
