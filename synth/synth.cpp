// The virtual machine: row updates, the per-sample voice programs and every
// opcode. Songs are data, so malformed ones are made harmless here rather than
// trusted: the stack, modulation targets, delay lines, bus slots and both byte
// streams are bounds-checked, and nothing here can write outside the state.
#include "synth/synth.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace synth {

namespace {

// Exact constants, given by bit pattern so every build computes the same pitch.
const float kTwelfth = std::bit_cast<float>(0x3DAAAAAAu);       // just below 1/12
const float kNoteScale = std::bit_cast<float>(0x38C265DCu);     // note 69 -> 220 Hz
const float kLowFrequencyScale = std::bit_cast<float>(0x381F6230u);
constexpr float kDcPole = 0.99609375f;
constexpr float kTwoPi = 6.28318530717958647692f;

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

inline float fraction(float x) { return x - std::trunc(x); }

// Bad song data (parameter bytes above 128, runaway modulation) can drive a
// feedback path to infinity, and from there NaN would stay in that state for
// the rest of the song. A state that is no longer finite restarts from
// silence; finite values pass unchanged, so well-formed songs sound the same.
inline float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// A full stack drops further pushes and an empty one pops zeros, so a
// malformed program produces wrong sound but never touches other memory.
struct Stack {
    float values[kStackDepth];
    uint32_t size = 0;

    void push(float v)
    {
        if (size < kStackDepth)
            values[size++] = v;
    }
    float pop() { return size > 0 ? values[--size] : 0.0f; }
    float top() const { return size > 0 ? values[size - 1] : 0.0f; }
    float second() const { return size > 1 ? values[size - 2] : 0.0f; }
    void setTop(float v)
    {
        if (size > 0)
            values[size - 1] = v;
    }
    void setSecond(float v)
    {
        if (size > 1)
            values[size - 2] = v;
    }
};

// Reading past the end of a stream yields zeros (the end of every program).
struct ByteReader {
    const uint8_t* cursor;
    const uint8_t* end;

