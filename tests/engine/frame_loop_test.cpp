#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/video_stream.h"
#include "tavroengine/engine.h"
#include "tavroengine/frame_loop.h"
#include "tavroengine/frame_pacing.h"
#include "tavroengine/texturizer.h"
#include "tests/support/fake_frame_loop.h"
#include "tests/support/host_staging.h"

namespace {

using namespace tavro;
using namespace lorvane::test;

// Records what each update saw; stops itself after a number of updates.
struct RecordingEngine : Engine {
    void update(uint32_t frame, const FrameTime& time) override
    {
        Engine::update(frame, time);
        demoTimes.push_back(time.showMs);
        steps.push_back(time.stepMs);
        fpsSeen.push_back(fps);
        frames.push_back(frame);
        submittedSeen.push_back(firstFrameSubmitted.load());
        if (int(demoTimes.size()) == stopAfterUpdates)
            running = false;
    }
    std::vector<float> demoTimes;
    std::vector<float> steps;
    std::vector<int> fpsSeen;
    std::vector<uint32_t> frames;
    std::vector<bool> submittedSeen;
    int stopAfterUpdates = 1 << 30;
};

TEST_F(FrameLoop, DemoTimeStartsAtZeroAndTrailsByOneFrame)
{
    RecordingEngine engine;
    engine.running = true;
    engine.stopAfterUpdates = 4;
    host.frameMs = 12.5;
    runFrameLoop(engine, host);

    EXPECT_EQ(engine.demoTimes, (std::vector<float>{0.0f, 12.5f, 25.0f, 37.5f}));
    EXPECT_EQ(engine.steps, (std::vector<float>{0.0f, 12.5f, 12.5f, 12.5f}));
    EXPECT_EQ(engine.frameTime().showMs, 37.5f); // what the last update was given
    EXPECT_EQ(engine.frames, (std::vector<uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(host.idleWaits, 1);
}

TEST_F(FrameLoop, FpsIsZeroUntilTheFirstFullSecond)
{
    RecordingEngine engine;
    engine.running = true;
    engine.stopAfterUpdates = 150;
    host.frameMs = 10.0;
    runFrameLoop(engine, host);

    // The hundredth frame ends exactly at 1000 ms: the sample is taken there,
    // and the update that follows it is the first to see it.
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(engine.fpsSeen[i], 0) << "update " << i;
    EXPECT_EQ(engine.fpsSeen[100], 100);
    EXPECT_EQ(engine.fpsSeen[149], 100);
    EXPECT_EQ(engine.frameCounter.load(), 50u); // counted since the sample
}

// The music starts on the first submitted frame. A first frame of a second or
// more (pipelines made on a CPU driver) also ends the first FPS window, which
// resets the frame counter at once; the flag must stay set regardless.
TEST_F(FrameLoop, FirstFrameSubmittedStaysSetAfterASlowFirstFrame)
{
    RecordingEngine engine;
    engine.running = true;
    engine.stopAfterUpdates = 3;
    host.frameMs = 1500.0;
    runFrameLoop(engine, host);

    EXPECT_EQ(engine.submittedSeen, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(engine.firstFrameSubmitted.load());
    EXPECT_EQ(engine.frameCounter.load(), 0u); // reset by the FPS figure
}

// The cap keeps frames on a grid of whole periods from the loop's start: a
// sleep that ends late shortens the next one, sub-millisecond rests are
// made up later, and a frame that overran its period starts the grid anew.
TEST_F(FrameLoop, CapSleepsTheRestOfTheFramePeriodInWholeMilliseconds)
{
    struct Case {
        int fpsLimit;
        double frameMs;
        double overshootMs;
        std::vector<uint32_t> sleeps;
        float thirdDemoTime;
    } cases[] = {
        {100, 3.7, 0.0, {6, 6, 6}, 13.4f}, // 10 ms period: 6.3, 6.6, 6.9 ms left
        {100, 3.7, 2.5, {6, 4, 3}, 15.9f}, // each sleep 2.5 ms late: the next is shorter
        {100, 9.5, 0.0, {0, 1, 0}, 19.0f}, // half a millisecond left, twice: one
        {100, 14.0, 0.0, {}, 28.0f},       // the frame took longer than the period
        {0, 3.7, 0.0, {}, 7.4f},           // no cap
    };
    for (const Case& c : cases) {
        FakeClock clock;
        clock.overshootMs = c.overshootMs;
        platform::setClock(&clock.clock);
        FakeHost frames(clock);
        frames.frameMs = c.frameMs;
        RecordingEngine engine;
        engine.running = true;
        engine.stopAfterUpdates = 3;
        engine.fpsLimit = c.fpsLimit;
        runFrameLoop(engine, frames);
        const std::string name = std::to_string(c.fpsLimit) + " fps, " + std::to_string(c.frameMs) + " ms frames, " +
                                 std::to_string(c.overshootMs) + " ms late";
        EXPECT_EQ(clock.sleeps, c.sleeps) << name;
        ASSERT_EQ(engine.demoTimes.size(), 3u) << name;
        EXPECT_NEAR(engine.demoTimes[2], c.thirdDemoTime, 1e-3f) << name;
    }
}

// Paced by the screen: over many frames the period is whole refreshes on
// average, whatever the sleeps' granularity and lateness.
TEST_F(FrameLoop, PacedFramesKeepToWholeRefreshes)
{
    struct Case {
        VkPresentModeKHR mode;
        uint32_t refreshHz;
        int fpsLimit;
        double periodMs; // 0: the loop does not wait
    } cases[] = {
        {VK_PRESENT_MODE_FIFO_KHR, 144, 100, 2000.0 / 144.0},
        {VK_PRESENT_MODE_MAILBOX_KHR, 144, 0, 1000.0 / 144.0},
        {VK_PRESENT_MODE_MAILBOX_KHR, 165, 100, 2000.0 / 165.0},
        {VK_PRESENT_MODE_FIFO_KHR, 60, 100, 0.0},
    };
    for (const Case& c : cases) {
        for (const double overshootMs : {0.0, 0.7}) {
            FakeClock clock;
            clock.overshootMs = overshootMs;
            platform::setClock(&clock.clock);
            FakeHost frames(clock);
            frames.frameMs = 2.3;
            RecordingEngine engine;
            engine.running = true;
            engine.stopAfterUpdates = 201;
            engine.presentMode = c.mode;
            engine.refreshRateHz = c.refreshHz;
            engine.fpsLimit = c.fpsLimit;
            runFrameLoop(engine, frames);
            const double expected = c.periodMs > 0.0 ? c.periodMs : frames.frameMs;
            // 199 periods from the end of the first frame to that of the
            // 200th, within one sleep's granularity.
            EXPECT_NEAR(engine.demoTimes[200] - engine.demoTimes[1], 199.0 * expected, 1.0)
                << c.refreshHz << " Hz, cap " << c.fpsLimit << ", " << overshootMs << " ms late";
        }
    }
}

// The show's time starts with the music: frames before it are shown at 0,
// and from then on the time counts from the music's first frame.
TEST_F(FrameLoop, ShowTimeStartsWhenTheMusicStarts)
{
    struct MusicHost : FakeHost {
        using FakeHost::FakeHost;
        void drawFrame() override
        {
            FakeHost::drawFrame();
            // The music starts 20 ms into the second frame (after the first
            // was submitted, on its own thread).
            if (draws == 2)
                musicAt = platform::nanoseconds() - uint64_t((frameMs - 20.0) * 1e6);
        }
        uint64_t musicAt = 0;
    } music(fake);
    music.frameMs = 500.0; // a CPU driver's first frames
    const uint64_t loopStart = platform::nanoseconds();
    RecordingEngine engine;
    engine.running = true;
    engine.stopAfterUpdates = 4;
    engine.showStart = [&] {
        return music.musicAt ? tavro::ShowStart{tavro::ShowStart::Kind::At, music.musicAt}
                             : tavro::ShowStart{tavro::ShowStart::Kind::Pending, 0};
    };
    runFrameLoop(engine, music);

    EXPECT_EQ(engine.demoTimes, (std::vector<float>{0.0f, 0.0f, 480.0f, 980.0f}));
    // The step is the show's: none while it waited for the music.
    EXPECT_EQ(engine.steps, (std::vector<float>{0.0f, 0.0f, 480.0f, 500.0f}));
    ASSERT_TRUE(engine.showStartDelayMs.has_value());
    EXPECT_NEAR(*engine.showStartDelayMs, double(music.musicAt - loopStart) / 1e6, 1e-6);
    EXPECT_NEAR(*engine.showStartDelayMs, 520.0, 1e-6);
}

// Music that was promised but does not start holds the first picture for at
// most a second after the first frame; then the show plays on without it.
TEST_F(FrameLoop, ShowTimeStartsWithoutMusicThatNeverComes)
{
    RecordingEngine engine;
    engine.running = true;
    engine.stopAfterUpdates = 8;
    host.frameMs = 250.0;
    engine.showStart = [] { return tavro::ShowStart{tavro::ShowStart::Kind::Pending, 0}; };
    runFrameLoop(engine, host);

    // Frames end at 250, 500, ... ms; the wait is over at 1250.
    EXPECT_EQ(engine.demoTimes, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 250.0f, 500.0f}));
    ASSERT_TRUE(engine.showStartDelayMs.has_value());
    EXPECT_NEAR(*engine.showStartDelayMs, 1250.0, 1e-6);
}

TEST(FramePacing, PeriodFromPresentModeRefreshRateAndCap)
{
    constexpr VkPresentModeKHR kFifo = VK_PRESENT_MODE_FIFO_KHR;
    constexpr VkPresentModeKHR kMailbox = VK_PRESENT_MODE_MAILBOX_KHR;
    struct Case {
        VkPresentModeKHR mode;
        uint32_t refreshHz;
        int fpsLimit;
        double periodMs; // 0: no wait
    } cases[] = {
        // FIFO waits for the refresh itself; a cap below a fast screen's rate
        // is whole refreshes.
        {kFifo, 60, 0, 0.0},
        {kFifo, 60, 100, 0.0},
        {kFifo, 120, 0, 0.0},
        {kFifo, 120, 100, 2000.0 / 120.0}, // 60 fps
        {kFifo, 144, 0, 0.0},
        {kFifo, 144, 100, 2000.0 / 144.0}, // 72 fps
        {kFifo, 165, 0, 0.0},
        {kFifo, 165, 100, 2000.0 / 165.0}, // 82.5 fps
        {kFifo, 100, 100, 0.0},            // exactly the cap
        {kFifo, 240, 100, 3000.0 / 240.0}, // 80 fps
        // MAILBOX would draw frames nobody sees: at most one a refresh.
        {kMailbox, 60, 0, 1000.0 / 60.0},
        {kMailbox, 60, 100, 1000.0 / 60.0},
        {kMailbox, 120, 0, 1000.0 / 120.0},
        {kMailbox, 120, 100, 2000.0 / 120.0},
        {kMailbox, 144, 0, 1000.0 / 144.0},
        {kMailbox, 144, 100, 2000.0 / 144.0},
        {kMailbox, 165, 0, 1000.0 / 165.0},
        {kMailbox, 165, 100, 2000.0 / 165.0},
        {VK_PRESENT_MODE_IMMEDIATE_KHR, 144, 0, 1000.0 / 144.0},
        {VK_PRESENT_MODE_FIFO_RELAXED_KHR, 144, 0, 0.0},
        // The screen's rate unknown: the cap as asked.
        {kFifo, 0, 100, 10.0},
        {kMailbox, 0, 100, 10.0},
        {kMailbox, 0, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tavro::framePeriodMs(c.mode, c.refreshHz, c.fpsLimit), c.periodMs)
            << "present mode " << c.mode << ", " << c.refreshHz << " Hz, cap " << c.fpsLimit;
}

TEST_F(FrameLoop, QuitFinishesTheCurrentIterationThenWaitsForTheDevice)
{
    RecordingEngine engine;
    engine.running = true;
    host.quitAtPump = 3;
    runFrameLoop(engine, host);

    EXPECT_FALSE(engine.running);
    EXPECT_EQ(engine.demoTimes.size(), 3u); // the third iteration still updated
    EXPECT_EQ(host.draws, 3);               // ... and drew
    EXPECT_EQ(host.idleWaits, 1);
}

TEST_F(FrameLoop, LoopEndsWhenTheWindowIsGone)
{
    RecordingEngine engine;
    engine.running = true;
    host.windowGoneAfterDraws = 5;
    runFrameLoop(engine, host);

    EXPECT_EQ(host.draws, 5);
    EXPECT_TRUE(engine.running);
}

// The video image is sampled by both frames in flight, and each of them has
// its own staging buffer. On a GPU that runs each frame as late as it may
// (only when its fence is waited for), every drawn frame must still show the
// video frame queued just before it: a staging buffer is written only after
// its frame in flight's fence, and that frame's draw copies it.
TEST_F(FrameLoop, VideoFramesAreStagedOnlyAfterTheirFrameInFlightsFence)
{
    DeviceContext context;
    Texturizer registry;
    registry.headless = true;
    Scene scene;
    scene.texturizer = &registry;
    scene.deviceContext = &context;
    scene.registerTexture(nullptr, 0, 2, 1, 4, 1, true); // 2 x 1 RGBA: 8 bytes a frame
    MappedTexture& texture = registry.mappedTextures[0];
    std::vector<uint8_t> staging[MAX_FRAMES_IN_FLIGHT];
    for (uint32_t f = 0; f < uint32_t(MAX_FRAMES_IN_FLIGHT); f++) {
        staging[f].assign(8, 0);
        stageIntoHostMemory(texture, f, staging[f]);
    }
    for (uint8_t k = 1; k <= 8; k++)
        scene.videoFrames.insert(scene.videoFrames.end(), 8, k); // frame k - 1 is all k
    VideoStream stream;
    stream.texture = 0;
    stream.fps = 25; // a frame every 40 ms: one after every drawn frame
    stream.frames = scene.videoFrames.data();
    stream.totalBytes = scene.videoFrames.size();
    scene.videos.push_back(stream);

    struct LazyGpu : FakeHost {
        using FakeHost::FakeHost;
        // The frame's passes run now, after its copy if it recorded one.
        void waitForFrameFence() override
        {
            const uint32_t f = engine->currentFrame;
            if (!submitted[f])
                return;
            if (copies[f])
                image = (*staging)[f][0];
            shown.push_back(image);
            submitted[f] = copies[f] = false;
        }
        void drawFrame() override
        {
            FakeHost::drawFrame();
            const uint32_t f = engine->currentFrame;
            copies[f] = takeStagedFrame(*texture, f);
            submitted[f] = true;
        }
        Engine* engine = nullptr;
        MappedTexture* texture = nullptr;
        const std::vector<uint8_t> (*staging)[MAX_FRAMES_IN_FLIGHT] = nullptr;
        bool submitted[MAX_FRAMES_IN_FLIGHT] = {};
        bool copies[MAX_FRAMES_IN_FLIGHT] = {};
        uint8_t image = 0;
        std::vector<int> shown;
    } gpu(fake);
    gpu.frameMs = 40.0;
    RecordingEngine engine;
    gpu.engine = &engine;
    gpu.texture = &texture;
    gpu.staging = &staging;
    engine.scene = &scene;
    engine.running = true;
    engine.stopAfterUpdates = 8;
    runFrameLoop(engine, gpu);

    // Drawn frame n shows video frame n (none before the first one was due).
    ASSERT_GE(gpu.shown.size(), 5u);
    for (size_t n = 0; n < gpu.shown.size(); n++)
        EXPECT_EQ(gpu.shown[n], int(n)) << "drawn frame " << n;
}

TEST(VideoStream, PausedStreamIsNeverAdvancedAndDueStreamIsScheduled)
{
    VideoStream paused;
    paused.fps = 0;
    paused.totalBytes = 100;
    EXPECT_FALSE(advanceVideoStream(paused, 1'000'000'000));
    EXPECT_EQ(paused.offset, 0u);

    VideoStream notDue;
    notDue.fps = 25;
    notDue.nextFrameTime = 2'000'000'000;
    EXPECT_FALSE(advanceVideoStream(notDue, 1'999'999'999));
}

} // namespace
