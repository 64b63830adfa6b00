// Rendering flushes denormals whatever mode the calling thread is in, and
// hands the thread its own mode back. Decaying states pass through the
// denormal range on their way to silence; on many x86 processors every
// operation on such a value takes a slow assisted path, so a thread that
// renders with them enabled runs the same song several times slower.
#include <cmath>
#include <cstring>
#include <span>

#include <gtest/gtest.h>

#include "synth/flush_denormals.h"
#include "tests/synth/sample_hash.h"
#include "tests/synth/tiny_song.h"

namespace lorvane::test {
namespace {

#if SYNTH_HAS_MXCSR

// A plucked, resonant low-pass note released at once, then a long reverb
// tail: the filter states, the envelope and every comb decay towards zero
// over the silent patterns that follow.
constexpr Instrument kDecayingPluck = {
    envelope({.attack = 0, .decay = 40, .sustain = 0, .release = 40, .gain = 128}),
    oscillator({.wave = Wave::Saw, .color = 64}),
    multiply(),
    filter({.frequency = 20, .resonance = 120, .outputs = kFilterLow}),
    pan(64),
    busOut(100, 100),
};
constexpr Instrument kLongReverb = {
    busIn(2, true),
    delay({.inputGain = 60, .dry = 0, .feedback = 100, .damping = 20, .firstTime = 2, .count = 8, .stereo = true}),
    masterOut(128),
};
constexpr Pattern kOneNote = pattern("A-3 === ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
constexpr Pattern kRest = pattern("=== ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");

TinySong decayingSong()
{
    TinySong tiny = tinySong(std::array<Instrument, kVoices>{kDecayingPluck, {}, {}, {}, {}, {}, kLongReverb},
                             {kOneNote, kRest, kRest, kRest, kRest, kRest, kRest, kRest});
    return tiny;
}

bool anyDenormal(std::span<const float> values)
{
    for (float v : values)
        if (std::fpclassify(v) == FP_SUBNORMAL)
            return true;
    return false;
}

using Renderer = void (*)(Synth&, const Song&, float*, uint64_t);

struct Rendered {
    std::unique_ptr<Synth> synth = std::make_unique<Synth>();
    std::vector<float> out;
    unsigned callerMode = 0;
    unsigned modeAfter = 0;
};

// Renders the whole song from a thread whose MXCSR has exactly `bits` of the
// two denormal controls set.
Rendered renderFrom(unsigned bits, Renderer renderer)
{
    const TinySong tiny = decayingSong();
    Rendered r;
    resetSynth(*r.synth);
    r.out.resize(2 * songFrames(tiny.song()));
    const unsigned saved = _mm_getcsr();
    r.callerMode = (saved & ~(kMxcsrFlushToZero | kMxcsrDenormalsAreZero)) | bits;
    _mm_setcsr(r.callerMode);
    renderer(*r.synth, tiny.song(), r.out.data(), songFrames(tiny.song()));
    r.modeAfter = _mm_getcsr();
    _mm_setcsr(saved);
    return r;
}

struct CallerMode {
    const char* name;
    unsigned bits;
};

class FlushDenormalsWhileRendering : public testing::TestWithParam<CallerMode> {};

// Whatever the caller runs in (the default, or a mode some library left
// behind), both renderers make the same bits as from the default mode, leave
// no denormal in the output or in the synthesizer's state, and the caller
// finds its own mode unchanged afterwards.
TEST_P(FlushDenormalsWhileRendering, InEveryCallerModeAndBothRenderers)
{
    const uint64_t reference = sampleHash(renderFrom(0, renderFramesSampleBySample).out);
    for (Renderer renderer : {renderFramesSampleBySample, renderFrames}) {
        SCOPED_TRACE(renderer == renderFrames ? "in blocks" : "sample by sample");
        const Rendered r = renderFrom(GetParam().bits, renderer);
        // The exception flags are sticky status bits that rendering may set;
        // the caller's mode is everything else.
        constexpr unsigned kStatusFlags = 0x3F;
        EXPECT_EQ(r.modeAfter & ~kStatusFlags, r.callerMode & ~kStatusFlags)
            << "the caller's floating-point mode was not given back";
        EXPECT_EQ(sampleHash(r.out), reference) << "the output depends on the caller's mode or the renderer";
        EXPECT_FALSE(anyDenormal(r.out)) << "a denormal sample reached the output";
        EXPECT_FALSE(anyDenormal(r.synth->state.bus)) << "a denormal stayed on a bus";
        const VoiceState& pluck = r.synth->state.voices[0];
        EXPECT_FALSE(anyDenormal({&pluck.units[0].state[1], 1})) << "the envelope's level is denormal";
        EXPECT_FALSE(anyDenormal({pluck.units[3].state, 3})) << "a filter state is denormal";
        for (const DelayLine& line : r.synth->delay.lines) {
            EXPECT_FALSE(anyDenormal(line.ring)) << "a denormal stayed in a delay line";
            EXPECT_FALSE(anyDenormal({&line.dcInput, 3})) << "a denormal stayed in a delay's filter state";
        }
        float peak = 0.0f;
        for (float v : r.out)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.01f) << "the song fell silent and tests nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Synth, FlushDenormalsWhileRendering,
                         testing::Values(CallerMode{"DefaultMode", 0}, CallerMode{"FlushToZero", kMxcsrFlushToZero},
                                         CallerMode{"DenormalsAreZero", kMxcsrDenormalsAreZero},
                                         CallerMode{"Both", kMxcsrFlushToZero | kMxcsrDenormalsAreZero}),
                         [](const testing::TestParamInfo<CallerMode>& info) { return info.param.name; });

#endif

} // namespace
} // namespace lorvane::test