    uint8_t next() { return cursor < end ? *cursor++ : 0; }
};

// A unit as its bytes describe it. The streams are decoded once per call to
// renderFrames instead of once per sample: the same units with the same
// parameters, without re-reading bytes in the sample loop.
struct DecodedUnit {
    SynthOp op;             // End for an unknown opcode: it keeps its slot, does nothing
    bool stereo;
    uint8_t paramCount;
    uint8_t extra[2];       // flags, target word, table index and count, bus slot
    float base[6];          // parameter bytes / 128
};

struct DecodedVoice {
    DecodedUnit units[kUnitSlots]; // units[k - 1] runs in slot k
    uint32_t count;
};

struct DecodedSong {
    DecodedVoice voices[kVoices];
};

// Reads the program and parameter streams the way the sample loop would:
// each voice's program up to its 0 byte, each unit's parameter bytes then its
// extra bytes. Units past the 63rd slot are dropped (their bytes consumed).
void decodeSong(const Song& song, DecodedSong& decoded)
{
    ByteReader program{song.program, song.program + song.programSize};
    ByteReader params{song.params, song.params + song.paramsSize};
    for (DecodedVoice& voice : decoded.voices) {
        voice.count = 0;
        for (uint32_t slot = 1;; ++slot) {
            const uint8_t byte = program.next();
            const uint32_t opNumber = byte >> 1;
            if (opNumber == 0)
                break;
            const bool known = opNumber < kOpCount;
            const OpLayout layout = known ? kOpLayouts[opNumber] : OpLayout{0, 0};
            DecodedUnit unit{known ? SynthOp(opNumber) : SynthOp::End, bool(byte & 1), layout.paramCount, {}, {}};
            for (uint32_t i = 0; i < layout.paramCount; ++i)
                unit.base[i] = float(params.next()) / 128.0f;
            for (uint32_t i = 0; i < layout.extraBytes && i < sizeof unit.extra; ++i)
                unit.extra[i] = params.next();
            if (slot <= kUnitSlots)
                voice.units[voice.count++] = unit;
        }
    }
}

struct SampleContext {
    Synth& synth;
    uint32_t delayCursor;   // next delay line, in execution order
    uint32_t writePosition; // low 16 bits of the sample counter
};

// Adds value to the modulation input a target word names, counted from the
// start of voice `voice`. Targets past the last voice are dropped.
void addModulation(SynthState& state, uint32_t voice, uint32_t word, float value)
{
    const uint32_t index = (word | kModulatePop) & 0x7FFF;
    const uint32_t absolute = voice * kVoiceWords + index;
    if (absolute >= kVoices * kVoiceWords)
        return;
    VoiceState& target = state.voices[absolute / kVoiceWords];
    const uint32_t inVoice = absolute % kVoiceWords;
    const uint32_t slot = inVoice / 16;
    const uint32_t param = inVoice % 8; // bit 3 is set: always the modulation half
    if (slot == 0)
        target.slot0Modulation[param] += value;
    else
        target.units[slot - 1].modulation[param] += value;
}

// One channel of a delay unit: n comb lines from the delay-time table, then
// the DC blocker. A channel that would run past the delay memory or the table
// is left unprocessed (its lines are still counted, so later units do not
// shift onto other lines).
float delayChannel(SampleContext& ctx, float x, const float* p, uint32_t firstTime, uint32_t lineCount)
{
    DelayMemory& memory = ctx.synth.delay;
    const uint32_t firstLine = ctx.delayCursor;
    ctx.delayCursor += lineCount;
    if (firstLine + lineCount > kDelayLines || firstTime + lineCount > kDelayTimeCount)
        return x;

    const float in = x * p[0] * p[0];
    const float feedback = p[2];
    const float damping = p[3];
    float acc = x * p[1];
    for (uint32_t i = 0; i < lineCount; ++i) {
        DelayLine& line = memory.lines[firstLine + i];
        const uint32_t readPosition = (ctx.writePosition - kDelayTimes[firstTime + i]) & (kDelayLineLength - 1);
        const float r = line.ring[readPosition];
        acc += r;
        line.damp = finiteOrZero(flush(damping * line.damp + (1.0f - damping) * r));
        line.ring[ctx.writePosition] = finiteOrZero(in + feedback * line.damp);
    }

    const uint32_t dcLine = firstLine + lineCount;
    float* dc = dcLine < kDelayLines ? &memory.lines[dcLine].dcInput : memory.trailingDc;
    const float y = finiteOrZero(flush(acc - dc[0] + kDcPole * dc[1]));
    dc[0] = finiteOrZero(acc);
    dc[1] = y;
    return y;
}

float oscillatorWave(uint8_t flags, float p, float color)
{
    if (flags & kWaveSine)
        return p <= color && color > 0.0f ? std::sin(kTwoPi * p / color) : 0.0f;
    if (flags & kWaveSaw) {
        if (p <= color)
            return color > 0.0f ? 2.0f * p / color - 1.0f : -1.0f;
        return 2.0f * (1.0f - p) / (1.0f - color) - 1.0f;
    }
    if (flags & kWavePulse)
        return p <= color ? 1.0f : -1.0f;
    return 0.0f;
}

void runUnit(SampleContext& ctx, uint32_t voiceIndex, VoiceState& voice, UnitSlot& unit, const DecodedUnit& code,
             Stack& stack)
{
    const bool stereo = code.stereo;
    SynthState& state = ctx.synth.state;
    const float* p = voice.params;
    float* s = unit.state;

    switch (code.op) {
    // The per-sample step of a stage is 2^(-24 P): 1 at P = 0, 2^-24 at P = 1.
    case SynthOp::Envelope: { // s0 stage (an integer), s1 level, s2/s3 exp2 cache of the step
        int32_t stage = std::bit_cast<int32_t>(s[0]);
        float level = s[1];
        if (voice.currentNote == 0)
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
        stack.push(level * p[4]);
        break;
    }
    case SynthOp::Oscillator: {
        const uint8_t flags = code.extra[0];
        float semitones = (p[0] - 0.5f) * 128.0f + (p[1] - 0.5f) * 2.0f;
        if (!(flags & kLowFrequency))
            semitones += float(voice.triggerNote);
        // s0 phase, s1/s2 exp2 cache of the pitch
        const float increment = cachedExp2(semitones * kTwelfth, s[1], s[2]) *
                                ((flags & kLowFrequency) ? kLowFrequencyScale : kNoteScale);
        const float phase = fraction(s[0] + increment + 1.0f);
        s[0] = phase;
        const float at = fraction(phase + p[2] + 1.0f);
        stack.push(shape(oscillatorWave(flags, at, p[3]), p[4]) * p[5]);
        break;
    }
    case SynthOp::Modulate: {
        const uint32_t word = code.extra[0] | (uint32_t(code.extra[1]) << 8);
        const float amount = (p[0] - 0.5f) * 2.0f;
        const bool pop = word & kModulatePop;
        if (stereo) {
            addModulation(state, voiceIndex, (word + 1) & 0xFFFF, stack.second() * amount);
            addModulation(state, voiceIndex, word, stack.top() * amount);
            if (pop) {
                stack.pop();
                stack.pop();
            }
        } else {
            const float value = pop ? stack.pop() : stack.top();
            addModulation(state, voiceIndex, word, value * amount);
        }
        break;
    }
    case SynthOp::Multiply: {
        const float a = stack.pop();
        const float b = stack.pop();
        stack.push(a * b);
        break;
    }
    case SynthOp::Duplicate:
        stack.push(stack.top());
        break;
    case SynthOp::Filter: {
        const uint8_t flags = code.extra[0];
        const float x = stack.pop();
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
        stack.push(out);
        break;
    }
    case SynthOp::Swap: {
        const float a = stack.top();
        stack.setTop(stack.second());
        stack.setSecond(a);
        break;
    }
    case SynthOp::Add: {
        const float a = stack.pop();
        const float b = stack.pop();
        stack.push(a + b);
        break;
    }
    case SynthOp::Pan: {
        const float x = stack.pop();
        stack.push(x * p[0]);          // right
        stack.push(x * (1.0f - p[0])); // left, on top
        break;
    }
    case SynthOp::Delay: {
        const uint32_t firstTime = code.extra[0];
        const uint32_t count = code.extra[1];
        const uint32_t lines = count < 2 ? 1 : (count + 1) / 2;
        if (stereo) {
            stack.setSecond(delayChannel(ctx, stack.second(), p, firstTime, lines));
            stack.setTop(delayChannel(ctx, stack.top(), p, firstTime + lines, lines));
        } else {
            stack.setTop(delayChannel(ctx, stack.top(), p, firstTime, lines));
        }
        break;
    }
    case SynthOp::BusOut: {
        const float left = stack.pop();
        const float right = stack.pop();
        state.bus[0] += left * p[0];
        state.bus[2] += left * p[1];
        state.bus[1] += right * p[0];
        state.bus[3] += right * p[1];
        break;
    }
    case SynthOp::Distort:
        stack.setTop(shape(stack.top(), p[0]));
        break;
    case SynthOp::Noise: {
        ctx.synth.noiseSeed *= 16007u;
        const float r = float(int32_t(ctx.synth.noiseSeed)) / -2147483648.0f;
        stack.push(shape(r, p[0]) * p[1]);
        break;
    }
    case SynthOp::SampleHold: {
        float countdown = s[0] - p[0] * p[0];
        if (countdown > 0.0f) {
            stack.setTop(s[1]);
        } else {
            countdown += 1.0f;
            s[1] = stack.top();
        }
        s[0] = countdown;
        break;
    }
    case SynthOp::BusIn: {
        const uint32_t slot = code.extra[0];
        if (slot + 1 < kBusSlots) {
            stack.push(state.bus[slot + 1]);
            stack.push(state.bus[slot]);
            state.bus[slot] = 0.0f;
            state.bus[slot + 1] = 0.0f;
        } else {
            stack.push(0.0f);
            stack.push(0.0f);
        }
        break;
    }
    case SynthOp::MasterOut: {
        const float left = stack.pop();
        const float right = stack.pop();
        state.bus[0] += left * p[0];
        state.bus[1] += right * p[0];
        break;
    }
    case SynthOp::End:
        break;
    }
}

// Runs one voice's program for one sample.
void runVoice(SampleContext& ctx, const DecodedVoice& program, uint32_t voiceIndex)
{
    VoiceState& voice = ctx.synth.state.voices[voiceIndex];
    Stack stack;
    for (uint32_t i = 0; i < program.count; ++i) {
        const DecodedUnit& code = program.units[i];
        UnitSlot& unit = voice.units[i];
        // All six words, whatever the unit's parameter count: a fixed-width
        // copy the compiler vectorises. Words past the count are read by no
        // unit, and their base is 0, so the sound is the same.
        for (uint32_t p = 0; p < 6; ++p) {
            voice.params[p] = code.base[p] + unit.modulation[p];
            unit.modulation[p] = 0.0f;
        }
        runUnit(ctx, voiceIndex, voice, unit, code, stack);
    }
}

void startRow(Synth& synth, const Song& song, uint32_t row)
{
    const uint32_t position = row / kRowsPerPattern;
    if (position >= song.orderLength)
        return;
    const uint32_t rowInPattern = row % kRowsPerPattern;
    for (uint32_t track = 0; track < kTracks; ++track) {
        const uint32_t pattern = song.orders[track * song.orderLength + position];
        if (pattern >= song.patternCount)
            continue;
        const uint8_t note = song.patterns[pattern * kRowsPerPattern + rowInPattern];
        VoiceState& voice = synth.state.voices[track];
        if (note == kHold)
            continue;
        if (note == kNoteOff) {
            voice.currentNote = 0;
            continue;
        }
        std::memset(&voice, 0, sizeof voice);
        voice.triggerNote = note;
        voice.currentNote = note;
    }
}

} // namespace

