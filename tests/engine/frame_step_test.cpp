// The one frame step that the program's loop, the tools and the tests run:
// what each choice of a caller leaves out, and that the rest keeps its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/stepped_clock.h"
#include "scene/scene.h"
#include "scene/video_stream.h"
#include "tavroengine/engine.h"
#include "tavroengine/frame_step.h"
#include "tavroengine/texturizer.h"
#include "tests/support/host_staging.h"

namespace {

using namespace tavro;

using Events = std::vector<std::string>;

// The host reads the staging memory of frame in flight 1 when it is asked to
// wait for that frame's fence and when it draws.
struct RecordingHost : FrameStepHost {
    RecordingHost(Events& events, const std::vector<uint8_t>& staging) : events(events), staging(staging) {}
    void waitForFrameFence() override { events.push_back("fence, staging " + std::to_string(staging[0])); }
    void drawFrame() override { events.push_back("draw, staging " + std::to_string(staging[0])); }
    Events& events;
    const std::vector<uint8_t>& staging;
};

struct RecordingEngine : Engine {
    explicit RecordingEngine(Events& events) : events(events) {}
    void handleInput() override { events.push_back("input"); }
    void update(uint32_t frame) override { events.push_back("update " + std::to_string(frame)); }
    void endFrame() override { events.push_back("end " + std::to_string(currentFrame)); }
    Events& events;
};

// A scene whose video texture has a frame (5s) queued by the frame before,
// and whose one video stream has the next frame (7s) due: the step stages
// the queued one after the fence and queues the due one at its very end.
struct DueVideo {
    DueVideo()
    {
        registry.headless = true;
        scene.texturizer = &registry;
        scene.deviceContext = &context;
        scene.registerTexture(nullptr, 0, 1, 1, 4, 1, true); // 1 x 1 RGBA: 4 bytes a frame
        lorvane::test::stageIntoHostMemory(texture(), 1, staging);
        queueMappedFrame(texture(), queued.data());
        scene.videoFrames = {7, 7, 7, 7};
        VideoStream stream;
        stream.texture = 0;
        stream.fps = 25;
        stream.frames = scene.videoFrames.data();
        stream.totalBytes = scene.videoFrames.size();
        scene.videos.push_back(stream);
    }
    MappedTexture& texture() { return registry.mappedTextures[0]; }
    DeviceContext context;
    Texturizer registry;
    Scene scene;
    std::vector<uint8_t> staging = std::vector<uint8_t>(4, 0);
    std::vector<uint8_t> queued = std::vector<uint8_t>(4, 5);
};

TEST(FrameStep, EachChoiceLeavesOutItsPartAndKeepsTheOrderOfTheRest)
{
    struct Case {
        const char* name;
        bool advance;
        bool draw;
        Events events;
        uint32_t nextFrame;
        bool counted; // the frame counter and the music's start signal
    } cases[] = {
        {"the show's frame",
         true,
         true,
         {"fence, staging 0", "input", "update 1", "draw, staging 5", "after draw", "end 0"},
         0,
         true},
        {"played without a picture (tools between chosen times, logic tests)",
         true,
         false,
         {"input", "update 1", "after draw", "end 1"},
         1,
         false},
        {"drawn as the test posed it (render harness)",
         false,
         true,
         {"fence, staging 0", "draw, staging 5", "after draw", "end 0"},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SteppedClock clock;
        platform::setClock(&clock.clock);
        Events events;
        DueVideo video;
        RecordingHost host(events, video.staging);
        RecordingEngine engine(events);
        engine.scene = &video.scene;
        engine.currentFrame = 1;
        FrameStep step;
        step.advance = c.advance;
        step.draw = c.draw;
        step.afterDraw = [&] { events.push_back("after draw"); };
        runFrameStep(engine, host, step);
        platform::setClock(nullptr);

        EXPECT_EQ(events, c.events);
        EXPECT_EQ(engine.currentFrame, c.nextFrame);
        EXPECT_EQ(engine.frameCounter.load(), c.counted ? 1u : 0u);
        EXPECT_EQ(engine.firstFrameSubmitted.load(), c.counted);
        // The video moves on in every case: its due frame waits for a draw.
        EXPECT_EQ(video.texture().queued, video.scene.videoFrames.data());
        EXPECT_EQ(video.texture().stagedIn, kNotStaged);
    }
}

} // namespace
