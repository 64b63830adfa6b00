#pragma once
// What each unit computes for one sample, shared by both ways of rendering
// (one sample through every unit, or one unit over a block of samples), so
// that they cannot drift apart by a single bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "synth/synth.h"

namespace synth {

// Exact constants, given by bit pattern so every build computes the same pitch.
inline const float kTwelfth = std::bit_cast<float>(0x3DAAAAAAu);   // just below 1/12
inline const float kNoteScale = std::bit_cast<float>(0x38C265DCu); // note 69 -> 220 Hz
inline const float kLowFrequencyScale = std::bit_cast<float>(0x381F6230u);
constexpr float kDcPole = 0.99609375f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Where a Modulate of voice `senderVoice` sends target word `word`: the word
// counts from the start of the sender's voice, so it can reach the voices
// after it. False past the last voice, where the value is dropped.
struct ModulationTarget {
    uint32_t voice;
    uint32_t slot;  // 0: the voice's own words, 1 and up: its units
    uint32_t param; // always the modulation half (bit 3 of the word is set)
};

inline bool modulationTargetOf(uint32_t senderVoice, uint32_t word, ModulationTarget& target)
{
    const uint32_t index = (word | kModulatePop) & 0x7FFF;
    const uint32_t absolute = senderVoice * kVoiceWords + index;
    if (absolute >= kVoices * kVoiceWords)
        return false;
    const uint32_t inVoice = absolute % kVoiceWords;
    target = {absolute / kVoiceWords, inVoice / 16, inVoice % 8};
    return true;
}

// exp2 is the costliest step of the units that use it, and its argument
// rarely changes between samples: units keep the last argument and result in
// two words of their private state. A result of 0 (a cleared voice) means
// nothing is cached yet; exp2 is never 0 for the arguments used here.
inline float cachedExp2(float x, float& lastArgument, float& lastResult)
{
    if (lastResult == 0.0f || lastArgument != x) {
        lastArgument = x;
        lastResult = std::exp2(x);
    }
    return lastResult;
}

// Adding and removing 0.5 drops magnitudes too small to survive, so decaying
// feedback paths reach exact zero instead of crawling through denormals.
inline float flush(float v)
{
    return (v + 0.5f) - 0.5f;
}

// x - trunc(x). Without SSE4.1 trunc is a library call; the conversion to an
// integer truncates the same way for every |x| below 2^31 (from 2^23 on both
// give x itself). The two differ only for x = -0, which the oscillator never
// passes: its sums end by adding 1.
inline float fraction(float x)
{
    // The phase sums land in [1, 2) almost always; there this is one
    // subtraction off the phase's chain from sample to sample.
    if (x >= 1.0f && x < 2.0f)
        return x - 1.0f;
    if (std::fabs(x) < 2147483648.0f)
        return x - float(int32_t(x));
    return x - std::trunc(x);
}

// Bad song data (parameter bytes above 128, runaway modulation) can drive a
// feedback path to infinity, and from there NaN would stay in that state for
// the rest of the song. A state that is no longer finite restarts from
// silence; finite values pass unchanged, so well-formed songs sound the same.
// (Written as a comparison, which is false for NaN and both infinities, so
// that loops over several values can compare them side by side.)
inline float finiteOrZero(float v)
{
    return std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0.0f;
}

// The per-sample step of a stage is 2^(-24 P): 1 at P = 0, 2^-24 at P = 1.
// State: s0 stage (an integer), s1 level, s2/s3 exp2 cache of the step.
// Returns the value the unit pushes.
inline float envelopeStep(float* s, const float* p, int32_t currentNote)
{
    int32_t stage = std::bit_cast<int32_t>(s[0]);
    float level = s[1];
    if (currentNote == 0)
        stage = 3;
    switch (stage) {
    case 0:
        level += cachedExp2(-24.0f * p[0], s[2], s[3]);
        if (level >= 1.0f) {
            level = 1.0f;
            stage = 1;
        }
        break;
    case 1:
        level -= cachedExp2(-24.0f * p[1], s[2], s[3]);
        if (level <= p[2]) {
            level = p[2];
            stage = 2;
        }
        break;
    case 3:
        level -= cachedExp2(-24.0f * p[3], s[2], s[3]);
        if (level <= 0.0f) {
            level = 0.0f;
            stage = 4;
        }
        break;
    default: // 2 sustain, 4 finished
        break;
    }
    s[0] = std::bit_cast<float>(stage);
    s[1] = level;
    return level * p[4];
}

inline float oscillatorWave(uint8_t flags, float p, float color)
{
    if (flags & kWaveSine)
        return p <= color && color > 0.0f ? std::sin(kTwoPi * p / color) : 0.0f;
    if (flags & kWaveSaw) {
        if (p <= color)
            return color > 0.0f ? 2.0f * p / color - 1.0f : -1.0f;
        // A plain saw (color 0) would divide by exactly 1: skip the division.
        if (color == 0.0f)
            return 2.0f * (1.0f - p) - 1.0f;
        return 2.0f * (1.0f - p) / (1.0f - color) - 1.0f;
    }
    if (flags & kWavePulse)
        return p <= color ? 1.0f : -1.0f;
    return 0.0f;
}

// The oscillator's phase step. State: s1/s2 exp2 cache of the pitch.
inline float oscillatorIncrement(float* s, const float* p, uint8_t flags, int32_t triggerNote)
{
    float semitones = (p[0] - 0.5f) * 128.0f + (p[1] - 0.5f) * 2.0f;
    if (!(flags & kLowFrequency))
        semitones += float(triggerNote);
    return cachedExp2(semitones * kTwelfth, s[1], s[2]) * ((flags & kLowFrequency) ? kLowFrequencyScale : kNoteScale);
}

// Advances the phase (s0) by `increment`; returns the pushed value.
inline float oscillatorOutput(float* s, const float* p, uint8_t flags, float increment)
{
    const float phase = fraction(s[0] + increment + 1.0f);
    s[0] = phase;
    const float at = fraction(phase + p[2] + 1.0f);
    return shape(oscillatorWave(flags, at, p[3]), p[4]) * p[5];
}

inline float oscillatorStep(float* s, const float* p, uint8_t flags, int32_t triggerNote)
{
    return oscillatorOutput(s, p, flags, oscillatorIncrement(s, p, flags, triggerNote));
}

// A two-pole state-variable filter. State: s0 low, s1 high, s2 band, s3 f.
// Returns the selected outputs for input x.
inline float filterStep(float* s, const float* p, uint8_t flags, float x)
{
    const float f = p[0] * p[0];
    float& low = s[0];
    float& high = s[1];
    float& band = s[2];
    s[3] = f;
    low += f * band;
    high = x - low - p[1] * band;
    band += f * high;
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(band))
        low = high = band = 0.0f;
    float out = 0.0f;
    if (flags & kFilterLow)
        out += low;
    if (flags & kFilterBand)
        out += band;
    if (flags & kFilterHigh)
        out += high;
    if (flags & kFilterMinusHigh)
        out -= high;
    return out;
}

