// The opcodes, each run in a tiny program whose output or state shows it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/synth/tiny_song.h"

namespace lorvane::test {
namespace {

// Left and right of frame k.
float left(const std::vector<float>& out, size_t k)
{
    return out[2 * k];
}
float right(const std::vector<float>& out, size_t k)
{
    return out[2 * k + 1];
}

// --- Envelope ---------------------------------------------------------------

struct EnvelopeCase {
    const char* name;
    EnvelopeParams params;
    Pattern pattern;
    uint64_t frames;
    int stage;
    float level;
};

class EnvelopeStages : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeStages, ReachesStageAndLevel)
{
    const EnvelopeCase& c = GetParam();
    const std::array<Instrument, 1> voices = {Instrument{envelope(c.params), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {c.pattern});
    Player player(tiny);
    const auto out = player.render(c.frames);
    EXPECT_EQ(std::bit_cast<int32_t>(player.unit(0, 1).state[0]), c.stage);
    EXPECT_FLOAT_EQ(player.unit(0, 1).state[1], c.level);
    // The envelope pushes level x gain; MasterOut sends it left.
    EXPECT_FLOAT_EQ(left(out, c.frames - 1), c.level * c.params.gain / 128.0f);
}

constexpr Pattern kNoteThenOff = pattern("A-3 === ... ... ... ... ... ... ... ... ... ... ... ... ... ...");

INSTANTIATE_TEST_SUITE_P(
    Synth, EnvelopeStages,
    testing::Values(
        // Attack byte 0 steps by 1: full level at the first sample, then decay.
        EnvelopeCase{"InstantAttack", {0, 128, 64, 0, 128}, kNoteA3, 1, 1, 1.0f},
        EnvelopeCase{"AttackGain", {0, 128, 64, 0, 64}, kNoteA3, 1, 1, 1.0f},
        // Attack byte 64: 2^-12 per sample, so 4096 samples to the top.
        EnvelopeCase{"AttackRate", {64, 128, 64, 0, 128}, kNoteA3, 4095, 0, 4095.0f / 4096.0f},
        EnvelopeCase{"AttackTop", {64, 128, 64, 0, 128}, kNoteA3, 4096, 1, 1.0f},
        // Decay byte 128 is 2^-24 per sample: 2^23 samples from 1 down to sustain 0.5.
        EnvelopeCase{"SlowDecayNotYet", {0, 128, 64, 0, 128}, kNoteA3, 1u << 23, 1, 0.5f + 1.0f / (1 << 24)},
        EnvelopeCase{"SlowDecayReached", {0, 128, 64, 0, 128}, kNoteA3, (1u << 23) + 1, 2, 0.5f},
        // Release after a note-off: byte 0 falls at once and parks in stage 4.
        EnvelopeCase{"ReleaseToZero", {0, 128, 64, 0, 128}, kNoteThenOff, kSamplesPerRow + 1, 4, 0.0f},
        EnvelopeCase{
            "ReleaseRate", {0, 128, 128, 64, 128}, kNoteThenOff, kSamplesPerRow + 100, 3, 1.0f - 100.0f / 4096.0f}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

// --- Oscillator -----------------------------------------------------------

TEST(SynthOscillator, Note69RunsAt220Hz)
{
    const std::array<Instrument, 1> voices = {
        Instrument{oscillator({.wave = Wave::Sine, .transpose = 64, .detune = 64}), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    player.render(1);
    const float increment = player.unit(0, 1).state[0];
    EXPECT_NEAR(increment * kSampleRate, 220.0, 0.02);

    // Over a second the phase wraps 220 times: count rising zero crossings.
    const auto out = player.render(kSampleRate);
    int crossings = 0;
    for (size_t k = 1; k < kSampleRate; ++k)
        crossings += left(out, k - 1) < 0.0f && left(out, k) >= 0.0f;
    EXPECT_NEAR(crossings, 220, 1);
}

TEST(SynthOscillator, TransposeDetuneAndLowFrequencyMode)
{
    const std::array<Instrument, 1> voices = {
        Instrument{oscillator({.wave = Wave::Sine, .transpose = 76}),      // +12 semitones
                   oscillator({.wave = Wave::Sine, .detune = 128}),        // +1 semitone
                   oscillator({.wave = Wave::Sine, .lowFrequency = true}), // ignores the note
                   masterOut(0), masterOut(0)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    player.render(1);
    const float base = 220.0f / kSampleRate;
    EXPECT_NEAR(player.unit(0, 1).state[0] / base, 2.0, 1e-4);
    EXPECT_NEAR(player.unit(0, 2).state[0] / base, std::exp2(1.0 / 12.0), 1e-4);
    EXPECT_NEAR(player.unit(0, 3).state[0], 3.7999998e-05, 1e-7);
}

struct WaveCase {
    const char* name;
    Wave wave;
    uint8_t phase;
    uint8_t color;
    float expected;
};

class SynthWaves : public testing::TestWithParam<WaveCase> {};

// A near-still LFO reads the wave at the phase parameter.
TEST_P(SynthWaves, ValueAtPhase)
{
    const WaveCase& c = GetParam();
    const std::array<Instrument, 1> voices = {Instrument{
        oscillator({.wave = c.wave, .transpose = 0, .phase = c.phase, .color = c.color, .lowFrequency = true}), pan(0),
        masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(1);
    EXPECT_NEAR(left(out, 0), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthWaves,
                         testing::Values(WaveCase{"SineQuarter", Wave::Sine, 16, 64, 1.0f}, // sin(2pi 0.125 / 0.5)
                                         WaveCase{"SineSilentPastColor", Wave::Sine, 96, 64, 0.0f},
                                         WaveCase{"TriangleRising", Wave::Saw, 16, 64, -0.5f},   // 2p/c - 1
                                         WaveCase{"TriangleFalling", Wave::Saw, 112, 64, -0.5f}, // 2(1-p)/(1-c) - 1
                                         WaveCase{"SawColorZero", Wave::Saw, 32, 0, 0.5f},
                                         WaveCase{"PulseHigh", Wave::Pulse, 16, 32, 1.0f},
                                         WaveCase{"PulseLow", Wave::Pulse, 64, 32, -1.0f}),
                         [](const testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.name); });

TEST(SynthShape, HalfLeavesValuesAndEndsAreFinite)
{
    for (float x : {-1.0f, -0.3f, 0.0f, 0.25f, 1.0f, 2.0f})
        EXPECT_FLOAT_EQ(shape(x, 0.5f), x) << x;
    EXPECT_NEAR(shape(0.5f, 0.9f), 0.9f, 1e-6); // 0.45 / 0.5
    // 0/0 at the ends of the curve: a hard sign of silence, an attenuated full scale.
    EXPECT_EQ(shape(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(shape(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(shape(-1.0f, 0.0f), 0.0f);
}

// --- Filter and Pan ---------------------------------------------------------

struct FilterCase {
    const char* name;
    uint8_t outputs;
    float first;   // output at the first sample of a step of 1
    float settled; // after a second
};

class SynthFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(SynthFilter, StepResponse)
{
    const FilterCase& c = GetParam();
    // frequency byte 64: f = 0.25; the first sample gives low 0, high 1, band f.
    const std::array<Instrument, 1> voices = {
        Instrument{constant(128), filter({.frequency = 64, .resonance = 128, .outputs = c.outputs}), pan(0),
                   masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    EXPECT_NEAR(left(player.render(1), 0), c.first, 1e-6);
    const auto later = player.render(kSampleRate);
    EXPECT_NEAR(left(later, kSampleRate - 1), c.settled, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthFilter,
                         testing::Values(FilterCase{"Low", kFilterLow, 0.0f, 1.0f},
                                         FilterCase{"Band", kFilterBand, 0.25f, 0.0f},
                                         FilterCase{"High", kFilterHigh, 1.0f, 0.0f},
                                         FilterCase{"MinusHigh", kFilterMinusHigh, -1.0f, 0.0f},
                                         FilterCase{"LowMinusHigh", kFilterLow | kFilterMinusHigh, -1.0f, 1.0f},
                                         FilterCase{"None", 0, 0.0f, 0.0f}),
                         [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(SynthPan, RightBelowLeftOnTop)
{
    // Pan 32 = 0.25: right gets x * 0.25, left x * 0.75; MasterOut pops left first.
    const std::array<Instrument, 1> voices = {Instrument{constant(128), pan(32), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(1);
    EXPECT_FLOAT_EQ(left(out, 0), 0.75f);
    EXPECT_FLOAT_EQ(right(out, 0), 0.25f);
}

// --- Modulate ---------------------------------------------------------------

struct ModulateCase {
    const char* name;
    bool stereo;
    bool pop;
    float left, right; // what MasterOut finds on the stack afterwards
    float mod0, mod1;  // modulation left on unit 1, parameters 0 and 1
};

class SynthModulate : public testing::TestWithParam<ModulateCase> {};

// Stack: 0.25 (second), 0.5 (top). Amount byte 128 = 1.0. The target, unit 1,
// has already run this sample, so what was sent is still waiting there.
TEST_P(SynthModulate, StackAndTargets)
{
    const ModulateCase& c = GetParam();
    const std::array<Instrument, 1> voices = {
        Instrument{constant(32), constant(64),
                   modulate({.amount = 128, .unit = 1, .param = 0, .pop = c.pop, .stereo = c.stereo}), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(1);
    EXPECT_FLOAT_EQ(left(out, 0), c.left);
    EXPECT_FLOAT_EQ(right(out, 0), c.right);
    EXPECT_FLOAT_EQ(player.unit(0, 1).modulation[0], c.mod0);
    EXPECT_FLOAT_EQ(player.unit(0, 1).modulation[1], c.mod1);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthModulate,
                         testing::Values(ModulateCase{"MonoCopy", false, false, 0.5f, 0.25f, 0.5f, 0.0f},
                                         ModulateCase{"MonoPop", false, true, 0.25f, 0.0f, 0.5f, 0.0f},
                                         ModulateCase{"StereoCopy", true, false, 0.5f, 0.25f, 0.5f, 0.25f},
                                         ModulateCase{"StereoPop", true, true, 0.0f, 0.0f, 0.5f, 0.25f}),
                         [](const testing::TestParamInfo<ModulateCase>& info) { return std::string(info.param.name); });

// An impulse (envelope 1 at sample 0, then 0) sent to a pan position of 0: a
// later unit feels it in the same sample, an earlier one in the next, and
// either only once.
TEST(SynthModulateTiming, LaterUnitSameSampleEarlierUnitNextSample)
{
    constexpr EnvelopeParams kImpulse = {0, 0, 0, 0, 128};
    const std::array<Instrument, 2> voices = {
        Instrument{envelope(kImpulse), modulate({.amount = 96, .unit = 4, .param = param::position}), constant(128),
                   pan(0), masterOut(128)},
        Instrument{constant(128), pan(0), masterOut(128), envelope(kImpulse),
                   modulate({.amount = 96, .unit = 2, .param = param::position})}};
    TinySong tiny = tinySong(voices, {kNoteA3});
    // Voice 1 needs its note too (its envelope is read with currentNote).
    tiny.orderBytes[tiny.orderLength] = 0;
    Player player(tiny);
    const auto out = player.render(3);
    // Pan 0 sends everything left from each voice (1 + 1); modulated by 0.5,
    // half of that voice goes right.
    EXPECT_FLOAT_EQ(right(out, 0), 0.5f); // voice 0: same sample
    EXPECT_FLOAT_EQ(right(out, 1), 0.5f); // voice 1: next sample
    EXPECT_FLOAT_EQ(right(out, 2), 0.0f); // cleared after use
    EXPECT_FLOAT_EQ(left(out, 2), 2.0f);
}

TEST(SynthModulateFaults, TargetsPastTheVoicesAreIgnored)
{
    // From the effect voice, slot 127 lies past the last voice block: the
    // value must not land in the delay memory that follows the state.
    const std::array<Instrument, 7> voices = {
        Instrument{},
        Instrument{},
        Instrument{},
        Instrument{},
        Instrument{},
        Instrument{},
        Instrument{constant(128), modulate({.amount = 255, .unit = 127, .param = 7, .pop = false}),
                   modulate({.amount = 255, .unit = 0xFF, .param = 0, .pop = false})}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    player.render(4);
    for (const DelayLine& line : player.synth->delay.lines) {
        ASSERT_EQ(line.dcInput, 0.0f);
        ASSERT_EQ(line.dcOutput, 0.0f);
        ASSERT_EQ(line.damp, 0.0f);
        for (float v : line.ring)
            ASSERT_EQ(v, 0.0f);
    }
}

// --- Stack faults -------------------------------------------------------------

TEST(SynthStackFaults, OverflowAndUnderflowStayInside)
{
    // Ten pushes into eight entries, then more pops than values.
    Instrument flood;
    for (int i = 0; i < 10; ++i)
        flood.units[flood.count++] = constant(16);
    for (int i = 0; i < 12; ++i)
        flood.units[flood.count++] = add();
    flood.units[flood.count++] = masterOut(128);
    flood.units[flood.count++] = masterOut(128); // pops an empty stack
    const std::array<Instrument, 1> voices = {flood};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(2);
    // Eight values of 1/8 made it onto the stack and were summed.
    EXPECT_FLOAT_EQ(left(out, 1), 1.0f);
    EXPECT_FLOAT_EQ(right(out, 1), 0.0f);
}

// --- Delay ------------------------------------------------------------------

struct DelayLinesCase {
    const char* name;
    uint8_t count;
    bool stereo;
    int lines;
};

class SynthDelayLines : public testing::TestWithParam<DelayLinesCase> {};

// An impulse writes into every line the unit processes at position 0.
TEST_P(SynthDelayLines, ProcessesLinesPerChannel)
{
    const DelayLinesCase& c = GetParam();
    const std::array<Instrument, 1> voices = {Instrument{constant(128), constant(128),
                                                         delay({.inputGain = 128,
                                                                .dry = 0,
                                                                .feedback = 0,
                                                                .damping = 0,
                                                                .firstTime = 2,
                                                                .count = c.count,
                                                                .stereo = c.stereo}),
                                                         masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    player.render(1);
    int written = 0;
    for (const DelayLine& line : player.synth->delay.lines)
        written += line.ring[0] != 0.0f;
    EXPECT_EQ(written, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Synth, SynthDelayLines,
                         testing::Values(DelayLinesCase{"Count0", 0, false, 1}, DelayLinesCase{"Count1", 1, false, 1},
                                         DelayLinesCase{"Count15", 15, false, 8},
                                         DelayLinesCase{"Count1Stereo", 1, true, 2},
                                         DelayLinesCase{"Count15Stereo", 15, true, 16},
                                         // Would need 64 lines of 23: ignored.
                                         DelayLinesCase{"PastTheMemory", 127, false, 0}),
                         [](const testing::TestParamInfo<DelayLinesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SynthDelay, EchoAfterTheTableTimeAndDcBlocker)
{
    // Impulse in, no dry: the echo returns after kDelayTimes[2] samples, scaled
    // by input gain^2 (0.25), through the DC blocker.
    constexpr EnvelopeParams kImpulse = {0, 0, 0, 0, 128};
    const std::array<Instrument, 1> voices = {
        Instrument{envelope(kImpulse),
                   delay({.inputGain = 64, .dry = 0, .feedback = 0, .damping = 0, .firstTime = 2, .count = 1}), pan(0),
                   masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const uint32_t d = kDelayTimes[2];
    const auto out = player.render(d + 1);
    EXPECT_EQ(left(out, d - 1), 0.0f);
    EXPECT_FLOAT_EQ(left(out, d), 0.25f);
    // A mono unit on line 0 keeps its blocker state in floats 0 and 1 of line 1.
    EXPECT_FLOAT_EQ(player.synth->delay.lines[1].dcInput, 0.25f);
    EXPECT_FLOAT_EQ(player.synth->delay.lines[1].dcOutput, 0.25f);
    // Next sample: the input is gone and the blocker swings back.
    EXPECT_FLOAT_EQ(left(player.render(1), 0), -0.25f + 0.99609375f * 0.25f);
}

TEST(SynthDelay, PassThroughWhenTheTableRunsOut)
{
    // Table index 17 with two lines would read past the 18 delay times.
    const std::array<Instrument, 1> voices = {
        Instrument{constant(64),
                   delay({.inputGain = 128, .dry = 0, .feedback = 0, .damping = 0, .firstTime = 17, .count = 3}),
                   pan(0), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    EXPECT_FLOAT_EQ(left(player.render(1), 0), 0.5f);
}

// --- Bad song data -------------------------------------------------------------

// Each song drives a value to infinity, which then reaches a delay line, the
// DC blocker or a filter state. Such a value would stay there to the end of
// the song; the output must stay finite throughout.
struct RunawayCase {
    const char* name;
    Instrument voice;
};

void PrintTo(const RunawayCase& c, std::ostream* os)
{
    *os << c.name;
}

class SynthRunaway : public testing::TestWithParam<RunawayCase> {};

TEST_P(SynthRunaway, OutputAndStateStayFinite)
{
    const std::array<Instrument, 1> voices = {GetParam().voice};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    // Five seconds: the slowest case, feedback near 2 on a 1116-sample line,
    // overflows after about 3.2 s.
    const auto out = player.render(5 * kSampleRate);
    size_t nonFinite = 0;
    for (float v : out)
        nonFinite += std::isfinite(v) ? 0 : 1;
    EXPECT_EQ(nonFinite, 0u);
    for (uint32_t slot = 1; slot <= 8; ++slot)
        for (float v : player.unit(0, slot).state)
            EXPECT_TRUE(std::isfinite(v)) << "unit " << slot;
    const DelayMemory& delay = player.synth->delay;
    for (const DelayLine& line : delay.lines) {
        EXPECT_TRUE(std::isfinite(line.dcInput) && std::isfinite(line.dcOutput) && std::isfinite(line.damp));
        EXPECT_TRUE(std::all_of(std::begin(line.ring), std::end(line.ring), [](float v) { return std::isfinite(v); }));
    }
}

constexpr DelayParams kEcho = {.inputGain = 128, .dry = 128, .feedback = 0, .damping = 0, .firstTime = 2, .count = 1};

INSTANTIATE_TEST_SUITE_P(
    Synth, SynthRunaway,
    testing::Values(
        // A parameter byte above 128: feedback of almost 2.
        RunawayCase{
            "DelayFeedbackAbove128",
            Instrument{constant(64),
                       delay({.inputGain = 128, .dry = 0, .feedback = 255, .damping = 0, .firstTime = 2, .count = 1}),
                       pan(64), masterOut(128)}},
        // Damping above 1 makes the damping state itself grow.
        RunawayCase{
            "DelayDampingAbove128",
            Instrument{constant(64),
                       delay({.inputGain = 128, .dry = 0, .feedback = 128, .damping = 255, .firstTime = 2, .count = 1}),
                       pan(64), masterOut(128)}},
        // A frequency byte above 128 drives the filter past its stable range.
        RunawayCase{"FilterFrequencyAbove128",
                    Instrument{constant(64), filter({.frequency = 255, .resonance = 128, .outputs = kFilterLow}),
                               delay(kEcho), pan(64), masterOut(128)}},
        // A modulation pushes the filter frequency far past its stable range.
        RunawayCase{"ModulatedFilterFrequency",
                    Instrument{constant(255), modulate({.amount = 255, .unit = 4, .param = 0}), constant(64),
                               filter({.frequency = 64, .resonance = 128, .outputs = kFilterLow}), delay(kEcho),
                               pan(64), masterOut(128)}}),
    [](const testing::TestParamInfo<RunawayCase>& info) { return std::string(info.param.name); });

// --- Bus, sample-and-hold, noise ----------------------------------------------

TEST(SynthBus, AuxSendReachesTheEffectVoiceAndIsCleared)
{
    // Voice 0 sends left 0.75 / right 0.25 to the aux bus only; the effect
    // voice reads slots 2 and 3 and plays them.
    const std::array<Instrument, 7> voices = {Instrument{constant(128), pan(32), busOut(0, 128)},
                                              Instrument{},
                                              Instrument{},
                                              Instrument{},
                                              Instrument{},
                                              Instrument{},
                                              Instrument{busIn(2, true), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(2);
    EXPECT_FLOAT_EQ(left(out, 1), 0.75f);
    EXPECT_FLOAT_EQ(right(out, 1), 0.25f);
    EXPECT_EQ(player.synth->state.bus[2], 0.0f);
    EXPECT_EQ(player.synth->state.bus[3], 0.0f);
}

TEST(SynthBus, BusInPastTheSlotsPushesSilence)
{
    const std::array<Instrument, 1> voices = {
        Instrument{constant(128), busIn(200, true), masterOut(128), pan(0), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(1);
    EXPECT_FLOAT_EQ(left(out, 0), 1.0f); // only the constant, panned left
}

// Reference of the shared noise generator.
std::vector<float> noiseSequence(size_t n)
{
    std::vector<float> values;
    uint32_t seed = 1;
    for (size_t i = 0; i < n; ++i) {
        seed *= 16007u;
        values.push_back(float(int32_t(seed)) / -2147483648.0f);
    }
    return values;
}

TEST(SynthNoise, OneSeedSharedByAllNoiseUnits)
{
    // Two noise units per sample (voices 0 and 1) take alternate values.
    const std::array<Instrument, 2> voices = {Instrument{noise(64, 128), pan(0), masterOut(128)},
                                              Instrument{noise(64, 128), pan(128), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(4);
    const auto expected = noiseSequence(8);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(left(out, k), expected[2 * k]) << k;
        EXPECT_FLOAT_EQ(right(out, k), expected[2 * k + 1]) << k;
    }
}

TEST(SynthSampleHold, HoldsForOneOverRateSquaredSamples)
{
    // Rate byte 64: the countdown falls by 0.25, a new value every 4 samples.
    const std::array<Instrument, 1> voices = {Instrument{noise(64, 128), sampleHold(64), pan(0), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    const auto out = player.render(8);
    const auto n = noiseSequence(8);
    const float expected[8] = {n[0], n[0], n[0], n[3], n[3], n[3], n[3], n[7]};
    for (size_t k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(left(out, k), expected[k]) << k;
}

TEST(SynthDistort, ShapesTheTop)
{
    const std::array<Instrument, 1> voices = {Instrument{constant(64), distort(115), pan(0), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    Player player(tiny);
    // At |x| = 0.5 the curve gives the amount itself: 0.5 a / (1 - a + (2a - 1) 0.5).
    EXPECT_FLOAT_EQ(left(player.render(1), 0), 115 / 128.0f);
}

} // namespace
} // namespace lorvane::test
