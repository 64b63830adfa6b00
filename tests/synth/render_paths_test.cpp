// Small songs that between them use every opcode and every way units reach
// each other (modulations forward, backward and across voices, the buses,
// shared noise, delays short and long, malformed stacks), pinned to the bit
// as the plain sample-by-sample renderer made them. Songs whose units reach
// each other only forwards (to later units or later voices) are rendered in
// blocks, the others sample by sample; either way not a single bit may
// change.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "synth/block_renderer.h"
#include "synth/song.h"
#include "tests/synth/sample_hash.h"
#include "tests/synth/tiny_song.h"

namespace lorvane::test {
namespace {

constexpr Pattern kMelody = pattern("A-3 ... C-4 === E-4 ... ... A-2 ... === ... G#3 D-4 ... === B-5");
constexpr Pattern kBeats = pattern("C-2 ... ... ... C-2 ... C-2 === ... ... C-2 ... ... ... C-2 ...");

constexpr EnvelopeParams kPluck = {.attack = 8, .decay = 70, .sustain = 40, .release = 60, .gain = 120};
constexpr EnvelopeParams kHit = {.attack = 0, .decay = 60, .sustain = 0, .release = 50, .gain = 128};

constexpr Instrument kFilteredSaw = {
    envelope(kPluck),
    modulate({.amount = 90, .unit = 6, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Sine, .transpose = 40, .color = 128, .lowFrequency = true}),
    modulate({.amount = 70, .unit = 5, .param = param::detune}),
    oscillator({.wave = Wave::Saw, .color = 20, .shape = 80, .gain = 90}),
    filter({.frequency = 30, .resonance = 70, .outputs = kFilterLow | kFilterBand}),
    multiply(),
    pan(50),
    delay({.inputGain = 90, .dry = 128, .feedback = 70, .damping = 40, .firstTime = 0, .count = 1, .stereo = true}),
    busOut(70, 40),
};

constexpr Instrument kNoiseHat = {
    envelope(kHit),
    noise(70, 100),
    sampleHold(100),
    filter({.frequency = 110, .resonance = 90, .outputs = kFilterHigh | kFilterMinusHigh | kFilterLow}),
    multiply(),
    distort(90),
    pan(90),
    busOut(30, 50),
};

constexpr Instrument kNoiseDrum = {
    envelope(kHit),
    duplicate(),
    modulate({.amount = 40, .unit = 5, .param = param::gain}),
    noise(50, 80),
    oscillator({.wave = Wave::Pulse, .color = 40, .gain = 60}),
    add(),
    swap(),
    multiply(),
    delay({.inputGain = 100, .dry = 100, .feedback = 60, .damping = 30, .firstTime = 5, .count = 3}),
    pan(30),
    busOut(50, 20),
};

constexpr Instrument kStereoSend = {
    envelope(kPluck),
    oscillator({.wave = Wave::Sine, .color = 128, .gain = 50, .lowFrequency = true}),
    oscillator({.wave = Wave::Saw, .transpose = 30, .color = 64, .gain = 40, .lowFrequency = true}),
    modulate({.amount = 100, .unit = 7, .param = param::phase, .stereo = true}),
    oscillator({.wave = Wave::Saw, .color = 64}),
    multiply(),
    oscillator({.wave = Wave::Sine, .transpose = 76, .color = 100}),
    add(),
    pan(64),
    busOut(60, 60),
};

constexpr Instrument kReverb = {
    busIn(2, true),
    delay({.inputGain = 48, .dry = 20, .feedback = 110, .damping = 80, .firstTime = 2, .count = 15, .stereo = true}),
    masterOut(80),
};

constexpr Instrument kSilent = {};

// Sends back to a unit that has already run: heard one sample later.
constexpr Instrument kBackwardModulation = {
    envelope(kPluck),
    oscillator({.wave = Wave::Sine, .color = 128}),
    multiply(),
    duplicate(),
    modulate({.amount = 100, .unit = 2, .param = param::transpose}),
    pan(64),
    busOut(90, 30),
};

// Sends into the voice that follows (slot 64 + 3 is the next voice's unit 3),
// which runs later in the same sample: heard at once, like a later unit.
constexpr Instrument kCrossVoiceModulation = {
    envelope(kPluck),
    modulate({.amount = 100, .unit = 64 + 3, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Pulse}),
    multiply(),
    pan(64),
    busOut(60, 60),
};

// Ten pushes into eight entries and pops from an empty stack.
constexpr Instrument kOverflow = {
    noise(64, 20), noise(64, 20), noise(64, 20),  noise(64, 20),  noise(64, 20), noise(64, 20),
    noise(64, 20), noise(64, 20), noise(64, 20),  noise(64, 20),  add(),         add(),
    add(),         add(),         add(),          add(),          add(),         add(),
    add(),         add(),         masterOut(128), masterOut(128),
};

// Reads the aux bus before the next voice writes to it: what it hears was
// sent one sample earlier.
constexpr Instrument kAuxReadEarly = {
    envelope(kPluck), oscillator({.wave = Wave::Saw}), multiply(), pan(64), busOut(100, 100), busIn(2, false),
    masterOut(1),
};

// A filter swapped away at once can run alongside the voice's next filter,
// here a modulated one with noise added on the way; the second voice's add
// reaches the filtered value before its next filter, so that pair must not
// form.
constexpr Instrument kFilterPair = {
    envelope(kPluck),
    modulate({.amount = 90, .unit = 10, .param = param::frequency, .pop = false}),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 90}),
    multiply(),
    duplicate(),
    filter({.frequency = 40, .resonance = 80, .outputs = kFilterLow}),
    swap(),
    noise(64, 60),
    add(),
    filter({.frequency = 50, .resonance = 60, .outputs = kFilterHigh | kFilterBand}), // unit 10
    busOut(60, 30),
};

