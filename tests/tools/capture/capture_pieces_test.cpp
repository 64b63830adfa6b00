// The capture's pieces without an encoder or a renderer: which frames and
// samples a span holds, the song's samples for a span, the bounded hand-over
// between renderer and encoder, and the progress lines.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "synth/song.h"
#include "tools/capture/capture_span.h"
#include "tools/capture/frame_queue.h"
#include "tools/capture/progress_report.h"

namespace {

using namespace capture;

TEST(CaptureSpan, FramesAndTheirSamples)
{
    struct Case {
        double from, to, fps;
        uint64_t firstFrame, frames;
        uint64_t firstSample, samples;
    } cases[] = {
        // 9-11 s at 10 fps: frames 90..109, the song from 9 s for 2 s.
        {9.0, 11.0, 10.0, 90, 20, 396900, 88200},
        // The whole show at the default rate.
        {0.0, 238.0, 60.0, 0, 14280, 0, 10495800},
        // Frames that fall between samples: 735 samples a frame at 60 fps,
        // 1471.47 at 29.97, where each end is rounded on its own so that
        // consecutive spans neither overlap nor leave a gap.
        {1.0, 2.0, 60.0, 60, 60, 44100, 44100},
        {1.0, 2.0, 29.97, 30, 30, 44144, 44144},
        // Nothing to capture.
        {5.0, 5.0, 60.0, 300, 0, 220500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " at " + std::to_string(c.fps));
        const FrameSpan frames = frameSpan(c.from, c.to, c.fps);
        EXPECT_EQ(frames.first, c.firstFrame);
        EXPECT_EQ(frames.count, c.frames);
        const SampleSpan samples = songSamples(frames, 44100);
        EXPECT_EQ(samples.first, c.firstSample);
        EXPECT_EQ(samples.count, c.samples);
        // Frame k's sample plays at frame k's time, to within one sample.
        for (uint64_t k = frames.first; k < frames.first + frames.count; k += 7)
            EXPECT_NEAR(double(sampleAtFrame(k, c.fps, 44100)), frames.frameMs(k) * 44.1, 0.5);
    }
}

// The samples a span hands out are the song's own at those positions, bit
// for bit, whatever blocks they are read in: a capture's sound is the show's.
TEST(CaptureSpan, SongStreamGivesTheSongsOwnSamples)
{
    const synth::Song& song = synth::builtInSong();
    const SampleSpan span{100003, 30011};
    std::vector<float> whole((span.first + span.count) * 2);
    synth::renderSong(song, whole.data(), span.first + span.count);

    SongStream stream(song, span);
    std::vector<float> streamed;
    std::vector<float> block(777 * 2);
    while (const uint64_t frames = stream.read(block.data(), 777))
        streamed.insert(streamed.end(), block.begin(), block.begin() + std::ptrdiff_t(frames * 2));
    ASSERT_EQ(streamed.size(), span.count * 2);
    EXPECT_EQ(stream.remaining(), 0u);
    const std::vector<float> expected(whole.begin() + std::ptrdiff_t(span.first * 2), whole.end());
    EXPECT_TRUE(streamed == expected) << "the span's samples differ from the song's";
}

TEST(FrameQueue, HandsOverInOrderWithinItsBound)
{
    FrameQueue<int> queue(2);
    std::vector<int> taken;
    std::thread taker([&] {
        while (std::optional<int> item = queue.pop())
            taken.push_back(*item);
    });
    for (int i = 0; i < 50; i++)
        ASSERT_TRUE(queue.push(i));
    queue.close();
    taker.join();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; i++)
        expected[size_t(i)] = i;
    EXPECT_EQ(taken, expected);
}

// A full queue holds the giver until there is room; the taker giving up
// lets it go with its item refused, so a failed encoder cannot hang the
// renderer.
TEST(FrameQueue, AbandonLetsAWaitingGiverGo)
{
    FrameQueue<int> queue(1);
    ASSERT_TRUE(queue.push(1));
    std::optional<bool> secondTaken;
    std::thread giver([&] { secondTaken = queue.push(2); });
    queue.abandon();
    giver.join();
    EXPECT_EQ(secondTaken, false);
    EXPECT_EQ(queue.pop(), std::nullopt) << "an abandoned queue still handed out an item";
}

TEST(FrameQueue, ClosingHandsOutWhatIsQueuedFirst)
{
    FrameQueue<int> queue(3);
    queue.push(7);
    queue.push(8);
    queue.close();
    EXPECT_FALSE(queue.push(9));
    EXPECT_EQ(queue.pop(), 7);
    EXPECT_EQ(queue.pop(), 8);
    EXPECT_EQ(queue.pop(), std::nullopt);
}

TEST(ProgressReport, LineSaysFramesRateAndTimeLeft)
{
    struct Case {
        uint64_t done, total;
        double elapsed;
        const char* expected;
    } cases[] = {
        {0, 600, 0.0, "frame 0 of 600 (0%)"},
        {120, 600, 50.0, "frame 120 of 600 (20%), 2.40 frames/s, 3 min 20 s left"},
        {1, 14280, 2.0, "frame 1 of 14280 (0%), 0.50 frames/s, 7 h 55 min left"},
        {599, 600, 299.5, "frame 599 of 600 (99%), 2.00 frames/s, 1 s left"},
        {600, 600, 300.0, "frame 600 of 600 (100%), 2.00 frames/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressReport::line(c.done, c.total, c.elapsed), c.expected);
}

std::string reported(bool terminal, uint64_t total, const std::vector<std::pair<uint64_t, double>>& frames)
{
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ProgressReport report(out, terminal, total, 10.0);
    for (const auto& [done, now] : frames)
        report.frameDone(done, now);
    report.finish();
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// Elsewhere than on a terminal, a plain line each time another 5 % are done
// and one for the end; the first frame is said at once so a long capture is
// seen to have started.
TEST(ProgressReport, PlainLinesEveryFewPercent)
{
    std::vector<std::pair<uint64_t, double>> frames;
    for (uint64_t done = 1; done <= 40; done++)
        frames.push_back({done, 10.0 + double(done)});
    const std::string text = reported(false, 40, frames);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 21u) << text;
    EXPECT_EQ(lines[0], "frame 1 of 40 (2%), 1.00 frames/s, 39 s left");
    EXPECT_EQ(lines[1], "frame 2 of 40 (5%), 1.00 frames/s, 38 s left");
    EXPECT_EQ(lines[20], "frame 40 of 40 (100%), 1.00 frames/s");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// On a terminal one line rewritten in place, at most four times a second on
// the caller's clock, with the end always shown and the line closed after.
TEST(ProgressReport, OneUpdatingLineOnATerminal)
{
    const std::string text = reported(true, 100, {{1, 10.5}, {2, 10.6}, {3, 10.8}, {4, 10.9}, {100, 11.0}});
    EXPECT_EQ(text, "\rframe 1 of 100 (1%), 2.00 frames/s, 50 s left\033[K"
                    "\rframe 3 of 100 (3%), 3.75 frames/s, 26 s left\033[K"
                    "\rframe 100 of 100 (100%), 100.00 frames/s\033[K\n");
}

} // namespace
