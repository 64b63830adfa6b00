// The output side of the song buffer: it never plays a frame the renderer has
// not published, and it keeps its place in time when it has to wait.
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/song_buffer.h"
#include "tests/synth/tiny_song.h"

namespace {

// A song of 1000 frames whose written frames hold their own index; frames
// not written yet hold NaN, which must never reach the output.
class SongBufferTest : public testing::Test {
protected:
    static constexpr uint64_t kFrames = 1000;
    std::vector<float> samples = std::vector<float>(2 * kFrames, std::nanf(""));
    audio::SongBuffer song;

    void SetUp() override
    {
        song.samples = samples.data();
        song.frames = kFrames;
    }

    void write(uint64_t upTo)
    {
        for (uint64_t k = song.framesWritten.load(); k < upTo; ++k) {
            samples[2 * k] = float(k);
            samples[2 * k + 1] = -float(k);
        }
        song.framesWritten.store(upTo, std::memory_order_release);
    }

    std::vector<float> pull(uint32_t frames)
    {
        std::vector<float> out(2 * frames, 99.0f);
        audio::fillFromSong(song, out.data(), frames);
        return out;
    }
};

TEST_F(SongBufferTest, PlaysWrittenFramesInOrder)
{
    write(300);
    const auto first = pull(100);
    const auto second = pull(100);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(first[199], -99.0f);
    EXPECT_EQ(second[0], 100.0f);
    EXPECT_EQ(second[1], -100.0f);
    EXPECT_EQ(song.playPosition.load(), 200u);
    EXPECT_EQ(song.underrunFrames.load(), 0u);
}

TEST_F(SongBufferTest, UnwrittenFramesPlayAsCountedSilenceAndAreSkipped)
{
    write(50);
    const auto out = pull(80);
    EXPECT_EQ(out[2 * 49], 49.0f);
    for (size_t i = 2 * 50; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i; // not NaN: the unwritten frames stayed unread
    EXPECT_EQ(song.underrunFrames.load(), 30u);
    EXPECT_EQ(song.playPosition.load(), 80u);

    // Once written, playback goes on from where time has got to.
    write(200);
    const auto next = pull(10);
    EXPECT_EQ(next[0], 80.0f);
    EXPECT_EQ(song.underrunFrames.load(), 30u);
}

TEST_F(SongBufferTest, SilenceAfterTheEndIsNotAnUnderrun)
{
    write(kFrames);
    pull(990);
    const auto last = pull(20);
    EXPECT_EQ(last[2 * 9], 999.0f);
    for (size_t i = 2 * 10; i < last.size(); ++i)
        ASSERT_EQ(last[i], 0.0f);
    EXPECT_EQ(song.playPosition.load(), kFrames);
    EXPECT_EQ(song.underrunFrames.load(), 0u);
    EXPECT_EQ(song.callsAfterEnd.load(), 0u);

    pull(20);
    pull(20);
    EXPECT_EQ(song.playPosition.load(), kFrames);
    EXPECT_EQ(song.callsAfterEnd.load(), 2u);
}

// One held saw note: music for the renderer's tests.
lorvane::test::TinySong sawNote()
{
    using namespace lorvane::test;
    constexpr std::array<Instrument, 1> voices = {
        Instrument{envelope({.attack = 0, .decay = 80, .sustain = 64, .release = 64, .gain = 128}),
                   oscillator({.wave = Wave::Saw, .gain = 64}), multiply(), pan(40), masterOut(128)}};
    return tinySong(voices, {kNoteA3});
}

// The renderer asks for a stop before every chunk: told to stop before its
// third chunk, it has published exactly two, rendered as the song renders them,
// and has not touched the rest of the buffer.
TEST(SongRenderer, StopsBeforeTheNextChunkWhenAsked)
{
    using namespace lorvane::test;
    const TinySong tiny = sawNote();
    const Song music = tiny.song();
    constexpr uint64_t kFrames = 5 * audio::kRenderChunkFrames + 100;
    std::vector<float> expected(2 * kFrames);
    renderSong(music, expected.data(), kFrames);

    struct Case {
        int chunksBeforeStop;
        uint64_t written;
    } cases[] = {{0, 0}, {2, 2 * audio::kRenderChunkFrames}, {1000, kFrames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunksBeforeStop);
        std::vector<float> samples(2 * kFrames, std::nanf(""));
        audio::SongBuffer buffer;
        buffer.samples = samples.data();
        buffer.frames = kFrames;
        auto synth = std::make_unique<Synth>();
        int asked = 0;
        audio::renderIntoBuffer(buffer, *synth, music, [&] { return asked++ == c.chunksBeforeStop; });
        EXPECT_EQ(buffer.framesWritten.load(), c.written);
        EXPECT_EQ(std::memcmp(samples.data(), expected.data(), 2 * c.written * sizeof(float)), 0);
        for (uint64_t i = 2 * c.written; i < samples.size(); ++i)
            ASSERT_TRUE(std::isnan(samples[i])) << "sample " << i << " written after the stop";
    }
}

// While the show starts, the renderer writes its head start and then waits
// for the first frame, pausing between looks; a stop ends the wait. Whenever
// it goes on, the bits are the song's. Catches a renderer that takes the
// second core from the start-up, one that never comes back after the first
// frame, and a wait that a stop cannot end.
TEST(SongRenderer, WritesAHeadStartThenWaitsForTheFirstFrame)
{
    using namespace lorvane::test;
    const TinySong tiny = sawNote();
    const Song music = tiny.song();
    constexpr uint64_t kFrames = audio::kHeadStartFrames + 3 * audio::kRenderChunkFrames + 100;
    std::vector<float> expected(2 * kFrames);
    renderSong(music, expected.data(), kFrames);

    struct Case {
        const char* what;
        bool firstFrameBeforeStart;
        int pausesUntilFirstFrame; // then the first frame is submitted
        int pausesUntilStop;       // or a stop is asked
        int pauses;
        uint64_t written;
    } cases[] = {
        {"first frame already submitted", true, -1, -1, 0, kFrames},
        {"first frame after three pauses", false, 3, -1, 3, kFrames},
        {"stop while waiting", false, -1, 2, 2, audio::kHeadStartFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> samples(2 * kFrames, std::nanf(""));
        audio::SongBuffer buffer;
        buffer.samples = samples.data();
        buffer.frames = kFrames;
        std::atomic<bool> firstFrame{c.firstFrameBeforeStart};
        bool stop = false;
        int pauses = 0;
        std::vector<uint64_t> writtenAtPause;
        auto pause = [&] {
            writtenAtPause.push_back(buffer.framesWritten.load());
            ++pauses;
            if (pauses == c.pausesUntilFirstFrame)
                firstFrame.store(true);
            if (pauses == c.pausesUntilStop)
                stop = true;
        };
        auto synth = std::make_unique<Synth>();
        audio::renderIntoBuffer(buffer, *synth, music, [&] {
            return audio::holdForFirstFrame(
                buffer, firstFrame, [&] { return stop; }, pause);
        });
        EXPECT_EQ(pauses, c.pauses);
        for (uint64_t written : writtenAtPause)
            EXPECT_EQ(written, audio::kHeadStartFrames) << "the renderer waits right after its head start";
        EXPECT_EQ(buffer.framesWritten.load(), c.written);
        EXPECT_EQ(std::memcmp(samples.data(), expected.data(), 2 * c.written * sizeof(float)), 0);
    }
}

} // namespace