// State: s0 countdown, s1 held value. Returns the new top of the stack.
inline float sampleHoldStep(float* s, const float* p, float top)
{
    float countdown = s[0] - p[0] * p[0];
    float out = top;
    if (countdown > 0.0f) {
        out = s[1];
    } else {
        countdown += 1.0f;
        s[1] = top;
    }
    s[0] = countdown;
    return out;
}

// The shared noise generator: seed = seed * 16007 once per noise unit run.
constexpr uint32_t kNoiseMultiplier = 16007u;

// The value a noise unit pushes for a seed that has just been advanced.
inline float noiseValue(uint32_t seed, const float* p)
{
    const float r = float(int32_t(seed)) / -2147483648.0f;
    return shape(r, p[0]) * p[1];
}

inline float modulationAmount(const float* p)
{
    return (p[0] - 0.5f) * 2.0f;
}

// A comb line at one sample reads what was written `time` samples ago,
// damps it into its feedback state and writes the new input with that
// feedback.
inline float dampedFeedback(float damp, float read, float damping)
{
    return finiteOrZero(flush(damping * damp + (1.0f - damping) * read));
}

inline float combWrite(float in, float feedback, float damp)
{
    return finiteOrZero(in + feedback * damp);
}

// Returns what was read.
inline float combStep(float* ring, float& damp, uint32_t writePosition, uint32_t time, float in, float feedback,
                      float damping)
{
    const float r = ring[(writePosition - time) & (kDelayLineLength - 1)];
    damp = dampedFeedback(damp, r, damping);
    ring[writePosition] = combWrite(in, feedback, damp);
    return r;
}

// The DC blocker that ends a delay channel: {previous input, previous output}.
inline float dcBlock(float* dc, float acc)
{
    const float y = finiteOrZero(flush(acc - dc[0] + kDcPole * dc[1]));
    dc[0] = finiteOrZero(acc);
    dc[1] = y;
    return y;
}

// A delay channel's DC blocker lives in the first two floats of the line
// after its last line, or after the last line of the memory.
inline float* dcState(DelayMemory& memory, uint32_t lineAfterChannel)
{
    return lineAfterChannel < kDelayLines ? &memory.lines[lineAfterChannel].dcInput : memory.trailingDc;
}

} // namespace synth
