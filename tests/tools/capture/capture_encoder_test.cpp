// The capture's encoding side with frames made here and the real encoder
// (Debian's ffmpeg), read back as a player would: every frame in order with
// its colours, the song's own sound for the span lined up with the picture,
// a capture stopped early still a whole file, and failures reported with the
// encoder's reason instead of a hang or a success.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "synth/song.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/capture/media_files.h"
#include "tools/capture/capture_encoder.h"

namespace {

using namespace capture;
using lorvane::test::TempFolder;
using lorvane::test::decodeFrames;
using lorvane::test::decodeSound;
using lorvane::test::probeStreams;
using lorvane::test::StreamInfo;

constexpr int kWidth = 160, kHeight = 120;
constexpr double kFps = 10.0;

// Colour bars below, and above a grey whose level counts the frames, so a
// decoded frame shows which frame it is and whether its colours survived.
struct Bar {
    uint8_t r, g, b;
};
constexpr Bar kBars[] = {{200, 30, 30}, {30, 180, 40}, {40, 60, 210}, {230, 230, 230}};

uint8_t frameGrey(uint64_t k)
{
    return uint8_t(20 + 9 * k);
}

std::vector<uint8_t> makeFrame(uint64_t k)
{
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            uint8_t* p = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            const Bar bar = y < kHeight / 2 ? Bar{frameGrey(k), frameGrey(k), frameGrey(k)} : kBars[x * 4 / kWidth];
            p[0] = bar.r;
            p[1] = bar.g;
            p[2] = bar.b;
            // The swapchain's alpha is not the picture's: it must not matter.
            p[3] = uint8_t(x);
        }
    return rgba;
}

// Mean of one channel over a block well inside a region, away from the
// edges that chroma subsampling and the encoder blur.
double meanAt(const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1, int channel)
{
    double sum = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            sum += rgb[(size_t(y) * kWidth + size_t(x)) * 3 + size_t(channel)];
    return sum / double((x1 - x0) * (y1 - y0));
}

EncoderSettings settingsFor(const std::string& path)
{
    EncoderSettings settings;
    settings.outputPath = path;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.fps = kFps;
    return settings;
}

const StreamInfo* streamOf(const std::vector<StreamInfo>& streams, const std::string& type)
{
    const StreamInfo* found = nullptr;
    for (const StreamInfo& s : streams)
        if (s.type == type) {
            EXPECT_EQ(found, nullptr) << "more than one " << type << " stream";
            found = &s;
        }
    return found;
}

