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

namespace {

using namespace tavro;

using Events = std::vector<std::string>;

struct RecordingHost : FrameStepHost {
    explicit RecordingHost(Events& events) : events(events) {}
    void waitForFrameFence() override { events.push_back("fence"); }
    void drawFrame() override { events.push_back("draw"); }
    void waitForFramesInFlight() override { events.push_back("wait for frames in flight"); }
    Events& events;
};

struct RecordingEngine : Engine {
    explicit RecordingEngine(Events& events) : events(events) {}
    void handleInput() override { events.push_back("input"); }
    void update(uint32_t frame) override { events.push_back("update " + std::to_string(frame)); }
    void endFrame() override { events.push_back("end " + std::to_string(currentFrame)); }
    Events& events;
};

// A scene whose one video stream has a frame due: the step copies it at its
// very end, after waiting for the frames in flight.
struct DueVideo {
    DueVideo()
    {
        registry.headless = true;
        scene.texturizer = &registry;
        scene.deviceContext = &context;
        scene.registerTexture(nullptr, 0, 1, 1, 4, 1, true); // 1 x 1 RGBA: 4 bytes a frame
        registry.mappedTextures[0].mapped = pixels.data();
        scene.videoFrames = {7, 7, 7, 7};
        VideoStream stream;
        stream.texture = 0;
        stream.fps = 25;
        stream.frames = scene.videoFrames.data();
        stream.totalBytes = scene.videoFrames.size();
        scene.videos.push_back(stream);
    }
    DeviceContext context;
    Texturizer registry;
    Scene scene;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(4, 0);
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
         {"fence", "input", "update 1", "draw", "after draw", "end 0", "wait for frames in flight"},
         0,
         true},
        {"played without a picture (tools between chosen times, logic tests)",
         true,
         false,
         {"input", "update 1", "after draw", "end 1", "wait for frames in flight"},
         1,
         false},
        {"drawn as the test posed it (render harness)",
         false,
         true,
         {"fence", "draw", "after draw", "end 0", "wait for frames in flight"},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SteppedClock clock;
        platform::setClock(&clock.clock);
        Events events;
        DueVideo video;
        RecordingHost host(events);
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
        EXPECT_EQ(video.pixels[0], 7); // the video moves on in every case
    }
}

} // namespace
