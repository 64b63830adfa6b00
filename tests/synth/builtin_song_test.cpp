// The whole built-in song, rendered once: playable from start to end.
#include <gtest/gtest.h>

#include "synth/levels.h"
#include "synth/song.h"
#include "synth/synth.h"

namespace {

TEST(BuiltInSong, RendersCleanLevelsThroughout)
{
    std::vector<float> samples(2 * synth::kSongFrames);
    synth::renderSong(samples.data());

    const auto blocks = synth::measureBlocks(samples.data(), synth::kSongFrames, 10 * synth::kSampleRate);
    ASSERT_EQ(blocks.size(), 24u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        SCOPED_TRACE(testing::Message() << "block " << i * 10 << "-" << (i + 1) * 10 << " s");
        EXPECT_TRUE(b.finite);
        EXPECT_LT(b.peak, 1.0);
        EXPECT_GT(b.rms, 0.01);                // not silent: above -40 dBFS
        EXPECT_LT(std::abs(b.mean), 0.001);    // no DC offset
    }
}

} // namespace