// 9 to 11 s at 10 frames a second: frames 90 to 109 and the song from 9 s.
TEST(CaptureEncoder, WritesEveryFrameAndTheSongOfItsSpan)
{
    const TempFolder temp("capture");
    const std::string path = temp.path.string() + "/span.mp4";
    const FrameSpan frames = frameSpan(9.0, 11.0, kFps);
    const SampleSpan samples = songSamples(frames, 44100);
    CaptureEncoder encoder(settingsFor(path), synth::builtInSong(), samples);
    std::string error;
    ASSERT_TRUE(encoder.start(error)) << error;
    for (uint64_t k = 0; k < frames.count; k++)
        ASSERT_TRUE(encoder.addFrame(makeFrame(k)));
    ASSERT_EQ(encoder.finish(), "");
    EXPECT_EQ(encoder.framesTaken(), frames.count);

    const std::vector<StreamInfo> streams = probeStreams(path);
    ASSERT_EQ(streams.size(), 2u);
    const StreamInfo* video = streamOf(streams, "video");
    const StreamInfo* audio = streamOf(streams, "audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->pixelFormat, "yuv420p");
    EXPECT_EQ(video->width, kWidth);
    EXPECT_EQ(video->height, kHeight);
    EXPECT_EQ(video->frames, 20);
    EXPECT_NEAR(video->seconds, 2.0, 1e-6);
    EXPECT_EQ(audio->codec, "aac");
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->seconds, 2.0, 1.0 / kFps);

    const std::vector<std::vector<uint8_t>> decoded = decodeFrames(path, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 20u);
    for (uint64_t k = 0; k < decoded.size(); k++) {
        SCOPED_TRACE("frame " + std::to_string(k));
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(meanAt(decoded[k], 20, 10, 140, 50, c), frameGrey(k), 3.0);
        for (int bar = 0; bar < 4; bar++) {
            const int x0 = bar * kWidth / 4 + 8, x1 = (bar + 1) * kWidth / 4 - 8;
            const uint8_t expected[3] = {kBars[bar].r, kBars[bar].g, kBars[bar].b};
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(meanAt(decoded[k], x0, 70, x1, 110, c), expected[c], 6.0)
                    << "bar " << bar << " channel " << c;
        }
    }

    // The sound at the file's start is the song's at 9 s, not at 0 s and not
    // shifted by the encoder's start-up: AAC changes the samples, so it is
    // compared by correlation, over the whole span, since a held bass note
    // matches itself a period later almost as well as in place.
    const std::vector<float> sound = decodeSound(path);
    std::vector<float> song((samples.first + samples.count) * 2);
    synth::renderSong(synth::builtInSong(), song.data(), samples.first + samples.count);
    const std::vector<float> expected(song.begin() + std::ptrdiff_t(samples.first * 2), song.end());
    const lorvane::test::Alignment fit = lorvane::test::align(sound, expected, 80000, 441);
    EXPECT_GT(fit.correlation, 0.8);
    EXPECT_LE(std::abs(fit.lag), 44) << "the sound is off by " << fit.lag << " samples";
    const std::vector<float> fromZero(song.begin(), song.begin() + std::ptrdiff_t(samples.count * 2));
    EXPECT_LT(lorvane::test::align(sound, fromZero, 80000, 0).correlation, 0.5) << "the sound starts at 0 s";
}

// Fewer frames than the span (a capture stopped early): the file still
// closes properly, and its sound ends with its last frame.
TEST(CaptureEncoder, StoppedEarlyTheSoundEndsWithTheLastFrame)
{
    const TempFolder temp("capture");
    const std::string path = temp.path.string() + "/stopped.mp4";
    const FrameSpan frames = frameSpan(0.0, 238.0, kFps);
    CaptureEncoder encoder(settingsFor(path), synth::builtInSong(), songSamples(frames, 44100));
    std::string error;
    ASSERT_TRUE(encoder.start(error)) << error;
    for (uint64_t k = 0; k < 7; k++)
        ASSERT_TRUE(encoder.addFrame(makeFrame(k)));
    ASSERT_EQ(encoder.finish(), "");

    const std::vector<StreamInfo> streams = probeStreams(path);
    const StreamInfo* video = streamOf(streams, "video");
    const StreamInfo* audio = streamOf(streams, "audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->frames, 7);
    EXPECT_NEAR(audio->seconds, 0.7, 1.0 / kFps);
    EXPECT_EQ(decodeFrames(path, kWidth, kHeight).size(), 7u);
}

// Every way the encoder can fail ends with its reason, never a hang: the
// renderer is let go (addFrame false) and finish() says what went wrong.
TEST(CaptureEncoder, FailuresGiveTheEncodersReason)
{
    const TempFolder temp("capture");
    const std::string folder = temp.path.string();
    struct Case {
        const char* name;
        std::string program;
        std::string output;
        const char* reason; // part of the one line said
    } cases[] = {
        {"no encoder", folder + "/no-such-ffmpeg", folder + "/a.mp4", "no-such-ffmpeg not found"},
        {"full disk", "ffmpeg", "/dev/full", "No space left on device"},
        {"missing folder", "ffmpeg", folder + "/missing/a.mp4", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderSettings settings = settingsFor(c.output);
        settings.program = c.program;
        CaptureEncoder encoder(settings, synth::builtInSong(), songSamples(frameSpan(0.0, 3.0, kFps), 44100));
        std::string error;
        if (!encoder.start(error)) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        // Far more frames than the queue holds: a failed encoder must not
        // leave the renderer waiting for room.
        for (uint64_t k = 0; k < 30 && encoder.addFrame(makeFrame(k)); k++) {}
        const std::string reason = encoder.finish();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "more than one line: " << reason;
    }
}

} // namespace
