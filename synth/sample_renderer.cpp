// Songs are data, so malformed ones are made harmless here rather than
// trusted: the stack, modulation targets, delay lines, bus slots and both byte
// streams are bounds-checked, and nothing here can write outside the state.
#include "synth/sample_renderer.h"

#include "synth/unit_steps.h"

namespace synth {

namespace {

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

struct SampleContext {
    Synth& synth;
    uint32_t delayCursor;   // next delay line, in execution order
    uint32_t writePosition; // low 16 bits of the sample counter
};

// Adds value to the modulation input a target word names, counted from the
// start of voice `voice`. Targets past the last voice are dropped.
void addModulation(SynthState& state, uint32_t voice, uint32_t word, float value)
{
    ModulationTarget to;
    if (!modulationTargetOf(voice, word, to))
        return;
    VoiceState& target = state.voices[to.voice];
    if (to.slot == 0)
        target.slot0Modulation[to.param] += value;
    else
        target.units[to.slot - 1].modulation[to.param] += value;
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
    float acc = x * p[1];
    for (uint32_t i = 0; i < lineCount; ++i) {
        DelayLine& line = memory.lines[firstLine + i];
        acc += combStep(line.ring, line.damp, ctx.writePosition, kDelayTimes[firstTime + i], in, p[2], p[3]);
    }
    return dcBlock(dcState(memory, firstLine + lineCount), acc);
}

void runUnit(SampleContext& ctx, uint32_t voiceIndex, VoiceState& voice, UnitSlot& unit, const DecodedUnit& code,
             Stack& stack)
{
    const bool stereo = code.stereo;
    SynthState& state = ctx.synth.state;
    const float* p = voice.params;
    float* s = unit.state;

    switch (code.op) {
    case SynthOp::Envelope:
        stack.push(envelopeStep(s, p, voice.currentNote));
        break;
    case SynthOp::Oscillator:
        stack.push(oscillatorStep(s, p, code.extra[0], voice.triggerNote));
        break;
    case SynthOp::Modulate: {
        const uint32_t word = modulateTarget(code);
        const float amount = modulationAmount(p);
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
    case SynthOp::Filter:
        stack.push(filterStep(s, p, code.extra[0], stack.pop()));
        break;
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
        const uint32_t lines = delayLineCount(code);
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
    case SynthOp::Noise:
        ctx.synth.noiseSeed *= kNoiseMultiplier;
        stack.push(noiseValue(ctx.synth.noiseSeed, p));
        break;
    case SynthOp::SampleHold:
        stack.setTop(sampleHoldStep(s, p, stack.top()));
        break;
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

} // namespace

void renderSample(Synth& synth, const DecodedSong& song, float* out)
{
    SampleContext ctx{synth, 0, uint32_t(synth.sampleCounter & (kDelayLineLength - 1))};
    for (uint32_t voice = 0; voice < kVoices; ++voice)
        runVoice(ctx, song.voices[voice], voice);

    float* bus = synth.state.bus;
    out[0] = finiteOrZero(bus[0]);
    out[1] = finiteOrZero(bus[1]);
    bus[0] = 0.0f;
    bus[1] = 0.0f;
}

} // namespace synth
