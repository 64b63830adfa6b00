// The whole built-in song, rendered once: playable from start to end, pinned
// to the bit so that a change meant only to make rendering faster cannot
// alter a sample, and following the show it plays under. The show's section
// times are fixed, so the song is measured against them like the song tool
// does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "synth/levels.h"
#include "synth/song.h"
#include "synth/synth.h"
#include "tests/synth/sample_hash.h"
#include "tools/song/song_analysis.h"
#include "tools/song/song_notes.h"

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

// Rendered and analysed once for every test of the suite: the song takes
// seconds.
class BuiltInSong : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        samples = std::make_unique<std::vector<float>>(renderInChunks({4096}));
        analysis = std::make_unique<song_tool::SongAnalysis>(samples->data(), synth::kSongFrames, synth::kSampleRate);
        const size_t breakdownKicks =
            song_tool::notesStarted(synth::builtInSong(), synth::kKickTrack, song_tool::kBreakdown);
        report = std::make_unique<song_tool::SectionReport>(song_tool::buildSectionReport(*analysis, breakdownKicks));
    }
    static void TearDownTestSuite()
    {
        report.reset();
        analysis.reset();
        samples.reset();
    }

    static std::unique_ptr<std::vector<float>> samples;
    static std::unique_ptr<song_tool::SongAnalysis> analysis;
    static std::unique_ptr<song_tool::SectionReport> report;
};

std::unique_ptr<std::vector<float>> BuiltInSong::samples;
std::unique_ptr<song_tool::SongAnalysis> BuiltInSong::analysis;
std::unique_ptr<song_tool::SectionReport> BuiltInSong::report;

TEST_F(BuiltInSong, RendersCleanLevelsThroughout)
{
    const auto blocks = synth::measureBlocks(samples->data(), synth::kSongFrames, 10 * synth::kSampleRate);
    ASSERT_EQ(blocks.size(), 24u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        SCOPED_TRACE(testing::Message() << "block " << i * 10 << "-" << (i + 1) * 10 << " s");
        EXPECT_TRUE(b.finite);
        EXPECT_LT(b.peak, 1.0);
        EXPECT_GT(b.rms, 0.01);             // not silent: above -40 dBFS
        EXPECT_LT(std::abs(b.mean), 0.001); // no DC offset
    }
}

// Every change of picture is heard at once: an onset among the song's
// strongest within 0.1 s (a row is 0.15 s, so the hit must be on the row
// nearest the change) and a different texture over the 4.8 s after it.
TEST_F(BuiltInSong, EverySectionChangeIsAHitAndANewTexture)
{
    struct Change {
        double time;
        const char* heard;
    };
    const Change changes[] = {
        {10, "out of the fog: kick, crash, the pad again, long bass, ticking hats"},
        {24, "the glowing quad: a hit on the last sixteenth, then the arpeggio"},
        {34, "coloured lamps: the beat enters"},
        {44, "white lights: the melody and sixteenth hats"},
        {54, "sunset: the drums stop on the hit"},
        {64, "daylight: the full groove"},
        {79, "the sun from below: arpeggio, octave bass, sixteenth hats"},
        {89, "the breakdown: after a stop, a crash without a kick"},
        {109, "a snare run into the second progression"},
        {119, "the video: arpeggio and sixteenth hats"},
        {139, "the build: kick and hats out, the snare rolls"},
        {149, "the finale after a silent bar, a tone higher"},
        {209, "the credits: the drums leave"},
    };
    ASSERT_EQ(report->boundaries.size(), std::size(changes));
    for (size_t i = 0; i < std::size(changes); ++i) {
        const Change& change = changes[i];
        const song_tool::BoundaryReport& b = report->boundaries[i];
        SCOPED_TRACE(testing::Message() << change.time << " s, " << change.heard);
        EXPECT_EQ(b.time, change.time);
        if (b.hasOnset)
            EXPECT_GE(b.onset.strength, report->strongOnset)
                << "onset at " << b.onset.time - b.time << " s is not among the strongest 10 %";
        else
            ADD_FAILURE() << "no onset within " << song_tool::kOnsetRadius << " s";
        EXPECT_TRUE(song_tool::textureChanges(b))
            << "RMS " << b.rmsChangeDb << " dB, centroid " << 100 * b.centroidChange << " %, onsets "
            << 100 * b.densityChange << " %";
    }
}

// The body of the show (24-89 and 109-149 s) is loud, bright and wide, yet
// clean; the credits' music fades to silence at the very end.
TEST_F(BuiltInSong, BodyIsLoudBrightAndWideButClean)
{
    const song_tool::Figures& body = report->body;
    EXPECT_GE(body.rmsDb2, -16.0);
    EXPECT_LE(body.rmsDb2, -12.0);
    EXPECT_GE(body.highShare, 0.05);  // energy at or above 4 kHz
    EXPECT_LE(body.lowShare, 0.60);   // energy below 250 Hz
    EXPECT_GE(body.correlation, 0.5); // left against right
    EXPECT_LE(body.correlation, 0.85);

    const song_tool::Cleanliness& clean = report->clean;
    EXPECT_LE(clean.peakDb, -1.0);
    EXPECT_FALSE(clean.clips);
    EXPECT_TRUE(clean.finite);
    EXPECT_LE(clean.worstDc, 0.001);
    EXPECT_GE(clean.quietestWindowDb, -40.0) << "from " << clean.quietestWindowStart << " s";

    const double lastHalfSecond = analysis->measure({239.5, 240.0}).rmsDb2;
    EXPECT_LT(lastHalfSecond, -60.0);
}

// The song has an arc, and nothing in it falls silent: every target the song
// tool checks, as it reports them.
TEST_F(BuiltInSong, MeetsEveryTargetOfTheSongTool)
{
    ASSERT_TRUE(report->breakdownKicks.has_value());
    for (const song_tool::Check& check : song_tool::evaluateChecks(*report))
        EXPECT_TRUE(check.pass) << check.name << ": " << check.value;
}

// The fingerprint of all 10,584,000 frames as the song sounded when it was
// pinned. Only a deliberate change of the song or of the sound may update it.
TEST_F(BuiltInSong, MatchesThePinnedOutputBitForBit)
{
    EXPECT_EQ(lorvane::test::sampleHash(*samples), 0x5c6f0930b4199161ull);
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
