#include "tavroengine/frame_loop.h"

#include "platform/platform.h"
#include "tavroengine/engine.h"

namespace tavro {

void runFrameLoop(Engine& engine, FrameLoopHost& host)
{
    const uint64_t start = platform::nanoseconds();
    uint64_t previous = start;
    uint64_t fpsWindowStart = start;
    // The cap's period is fixed the first time a cap is set: the timeline only
    // ever switches between no cap and 100 fps.
    float periodMs = 0.0f;
    bool periodKnown = false;
    float frameMs = 0.0f;
    // The show's time and the FPS sample are taken between the draw and the
    // end of the frame: the time counts the draw, not the video copy.
    FrameStep step;
    step.afterDraw = [&] {
        const uint64_t now = platform::nanoseconds();
        engine.demoTime = float(now - start) / 1000000.0f;
        frameMs = float(now - previous) / 1000000.0f;
        if ((now - fpsWindowStart) / 1000000 >= 1000) {
            engine.fps = int(engine.frameCounter.load(std::memory_order_relaxed));
            engine.frameCounter.store(0, std::memory_order_relaxed);
            fpsWindowStart = now;
        }
        previous = now;
    };

    do {
        if (host.pumpMessages())
            engine.running = false;

        runFrameStep(engine, host, step);

        if (engine.fpsLimit != 0) {
            if (!periodKnown) {
                periodMs = 1000.0f / float(engine.fpsLimit);
                periodKnown = true;
            }
            if (periodMs > frameMs) {
                platform::sleepMilliseconds(uint32_t(periodMs - frameMs));
                previous = platform::nanoseconds();
            }
        }
    } while (engine.running && host.windowExists());

    host.waitIdle();
}

} // namespace tavro
