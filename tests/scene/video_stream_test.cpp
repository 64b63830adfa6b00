// Playback steps of a video stream: what is copied when, where the offset
// goes, and that nothing outside the frame block is ever read. The texture is
// a record of a headless registry whose staging buffer is host memory: what
// it shows is what the next drawn frame would stage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/scene.h"
#include "scene/video_stream.h"
#include "tavroengine/texturizer.h"
#include "tests/support/host_staging.h"

namespace {

using namespace tavro;

// 2 x 1 RGBA frames; frame k of the block is filled with the byte k + 1.
constexpr uint64_t kFrame = 8;
constexpr int64_t kMs = 1'000'000;

struct Playback : testing::Test {
    explicit Playback(uint32_t frames = 10)
    {
        registry.headless = true;
        scene.texturizer = &registry;
        scene.deviceContext = &context;
        scene.registerTexture(nullptr, 0, 2, 1, 4, 1, true);
        lorvane::test::stageIntoHostMemory(registry.mappedTextures[0], 0, pixels);
        for (uint32_t k = 0; k < frames; k++)
            scene.videoFrames.insert(scene.videoFrames.end(), kFrame, uint8_t(k + 1));
        stream.texture = 0;
        stream.fps = 25;
        stream.frames = scene.videoFrames.data();
        stream.totalBytes = scene.videoFrames.size();
    }

    // The frame the texture shows (its first byte), 0 when never written.
    // The frame the texture shows once a drawn frame staged what is queued.
    void stage()
    {
        if (!registry.mappedTextures.empty())
            stageMappedFrame(registry.mappedTextures[0], 0);
    }
    int shown()
    {
        stage();
        return pixels[0] == 0 ? -1 : pixels[0] - 1;
    }
    bool whole()
    {
        stage();
        for (uint8_t byte : pixels)
            if (byte != pixels[0])
                return false;
        return true;
    }

    DeviceContext context;
    Texturizer registry;
    Scene scene;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kFrame, 0);
    VideoStream stream;
};

