#include "tavroengine/frame_step.h"

#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/video_loader.h"
#include "scene/video_stream.h"
#include "tavroengine/engine.h"
#include "tavroengine/texturizer.h"

namespace tavro {

void runFrameStep(Engine& engine, FrameStepHost& host, ShowClock& clock, const FrameStep& step)
{
    if (step.draw) {
        host.waitForFrameFence();
        // The GPU is done with this frame in flight's staging buffers: a
        // video frame queued since its last draw can go into them.
        if (engine.scene && engine.scene->texturizer)
            engine.scene->texturizer->stageMappedFrames(engine.currentFrame);
    }
    if (step.advance) {
        engine.handleInput();
        engine.update(engine.currentFrame, clock.frameTime());
    }
    if (step.draw) {
        host.drawFrame();
        engine.firstFrameSubmitted.store(true, std::memory_order_release);
        engine.frameCounter.fetch_add(1, std::memory_order_relaxed);
    }
    clock.tick(engine.showStart);
    if (step.afterDraw)
        step.afterDraw();
    if (step.draw)
        engine.currentFrame = nextFrameInFlight(engine.currentFrame);
    engine.endFrame();
    if (engine.scene)
        advanceVideoStreams(*engine.scene);
}

void advanceVideoStreams(Scene& scene)
{
    // The video frames are decoded while the show plays, from the end of the
    // first frame on: the first picture does not wait for them, and the
    // video is needed long after they are all there.
    startVideoDecode(scene);
    reportVideoDecode(scene);
    for (VideoStream& stream : scene.videos)
        advanceVideoStream(scene, stream, int64_t(platform::nanoseconds()));
}

} // namespace tavro
