// The whole built-in song: playable from start to end, and pinned to the bit
// so that a change meant only to make rendering faster cannot alter a sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "synth/levels.h"
#include "synth/song.h"
#include "synth/synth.h"
#include "tests/synth/sample_hash.h"

namespace {

// The song as the audio thread renders it: one synthesizer, consecutive
// chunks of `chunkSizes` frames, cycling through the list.
std::vector<float> renderInChunks(std::initializer_list<uint64_t> chunkSizes)
{
    std::vector<float> samples(2 * synth::kSongFrames);
    auto synthesizer = std::make_unique<synth::Synth>();
    synth::resetSynth(*synthesizer);
    uint64_t done = 0;
    for (auto size = chunkSizes.begin(); done < synth::kSongFrames;) {
        const uint64_t count = std::min(*size, synth::kSongFrames - done);
        synth::renderFrames(*synthesizer, synth::builtInSong(), samples.data() + 2 * done, count);
        done += count;
        if (++size == chunkSizes.end())
            size = chunkSizes.begin();
    }
    return samples;
}

// Rendered once for every test of the suite: the song takes seconds.
class BuiltInSong : public testing::Test {
protected:
    static void SetUpTestSuite() { samples = new std::vector<float>(renderInChunks({4096})); }
    static void TearDownTestSuite() { delete samples; }
    static std::vector<float>* samples;
};
std::vector<float>* BuiltInSong::samples = nullptr;

TEST_F(BuiltInSong, RendersCleanLevelsThroughout)
{
    const auto blocks = synth::measureBlocks(samples->data(), synth::kSongFrames, 10 * synth::kSampleRate);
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

// The fingerprint of all 10,584,000 frames as the song sounded when it was
// pinned. Only a deliberate change of the song or of the sound may update it.
TEST_F(BuiltInSong, MatchesThePinnedOutputBitForBit)
{
    EXPECT_EQ(synth_test::sampleHash(*samples), 0xf67c9a27e2c1260bull);
}

// Chunk boundaries fall anywhere: inside a row, on one, past a delay time.
// The audio thread's chunking must not be audible in a single bit.
TEST_F(BuiltInSong, MixedChunkSizesGiveTheSameBytes)
{
    const std::vector<float> mixed = renderInChunks({1, 777, 4096, 6615, 13230});
    ASSERT_EQ(mixed.size(), samples->size());
    const auto firstDifference = std::mismatch(mixed.begin(), mixed.end(), samples->begin());
    EXPECT_TRUE(firstDifference.first == mixed.end())
        << "first differing sample at frame " << (firstDifference.first - mixed.begin()) / 2;
}

} // namespace