struct StepCase {
    const char* name;
    int32_t fps;
    int64_t next;
    int64_t now;
    uint64_t offsetFrames;
    int shown; // frame copied, -1 none
    bool stepped;
    uint64_t offsetAfter; // in frames
    int64_t nextAfter;
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class Step : public Playback, public testing::WithParamInterface<StepCase> {};

TEST_P(Step, CopiesTheDueFrameAndSchedulesTheNext)
{
    const StepCase& c = GetParam();
    stream.fps = c.fps;
    stream.nextFrameTime = c.next;
    stream.lastFrameTime = 7;
    stream.offset = c.offsetFrames * kFrame;

    EXPECT_EQ(advanceVideoStream(scene, stream, c.now), c.stepped);

    EXPECT_EQ(shown(), c.shown);
    EXPECT_TRUE(whole());
    EXPECT_EQ(stream.offset, c.offsetAfter * kFrame);
    EXPECT_EQ(stream.nextFrameTime, c.nextAfter);
    EXPECT_EQ(stream.lastFrameTime, c.stepped ? c.now : 7);
}

INSTANTIATE_TEST_SUITE_P(Streams, Step,
                         testing::Values(StepCase{"paused", 0, 0, 5000 * kMs, 3, -1, false, 3, 0},
                                         StepCase{"not_yet_due", 25, 100 * kMs, 100 * kMs - 1, 3, -1, false, 3,
                                                  100 * kMs},
                                         StepCase{"due", 25, 100 * kMs, 100 * kMs, 3, 3, true, 4, 140 * kMs},
                                         StepCase{"late", 25, 100 * kMs, 170 * kMs, 3, 3, true, 4, 210 * kMs},
                                         StepCase{"last_frame_wraps", 25, 0, 0, 9, 9, true, 0, 40 * kMs},
                                         // 1000 / 3 in whole milliseconds.
                                         StepCase{"three_per_second", 3, 0, 0, 0, 0, true, 1, 333 * kMs},
                                         // A seek beyond the loop starts it again instead of reading past it.
                                         StepCase{"offset_past_the_loop", 25, 0, 0, 12, 0, true, 1, 40 * kMs}),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(Playback, TheFinaleStreamLoopsOverItsPartOfTheBlockOncePerSecond)
{
    // As the last section makes it: frames and length moved on by 6 of the
    // 10 frames, starting 3 frames into its part, one frame per second.
    VideoStream finale = stream;
    finale.frames = stream.frames + 6 * kFrame;
    finale.totalBytes = stream.totalBytes - 6 * kFrame;
    finale.offset = 3 * kFrame;
    finale.fps = 1;
    finale.nextFrameTime = 0;

    std::vector<int> shownFrames;
    for (int64_t second = 0; second < 6; second++) {
        EXPECT_FALSE(advanceVideoStream(scene, finale, second * 1000 * kMs - 1)) << second;
        EXPECT_TRUE(advanceVideoStream(scene, finale, second * 1000 * kMs)) << second;
        shownFrames.push_back(shown());
    }
    EXPECT_EQ(shownFrames, (std::vector<int>{9, 6, 7, 8, 9, 6}));
}

// Streams that claim more than the block holds step as usual (the show's
// timing) but copy nothing they cannot read whole.
struct OutsideCase {
    const char* name;
    uint64_t framesAt; // in frames from the block's start
    uint64_t totalFrames;
    uint64_t offsetFrames;
    bool copied;
};

void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << c.name;
}

class Outside : public Playback, public testing::WithParamInterface<OutsideCase> {};

TEST_P(Outside, NeverReadsPastTheBlock)
{
    const OutsideCase& c = GetParam();
    stream.frames = stream.frames + c.framesAt * kFrame;
    stream.totalBytes = c.totalFrames * kFrame;
    stream.offset = c.offsetFrames * kFrame;

    EXPECT_TRUE(advanceVideoStream(scene, stream, 0));

    EXPECT_EQ(shown() != -1, c.copied);
    EXPECT_EQ(stream.offset, (c.offsetFrames + 1) % c.totalFrames * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Streams, Outside,
                         testing::Values(OutsideCase{"last_frame_of_the_block", 0, 10, 9, true},
                                         OutsideCase{"loop_longer_than_the_block", 0, 14, 10, false},
                                         OutsideCase{"moved_part_past_the_end", 8, 4, 2, false},
                                         OutsideCase{"moved_part_at_the_end", 8, 2, 1, true}),
                         [](const testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

TEST_F(Playback, StreamsWithoutFramesOrTextureCopyNothing)
{
    // Not decoded: the timing goes on, no pixels.
    VideoStream undecoded = stream;
    undecoded.frames = nullptr;
    EXPECT_TRUE(advanceVideoStream(scene, undecoded, 0));
    EXPECT_EQ(undecoded.offset, kFrame);
    EXPECT_EQ(shown(), -1);

    // Nothing to loop over, or less than one frame.
    for (uint64_t total : {uint64_t(0), kFrame - 1}) {
        VideoStream empty = stream;
        empty.totalBytes = total;
        EXPECT_FALSE(advanceVideoStream(scene, empty, 0)) << total;
        EXPECT_EQ(empty.offset, 0u);
    }

    // Frames somewhere else than the scene's block.
    std::vector<uint8_t> elsewhere(4 * kFrame, 42);
    VideoStream foreign = stream;
    foreign.frames = elsewhere.data();
    foreign.totalBytes = elsewhere.size();
    EXPECT_TRUE(advanceVideoStream(scene, foreign, 0));
    EXPECT_EQ(shown(), -1);

    // A texture the registry does not have (any more).
    VideoStream lost = stream;
    lost.texture = 1;
    EXPECT_FALSE(advanceVideoStream(scene, lost, 0));
    registry.destroy(context);
    EXPECT_FALSE(advanceVideoStream(scene, stream, 0));
    EXPECT_EQ(shown(), -1);
}

// The step only queues a frame: the staging memory, which the GPU may still
// be reading for a frame in flight, changes only when a drawn frame stages
// it, and then holds the latest frame queued.
TEST_F(Playback, ADueFrameIsQueuedAndWrittenOnlyWhenADrawnFrameStagesIt)
{
    const MappedTexture& texture = registry.mappedTextures[0];
    EXPECT_TRUE(advanceVideoStream(scene, stream, 0));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(texture.queued, scene.videoFrames.data());
    EXPECT_EQ(texture.stagedIn, kNotStaged);
    stage();
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(texture.stagedIn, 0u);

    // Two frames due before the next draw: the later one is what it stages.
    EXPECT_TRUE(advanceVideoStream(scene, stream, 40 * kMs));
    EXPECT_EQ(texture.stagedIn, kNotStaged);
    EXPECT_TRUE(advanceVideoStream(scene, stream, 80 * kMs));
    EXPECT_EQ(pixels[0], 1);
    stage();
    EXPECT_EQ(pixels[0], 3);
}

TEST(StreamFrameBytes, ChannelsTimesHeightTimesWidthTimesLayersOfItsTexture)
{
    DeviceContext context;
    Texturizer registry;
    registry.headless = true;
    Scene scene;
    VideoStream stream;
    EXPECT_EQ(streamFrameBytes(scene, stream), 0u); // no registry

    scene.texturizer = &registry;
    scene.deviceContext = &context;
    scene.registerTexture(nullptr, 0, 512, 384, 4, 1, true);
    registry.createTextureLayers(context, {nullptr, nullptr}, {0, 0}, 3, 5, 4, 1, true);
    stream.texture = 0;
    EXPECT_EQ(streamFrameBytes(scene, stream), 786432u);
    stream.texture = 1;
    EXPECT_EQ(streamFrameBytes(scene, stream), 4u * 5u * 3u * 2u);
    stream.texture = 2;
    EXPECT_EQ(streamFrameBytes(scene, stream), 0u);
}

} // namespace