float shape(float x, float amount)
{
    // Most units leave the shape at 0.5, where the curve is x exactly; skip
    // the division for them.
    if (amount == 0.5f)
        return x;
    const float denominator = 1.0f - amount + (2.0f * amount - 1.0f) * std::fabs(x);
    // 0/0 at the ends of the curve (amount 1 at x = 0, amount 0 at |x| = 1);
    // the curve's limit there is 0.
    if (denominator == 0.0f)
        return 0.0f;
    return x * amount / denominator;
}

void resetSynth(Synth& synth)
{
    std::memset(&synth, 0, sizeof synth);
    synth.noiseSeed = 1;
}

void renderFrames(Synth& synth, const Song& song, float* out, uint64_t frames)
{
    DecodedSong decoded;
    decodeSong(song, decoded);
    float* bus = synth.state.bus;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        if (synth.sampleInRow == 0)
            startRow(synth, song, synth.row);

        SampleContext ctx{synth, 0, uint32_t(synth.sampleCounter & (kDelayLineLength - 1))};
        for (uint32_t voice = 0; voice < kVoices; ++voice)
            runVoice(ctx, decoded.voices[voice], voice);

        *out++ = finiteOrZero(bus[0]);
        *out++ = finiteOrZero(bus[1]);
        bus[0] = 0.0f;
        bus[1] = 0.0f;
        ++synth.sampleCounter;
        if (++synth.sampleInRow == kSamplesPerRow) {
            synth.sampleInRow = 0;
            ++synth.row;
        }
    }
}

} // namespace synth
