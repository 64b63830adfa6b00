#include "tavroengine/frame_loop.h"

#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/video_loader.h"
#include "scene/video_stream.h"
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

    do {
        if (host.pumpMessages())
            engine.running = false;

        host.waitForFrameFence();
        engine.handleInput();
        engine.update(engine.currentFrame);
        host.drawFrame();
        engine.firstFrameSubmitted.store(true, std::memory_order_release);
        engine.frameCounter.fetch_add(1, std::memory_order_relaxed);

        const uint64_t now = platform::nanoseconds();
        engine.demoTime = float(now - start) / 1000000.0f;
        const float frameMs = float(now - previous) / 1000000.0f;
        if ((now - fpsWindowStart) / 1000000 >= 1000) {
            engine.fps = int(engine.frameCounter.load(std::memory_order_relaxed));
            engine.frameCounter.store(0, std::memory_order_relaxed);
            fpsWindowStart = now;
        }
        previous = now;

        engine.currentFrame = (engine.currentFrame - 1) & 1;
        engine.endFrame();
        if (engine.scene)
            advanceVideoStreams(*engine.scene, [&] { host.waitForFramesInFlight(); });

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

void advanceVideoStreams(Scene& scene, const std::function<void()>& waitForFramesInFlight)
{
    // The video frames are decoded while the show plays, from the end of the
    // first frame on: the first picture does not wait for them, and the
    // video is needed long after they are all there.
    startVideoDecode(scene);
    reportVideoDecode(scene);
    // One texture and no descriptor changes, at the price of letting the GPU
    // run dry at each video frame (25 per second at most).
    bool waited = false;
    auto waitOnce = [&] {
        if (!waited)
            waitForFramesInFlight();
        waited = true;
    };
    for (VideoStream& stream : scene.videos)
        advanceVideoStream(scene, stream, int64_t(platform::nanoseconds()), waitOnce);
}

} // namespace tavro