constexpr Instrument kFilterReached = {
    envelope(kHit),
    oscillator({.wave = Wave::Pulse, .color = 50, .gain = 80}),
    multiply(),
    duplicate(),
    filter({.frequency = 45, .resonance = 70, .outputs = kFilterLow}),
    swap(),
    add(),
    duplicate(),
    filter({.frequency = 90, .resonance = 90, .outputs = kFilterHigh}),
    busOut(50, 20),
};

// Oscillators whose pitch nothing modulates can run early, alongside an
// earlier one: the pulse with the first saw across a duplicate, but not the
// last saw with the sine, whose value the multiply between them reads from
// the entry the saw pushes to.
constexpr Instrument kOscillatorPairs = {
    envelope(kPluck),
    oscillator({.wave = Wave::Saw, .color = 0, .gain = 70}),
    duplicate(),
    oscillator({.wave = Wave::Pulse, .detune = 70, .color = 40, .gain = 50}),
    add(),
    multiply(),
    oscillator({.wave = Wave::Sine, .transpose = 76, .color = 128, .gain = 60}),
    multiply(),
    oscillator({.wave = Wave::Saw, .transpose = 71, .color = 0, .gain = 40}),
    add(),
    multiply(),
    pan(64),
    busOut(60, 30),
};

struct PathCase {
    const char* name;
    std::array<Instrument, kVoices> voices;
    bool inBlocks; // whether the song's shape allows rendering in blocks
    uint64_t hash;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every track plays the melody, then the beats, so each voice gets notes,
// holds and note-offs on row boundaries.
TinySong allTracksPlay(const std::array<Instrument, kVoices>& voices)
{
    TinySong tiny = tinySong(voices, {kMelody, kBeats});
    for (uint32_t track = 0; track < kTracks; ++track)
        for (uint32_t i = 0; i < tiny.orderLength; ++i)
            tiny.orderBytes[track * tiny.orderLength + i] = uint8_t(i);
    return tiny;
}

// Past the longest delay time (26460) so echoes of echoes are heard, over
// row boundaries, in chunks that end inside rows and inside delay times.
constexpr uint64_t kFrames = 2 * kRowsPerPattern * kSamplesPerRow;
constexpr uint64_t kChunks[] = {1, 1000, 6615, 333, 20000};

using Renderer = void (*)(Synth&, const Song&, float*, uint64_t);

std::vector<float> renderInChunks(const TinySong& tiny, Renderer renderer)
{
    std::vector<float> out(2 * kFrames);
    auto synth = std::make_unique<Synth>();
    resetSynth(*synth);
    uint64_t done = 0;
    for (size_t i = 0; done < kFrames; ++i) {
        const uint64_t count = std::min(kChunks[i % std::size(kChunks)], kFrames - done);
        renderer(*synth, tiny.song(), out.data() + 2 * done, count);
        done += count;
    }
    return out;
}

bool rendersInBlocks(const Song& song)
{
    auto decoded = std::make_unique<DecodedSong>();
    decodeSong(song, *decoded);
    auto plan = std::make_unique<BlockPlan>();
    return planBlocks(*decoded, *plan);
}

class RenderPaths : public testing::TestWithParam<PathCase> {};

TEST_P(RenderPaths, BothRenderersMatchThePinnedOutput)
{
    const TinySong tiny = allTracksPlay(GetParam().voices);
    EXPECT_EQ(rendersInBlocks(tiny.song()), GetParam().inBlocks);
    const std::vector<float> plain = renderInChunks(tiny, renderFramesSampleBySample);
    // A song that fell silent would pin nothing.
    float peak = 0.0f;
    for (float v : plain)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(sampleHash(plain), GetParam().hash);
    EXPECT_EQ(sampleHash(renderInChunks(tiny, renderFrames)), GetParam().hash);
}

TEST(RenderPaths, TheBuiltInSongIsRenderedInBlocks)
{
    EXPECT_TRUE(rendersInBlocks(builtInSong()));
}

INSTANTIATE_TEST_SUITE_P(
    Synth, RenderPaths,
    testing::Values(PathCase{"ForwardModulationsDelaysAndReverb",
                             {kFilteredSaw, kNoiseHat, kNoiseDrum, kStereoSend, kFilteredSaw, kNoiseHat, kReverb},
                             true,
                             0x5e33ec09df7dabbbull},
                    PathCase{"NoiseInEveryVoice",
                             {kNoiseHat, kNoiseDrum, kNoiseHat, kNoiseDrum, kNoiseHat, kNoiseDrum, kReverb},
                             true,
                             0x776cbe3783b830abull},
                    PathCase{"BackwardModulation",
                             {kBackwardModulation, kNoiseDrum, kSilent, kSilent, kSilent, kSilent, kReverb},
                             false,
                             0xebe4cef5e037d69aull},
                    PathCase{"CrossVoiceModulation",
                             {kCrossVoiceModulation, kNoiseHat, kSilent, kSilent, kSilent, kSilent, kReverb},
                             true,
                             0x9249db68e800cc8cull},
                    PathCase{"StackOverflowAndUnderflow",
                             {kOverflow, kFilteredSaw, kSilent, kSilent, kSilent, kSilent, kReverb},
                             false,
                             0x65bb5121c1d84a1cull},
                    PathCase{"FilterAndOscillatorPairs",
                             {kFilterPair, kFilterReached, kOscillatorPairs, kSilent, kSilent, kSilent, kReverb},
                             true,
                             0x4ca58041dab1794cull},
                    PathCase{"AuxBusReadBeforeWritten",
                             {kAuxReadEarly, kNoiseDrum, kSilent, kSilent, kSilent, kSilent, kSilent},
                             false,
                             0x0f8c9ec3c798a084ull}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lorvane::test
