// The DirectSound buffer that holds the whole song, and how the output keeps
// it filled ahead of the play cursor.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/win32/sound_buffer_layout.h"

namespace {

TEST(SoundBufferLayout, HoldsTheWholeSongAsStereoFloat)
{
    // The show's song: 240 s at 44.1 kHz.
    const platform::SoundBufferLayout layout = platform::soundBufferLayout(44100, 10'584'000);
    EXPECT_EQ(layout.bufferBytes, 84'672'000u);
    EXPECT_EQ(layout.flags, 0x00098000u);
    EXPECT_EQ(layout.formatTag, 3);
    EXPECT_EQ(layout.channels, 2);
    EXPECT_EQ(layout.samplesPerSecond, 44100u);
    EXPECT_EQ(layout.averageBytesPerSecond, 352'800u);
    EXPECT_EQ(layout.blockAlign, 8);
    EXPECT_EQ(layout.bitsPerSample, 32);
}

TEST(SoundBufferLayout, RefusesStreamsNoBufferCanHold)
{
    // DirectSound's largest buffer holds 0x0FFFFFFF bytes: 33,554,431 whole frames.
    EXPECT_EQ(platform::soundBufferLayout(44100, 33'554'431).bufferBytes, 33'554'431u * 8);
    EXPECT_EQ(platform::soundBufferLayout(44100, 33'554'432).bufferBytes, 0u);
    EXPECT_EQ(platform::soundBufferLayout(44100, UINT64_MAX / 4).bufferBytes, 0u);
    EXPECT_EQ(platform::soundBufferLayout(44100, 0).bufferBytes, 0u);
}

struct FeedCase {
    const char* what;
    uint32_t playCursorBytes;
    uint64_t bufferFrames;
    uint64_t leadFrames;
    uint64_t target;
};

void PrintTo(const FeedCase& c, std::ostream* out)
{
    *out << c.what;
}

class FeedTarget : public testing::TestWithParam<FeedCase> {};

TEST_P(FeedTarget, StaysTheLeadAheadOfTheCursorUpToTheEnd)
{
    const FeedCase& c = GetParam();
    EXPECT_EQ(platform::feedTarget(c.playCursorBytes, c.bufferFrames, c.leadFrames), c.target) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cursors, FeedTarget,
                         testing::Values(FeedCase{"before playing", 0, 10'584'000, 11025, 11025},
                                         FeedCase{"cursor at frame 1000", 8000, 10'584'000, 11025, 12025},
                                         // A cursor inside a frame counts from that frame's start.
                                         FeedCase{"cursor inside frame 1000", 8005, 10'584'000, 11025, 12025},
                                         FeedCase{"near the end", 8 * 10'580'000u, 10'584'000, 11025, 10'584'000},
                                         FeedCase{"song shorter than the lead", 0, 5000, 11025, 5000}));

} // namespace
