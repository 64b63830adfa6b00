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
    // For tests that stage no video.
    explicit RecordingHost(Events& events) : RecordingHost(events, kNoStaging) {}
    static inline const std::vector<uint8_t> kNoStaging = std::vector<uint8_t>(1, 0);
    void waitForFrameFence() override { events.push_back("fence, staging " + std::to_string(staging[0])); }
    void drawFrame() override { events.push_back("draw, staging " + std::to_string(staging[0])); }
    Events& events;
    const std::vector<uint8_t>& staging;
};

struct RecordingEngine : Engine {
    explicit RecordingEngine(Events& events) : events(events) {}
    void handleInput() override { events.push_back("input"); }
    void update(uint32_t frame, const FrameTime& time) override
    {
        events.push_back("update " + std::to_string(frame));
        times.push_back(time.showMs);
        steps.push_back(time.stepMs);
    }
    void endFrame() override { events.push_back("end " + std::to_string(currentFrame)); }
    Events& events;
    std::vector<float> times;
    std::vector<float> steps;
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
        ShowClock showClock = ShowClock::driven();
        runFrameStep(engine, host, showClock, step);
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

// The show's time enters a frame only through the clock passed to the step:
// each update gets the time read after the draw of the frame before, the
// step is the show time between them, and a frame that does not move the
// show on still reads the clock, so the next one is not left behind.
TEST(FrameStep, UpdateGetsTheTimeTheClockReadAfterTheFrameBefore)
{
    platform::SteppedClock clock;
    clock.ns = 5'000'000'000; // the loop started 5 s into the platform clock
    platform::setClock(&clock.clock);
    Events events;
    RecordingEngine engine(events);
    // Each draw takes 16 ms of platform time; the time between frames is not
    // counted until the next draw's end.
    struct TimedHost : RecordingHost {
        TimedHost(Events& events, platform::SteppedClock& clock) : RecordingHost(events), clock(clock) {}
        void drawFrame() override { clock.ns += 16'000'000; }
        platform::SteppedClock& clock;
    } host(events, clock);
    ShowClock showClock(clock.ns);
    const auto play = [&](bool advance) {
        FrameStep step;
        step.advance = advance;
        runFrameStep(engine, host, showClock, step);
        clock.ns += 4'000'000; // pacing, after the time was read
    };
    play(true);
    play(true);
    play(false); // posed by its caller: no update, the clock still read
    play(true);
    platform::setClock(nullptr);

    EXPECT_EQ(engine.times, (std::vector<float>{0.0f, 16.0f, 56.0f}));
    EXPECT_EQ(engine.steps, (std::vector<float>{0.0f, 16.0f, 20.0f}));
    EXPECT_EQ(showClock.frameTime().showMs, 76.0f); // the frame to come
}

// A driven clock (the tools' stepped show, tests) keeps the time its owner
// set, whatever the platform clock does between.
TEST(FrameStep, DrivenClockGivesTheTimesItsOwnerSets)
{
    platform::SteppedClock clock;
    platform::setClock(&clock.clock);
    Events events;
    RecordingHost host(events);
    RecordingEngine engine(events);
    ShowClock showClock = ShowClock::driven();
    for (const double t : {0.0, 12.5, 25.0}) {
        showClock.moveTo(t);
        clock.ns += 123'456'789;
        FrameStep step;
        step.draw = false;
        runFrameStep(engine, host, showClock, step);
    }
    platform::setClock(nullptr);

    EXPECT_EQ(engine.times, (std::vector<float>{0.0f, 12.5f, 25.0f}));
    EXPECT_EQ(engine.steps, (std::vector<float>{0.0f, 12.5f, 12.5f}));
}

} // namespace
