#include "synth/block_renderer.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

#include "synth/comb_four.h"
#include "synth/unit_steps.h"

namespace synth {

namespace {

// Where a Modulate of unit `senderSlot` of voice `senderVoice` sends a target
// word: true, with the target, when that unit runs after the sender within
// the same sample: a later unit of the same voice, or any unit of a later
// voice.
bool heardInTheSameSample(const DecodedSong& song, uint32_t senderVoice, uint32_t senderSlot, uint32_t word,
                          ModulationTarget& to)
{
    if (!modulationTargetOf(senderVoice, word, to))
        return false;
    const bool runsLater = to.voice > senderVoice || to.slot > senderSlot;
    return runsLater && to.slot >= 1 && to.slot <= song.voices[to.voice].count && to.param < 6;
}

// The modulation buffer of the target's parameter: the
// same one for every sender, whichever voice it is in.
bool bufferFor(BlockPlan& plan, const ModulationTarget& to, int8_t& buffer)
{
    UnitPlan& target = plan.voices[to.voice].units[to.slot - 1];
    if (target.received[to.param] == kNoBuffer) {
        if (plan.modulationBuffers == kMaxModulatedParams)
            return false;
        target.received[to.param] = int8_t(plan.modulationBuffers++);
        target.modulated = true;
    }
    buffer = target.received[to.param];
    return true;
}

bool planModulate(BlockPlan& plan, const DecodedSong& song, uint32_t senderVoice, uint32_t senderSlot,
                  const DecodedUnit& unit)
{
    const uint32_t word = modulateTarget(unit);
    ModulationTarget to{};
    UnitPlan& sender = plan.voices[senderVoice].units[senderSlot - 1];
    if (unit.stereo) {
        if (!heardInTheSameSample(song, senderVoice, senderSlot, (word + 1) & 0xFFFF, to) ||
            !bufferFor(plan, to, sender.sentSecond))
            return false;
    }
    return heardInTheSameSample(song, senderVoice, senderSlot, word, to) && bufferFor(plan, to, sender.sentTop);
}

// Delay units take lines in execution order, as the sample loop's cursor
// hands them out; the block must stay shorter than every delay time used.
void planDelay(UnitPlan& plan, const DecodedUnit& unit, uint32_t& nextLine, uint32_t& blockFrames)
{
    const uint32_t lineCount = delayLineCount(unit);
    for (uint32_t channel = 0; channel < (unit.stereo ? 2u : 1u); ++channel) {
        const uint32_t firstLine = nextLine;
        const uint32_t firstTime = unit.extra[0] + channel * lineCount;
        nextLine += lineCount;
        DelayChannel& planned = plan.delay[channel];
        planned.inBounds = firstLine + lineCount <= kDelayLines && firstTime + lineCount <= kDelayTimeCount;
        if (!planned.inBounds)
            continue;
        planned = {uint8_t(firstLine), uint8_t(firstTime), uint8_t(lineCount), true};
        for (uint32_t i = 0; i < lineCount; ++i)
            blockFrames = std::min<uint32_t>(blockFrames, kDelayTimes[firstTime + i]);
    }
}

// Marks the bus slots a unit touches; `clears` remembers for each slot
// whether the last unit to touch it was a BusIn, which leaves it at 0.
void planBus(BlockPlan& plan, const DecodedUnit& unit, bool (&clears)[kBusSlots])
{
    auto touch = [&](uint32_t slot, bool clear) {
        plan.busUsed[slot] = true;
        clears[slot] = clear;
    };
    if (unit.op == SynthOp::BusOut)
        for (uint32_t slot : {0, 1, 2, 3})
            touch(slot, false);
    if (unit.op == SynthOp::MasterOut)
        for (uint32_t slot : {0, 1})
            touch(slot, false);
    if (unit.op == SynthOp::BusIn && unit.extra[0] + 1u < kBusSlots) {
        touch(unit.extra[0], true);
        touch(unit.extra[0] + 1u, true);
    }
}

struct BlockBuffers {
    float stack[kStackDepth][kMaxBlockFrames];
    float bus[kBusSlots][kMaxBlockFrames];
    float modulation[kMaxModulatedParams][kMaxBlockFrames];
};

struct BlockContext {
    Synth& synth;
    BlockBuffers& buffers;
    uint32_t frames;
    uint32_t writePosition;   // delay write position of the block's first sample
    uint32_t noiseSeed;       // the shared seed before the block
    uint32_t noiseSeedStride; // its advance per sample
};

// A modulated unit's parameters at each sample of the block: its decoded
// bytes plus what earlier units of the voice sent it for that sample. A
// parameter nothing is sent to is its byte exactly (byte / 128 + 0 is the
// same float).
class ModulatedParams {
public:
    ModulatedParams(const DecodedUnit& code, const UnitPlan& plan, BlockBuffers& buffers) : base_(code.base)
    {
        std::copy_n(code.base, 6, current_);
        for (uint8_t i = 0; i < 6; ++i) {
            if (plan.received[i] == kNoBuffer)
                continue;
            modulated_[modulatedCount_] = i;
            sent_[modulatedCount_++] = buffers.modulation[plan.received[i]];
        }
    }

    const float* at(uint32_t t)
    {
        for (uint32_t k = 0; k < modulatedCount_; ++k)
            current_[modulated_[k]] = base_[modulated_[k]] + sent_[k][t];
        return current_;
    }

private:
    const float* base_;
    float current_[6];
    uint32_t modulatedCount_ = 0;
    uint8_t modulated_[6]; // the parameters something is sent to
    const float* sent_[6]; // and their modulation buffers
};

// The parameters of a unit nothing modulates: its bytes at every sample. A
// copy of its own, so the compiler sees that the block's stores cannot
// change them and keeps them out of the loops.
class FixedParams {
public:
    explicit FixedParams(const DecodedUnit& code) { std::copy_n(code.base, 6, values_); }
    const float* at(uint32_t) const { return values_; }

private:
    float values_[6];
};

// The channels of one delay unit over the block: a mono delay's one, or a
// stereo delay's two (same line count, independent lines) in the same loop,
// so the chains of one channel (the damping states, the DC blocker) overlap
// those of the other. Within each sample the lines run side by side, since
// their damping states are independent chains; the sum takes them in line
// order, as sample by sample. The DC blocker follows in the same loop, so its
// chain overlaps the lines of the next sample. `Lines` is the line count when
// it is known at compile time (0 otherwise), so the loop over the lines
// unrolls.
template <uint32_t Channels, uint32_t Lines, typename Params>
void delayOverBlock(BlockContext& ctx, const DelayChannel* const (&channels)[Channels], float* const (&x)[Channels],
                    Params& params)
{
    DelayMemory& memory = ctx.synth.delay;
    const uint32_t lineCount = Lines ? Lines : channels[0]->lineCount;
    float* rings[Channels][kDelayLines];
    uint32_t times[Channels][kDelayLines];
    float damp[Channels][kDelayLines];
    float* dcMemory[Channels];
    float dc[Channels][2];
    for (uint32_t c = 0; c < Channels; ++c) {
        const DelayChannel& channel = *channels[c];
        for (uint32_t i = 0; i < lineCount; ++i) {
            rings[c][i] = memory.lines[channel.firstLine + i].ring;
            times[c][i] = kDelayTimes[channel.firstTime + i];
            damp[c][i] = memory.lines[channel.firstLine + i].damp;
        }
        dcMemory[c] = dcState(memory, channel.firstLine + lineCount);
        dc[c][0] = dcMemory[c][0];
        dc[c][1] = dcMemory[c][1];
    }
    for (uint32_t t = 0; t < ctx.frames; ++t) {
        const float* p = params.at(t);
        // In locals: the ring writes could alias p, which would reload them per line.
        const float inputGain = p[0];
        const float dry = p[1];
        const float feedback = p[2];
        const float damping = p[3];
        const uint32_t writePosition = (ctx.writePosition + t) & (kDelayLineLength - 1);
        for (uint32_t c = 0; c < Channels; ++c) {
            const float in = x[c][t] * inputGain * inputGain;
            float acc = x[c][t] * dry;
#if SYNTH_HAS_COMB_FOUR
            if constexpr (Lines != 0 && Lines % 4 == 0) {
                // The reverb: four lines per step, summed in line order.
                const CombParamsFour four(in, feedback, damping);
                float reads[Lines];
                for (uint32_t i = 0; i < Lines; i += 4)
                    combStepFour(&rings[c][i], &damp[c][i], writePosition, &times[c][i], four, &reads[i]);
                for (uint32_t i = 0; i < Lines; ++i)
                    acc += reads[i];
                x[c][t] = dcBlock(dc[c], acc);
                continue;
            }
#endif
            for (uint32_t i = 0; i < lineCount; ++i)
                acc += combStep(rings[c][i], damp[c][i], writePosition, times[c][i], in, feedback, damping);
            x[c][t] = dcBlock(dc[c], acc);
        }
    }
    for (uint32_t c = 0; c < Channels; ++c) {
        for (uint32_t i = 0; i < lineCount; ++i)
            memory.lines[channels[c]->firstLine + i].damp = damp[c][i];
        dcMemory[c][0] = dc[c][0];
        dcMemory[c][1] = dc[c][1];
    }
}

// The built-in song's delays take one line (echoes, the master's DC blocker)
// and eight (the reverb).
template <uint32_t Channels, typename Params>
void delayOverBlock(BlockContext& ctx, const DelayChannel* const (&channels)[Channels], float* const (&x)[Channels],
                    Params& params)
{
    switch (channels[0]->lineCount) {
    case 1:
        return delayOverBlock<Channels, 1>(ctx, channels, x, params);
    case 8:
        return delayOverBlock<Channels, 8>(ctx, channels, x, params);
    default:
        return delayOverBlock<Channels, 0>(ctx, channels, x, params);
    }
}

// A stereo delay whose channels both fit runs them together; a channel past
// the memory or the table passes its value unchanged.
template <typename Params>
void delayUnit(BlockContext& ctx, const UnitPlan& plan, bool stereo, float* top, float* second, Params& params)
{
    const DelayChannel& first = plan.delay[0];
    const DelayChannel& last = plan.delay[1];
    if (stereo && first.inBounds && last.inBounds && first.lineCount == 1)
        return delayOverBlock<2>(ctx, {&first, &last}, {second, top}, params);
    if (stereo) {
        if (first.inBounds)
            delayOverBlock<1>(ctx, {&first}, {second}, params);
        if (last.inBounds)
            delayOverBlock<1>(ctx, {&last}, {top}, params);
    } else if (first.inBounds) {
        delayOverBlock<1>(ctx, {&first}, {top}, params);
    }
}

template <typename Params>
void runUnit(BlockContext& ctx, VoiceState& voice, UnitSlot& unit, const DecodedUnit& code, const UnitPlan& plan,
             Params& params)
{
    BlockBuffers& b = ctx.buffers;
    const uint32_t frames = ctx.frames;
    // The unit's private state, in locals for the block: the stack buffers
    // the loops write to could alias it, which would keep it in memory.
    float s[8];
    std::copy_n(unit.state, 8, s);
    // The stack as the unit finds it: the top value, the one under it, and
    // the first free entry. The plan has checked that those a unit uses exist.
    const uint32_t depth = plan.stackDepth;
    float* top = depth > 0 ? b.stack[depth - 1] : nullptr;
    float* second = depth > 1 ? b.stack[depth - 2] : nullptr;
    float* above = depth < kStackDepth ? b.stack[depth] : nullptr;

    switch (code.op) {
    case SynthOp::Envelope:
        for (uint32_t t = 0; t < frames; ++t) {
            const uint32_t stage = std::bit_cast<uint32_t>(s[0]);
            const uint32_t level = std::bit_cast<uint32_t>(s[1]);
            above[t] = envelopeStep(s, params.at(t), voice.currentNote);
            // Sustaining or finished: the notes change only between blocks,
            // so with the same parameters a step that leaves stage and level
            // as they were gives that value for the rest of the block.
            if (!plan.modulated && std::bit_cast<uint32_t>(s[0]) == stage && std::bit_cast<uint32_t>(s[1]) == level) {
                std::fill(above + t + 1, above + frames, above[t]);
                break;
            }
        }
        break;
    case SynthOp::Oscillator:
        // Only a pitch something is sent to changes within the block.
        if (plan.received[0] != kNoBuffer || plan.received[1] != kNoBuffer) {
            for (uint32_t t = 0; t < frames; ++t)
                above[t] = oscillatorStep(s, params.at(t), code.extra[0], voice.triggerNote);
        } else {
            // The same pitch at every sample: its exp2 cache would hand out
            // the same increment each time (a gain or shape may still be
            // modulated).
            const float increment = oscillatorIncrement(s, params.at(0), code.extra[0], voice.triggerNote);
            for (uint32_t t = 0; t < frames; ++t)
                above[t] = oscillatorOutput(s, params.at(t), code.extra[0], increment);
        }
        break;
    case SynthOp::Modulate: {
        // Popping is the plan's business: the next unit finds a lower depth.
        float* toTop = b.modulation[plan.sentTop];
        if (code.stereo) {
            float* toSecond = b.modulation[plan.sentSecond];
            for (uint32_t t = 0; t < frames; ++t) {
                const float amount = modulationAmount(params.at(t));
                toSecond[t] += second[t] * amount;
                toTop[t] += top[t] * amount;
            }
        } else {
            for (uint32_t t = 0; t < frames; ++t)
                toTop[t] += top[t] * modulationAmount(params.at(t));
        }
        break;
    }
    case SynthOp::Multiply:
        for (uint32_t t = 0; t < frames; ++t)
            second[t] = top[t] * second[t];
        break;
    case SynthOp::Duplicate:
        std::copy(top, top + frames, above);
        break;
    case SynthOp::Filter:
        for (uint32_t t = 0; t < frames; ++t)
            top[t] = filterStep(s, params.at(t), code.extra[0], top[t]);
        break;
    case SynthOp::Swap:
        std::swap_ranges(top, top + frames, second);
        break;
    case SynthOp::Add:
        for (uint32_t t = 0; t < frames; ++t)
            second[t] = top[t] + second[t];
        break;
    case SynthOp::Pan:
        for (uint32_t t = 0; t < frames; ++t) {
            const float x = top[t];
            const float position = params.at(t)[0];
            top[t] = x * position;            // right
            above[t] = x * (1.0f - position); // left, on top
        }
        break;
    case SynthOp::Delay:
        delayUnit(ctx, plan, code.stereo, top, second, params);
        break;
    case SynthOp::BusOut:
        for (uint32_t t = 0; t < frames; ++t) {
            const float* p = params.at(t);
            const float left = top[t];
            const float right = second[t];
            b.bus[0][t] += left * p[0];
            b.bus[2][t] += left * p[1];
            b.bus[1][t] += right * p[0];
            b.bus[3][t] += right * p[1];
        }
        break;
    case SynthOp::Distort:
        for (uint32_t t = 0; t < frames; ++t)
            top[t] = shape(top[t], params.at(t)[0]);
        break;
    case SynthOp::Noise: {
        uint32_t seed = ctx.noiseSeed * plan.noiseSeedFactor;
        for (uint32_t t = 0; t < frames; ++t) {
            above[t] = noiseValue(seed, params.at(t));
            seed *= ctx.noiseSeedStride;
        }
        break;
    }
    case SynthOp::SampleHold:
        for (uint32_t t = 0; t < frames; ++t)
            top[t] = sampleHoldStep(s, params.at(t), top[t]);
        break;
    case SynthOp::BusIn: {
        const uint32_t slot = code.extra[0];
        float* right = above;
        float* left = b.stack[depth + 1];
        if (slot + 1 < kBusSlots) {
            std::copy(b.bus[slot + 1], b.bus[slot + 1] + frames, right);
            std::copy(b.bus[slot], b.bus[slot] + frames, left);
            std::fill(b.bus[slot], b.bus[slot] + frames, 0.0f);
            std::fill(b.bus[slot + 1], b.bus[slot + 1] + frames, 0.0f);
        } else {
            std::fill(right, right + frames, 0.0f);
            std::fill(left, left + frames, 0.0f);
        }
        break;
    }
    case SynthOp::MasterOut:
        for (uint32_t t = 0; t < frames; ++t) {
            const float gain = params.at(t)[0];
            const float left = top[t];
            const float right = second[t];
            b.bus[0][t] += left * gain;
            b.bus[1][t] += right * gain;
        }
        break;
    case SynthOp::End:
        break;
    }
    std::copy_n(s, 8, unit.state);
}

// A modulated parameter adds, at the block's first sample, what its
// modulation input holds (every sender runs before it, so that is what they
// send), and at each later sample only what is sent then. Cleared for every
// voice before any runs, since senders may sit in earlier voices.
void startModulationBuffers(BlockContext& ctx, const DecodedSong& song, const BlockPlan& plan)
{
    for (uint32_t v = 0; v < kVoices; ++v) {
        VoiceState& voice = ctx.synth.state.voices[v];
        for (uint32_t i = 0; i < song.voices[v].count; ++i) {
            for (uint32_t p = 0; p < 6; ++p) {
                const int8_t buffer = plan.voices[v].units[i].received[p];
                if (buffer == kNoBuffer)
                    continue;
                float* sent = ctx.buffers.modulation[buffer];
                std::fill(sent, sent + ctx.frames, 0.0f);
                sent[0] = voice.units[i].modulation[p];
                voice.units[i].modulation[p] = 0.0f;
            }
        }
    }
}

// Calls `run` with the parameters of unit `i` of the voice.
template <typename Run>
void withParams(BlockContext& ctx, const DecodedVoice& program, const VoicePlan& plan, uint32_t i, Run run)
{
    if (plan.units[i].modulated) {
        ModulatedParams params(program.units[i], plan.units[i], ctx.buffers);
        run(params);
    } else {
        FixedParams params(program.units[i]);
        run(params);
    }
}

// Two filters of a voice side by side; `a` and `b` are the entries they
// filter in place.
template <typename ParamsA, typename ParamsB>
void filterPair(UnitSlot& unitA, const DecodedUnit& codeA, ParamsA& paramsA, float* a, UnitSlot& unitB,
                const DecodedUnit& codeB, ParamsB& paramsB, float* b, uint32_t frames)
{
    // In locals for the block, as in runUnit.
    float sA[8];
    float sB[8];
    std::copy_n(unitA.state, 8, sA);
    std::copy_n(unitB.state, 8, sB);
    for (uint32_t t = 0; t < frames; ++t) {
        a[t] = filterStep(sA, paramsA.at(t), codeA.extra[0], a[t]);
        b[t] = filterStep(sB, paramsB.at(t), codeB.extra[0], b[t]);
    }
    std::copy_n(sA, 8, unitA.state);
    std::copy_n(sB, 8, unitB.state);
}

// Two oscillators in a row whose pitches nothing modulates: they read no
// stack entry, so their phase chains can run side by side in one loop.
template <typename ParamsA, typename ParamsB>
void oscillatorPair(const VoiceState& voice, UnitSlot& unitA, const DecodedUnit& codeA, ParamsA& paramsA, float* a,
                    UnitSlot& unitB, const DecodedUnit& codeB, ParamsB& paramsB, float* b, uint32_t frames)
{
    // In locals for the block, as in runUnit.
    float sA[8];
    float sB[8];
    std::copy_n(unitA.state, 8, sA);
    std::copy_n(unitB.state, 8, sB);
    const float incrementA = oscillatorIncrement(sA, paramsA.at(0), codeA.extra[0], voice.triggerNote);
    const float incrementB = oscillatorIncrement(sB, paramsB.at(0), codeB.extra[0], voice.triggerNote);
    for (uint32_t t = 0; t < frames; ++t) {
        a[t] = oscillatorOutput(sA, paramsA.at(t), codeA.extra[0], incrementA);
        b[t] = oscillatorOutput(sB, paramsB.at(t), codeB.extra[0], incrementB);
    }
    std::copy_n(sA, 8, unitA.state);
    std::copy_n(sB, 8, unitB.state);
}

bool isSteadyOscillator(const DecodedUnit& code, const UnitPlan& plan)
{
    return code.op == SynthOp::Oscillator && plan.received[0] == kNoBuffer && plan.received[1] == kNoBuffer;
}

void runVoice(BlockContext& ctx, const DecodedVoice& program, const VoicePlan& plan, VoiceState& voice)
{
    auto runOne = [&](uint32_t i) {
        const UnitPlan& unitPlan = plan.units[i];
        if (unitPlan.runsEarly)
            return; // with the oscillator it pairs with
        if (const uint32_t partner = unitPlan.oscillatorPartner) {
            float* first = ctx.buffers.stack[unitPlan.stackDepth];
            float* second = ctx.buffers.stack[plan.units[partner].stackDepth];
            withParams(ctx, program, plan, i, [&](auto& paramsA) {
                withParams(ctx, program, plan, partner, [&](auto& paramsB) {
                    oscillatorPair(voice, voice.units[i], program.units[i], paramsA, first, voice.units[partner],
                                   program.units[partner], paramsB, second, ctx.frames);
                });
            });
            return;
        }
        withParams(ctx, program, plan, i,
                   [&](auto& params) { runUnit(ctx, voice, voice.units[i], program.units[i], unitPlan, params); });
    };
    for (uint32_t i = 0; i < program.count; ++i) {
        const uint32_t partner = plan.units[i].filterPartner;
        if (partner == 0) {
            runOne(i);
            continue;
        }
        // The swap right after the first filter moves its input, and the
        // units up to the partner do not reach it, so both filters run last.
        for (uint32_t k = i + 1; k < partner; ++k)
            runOne(k);
        float* first = ctx.buffers.stack[plan.units[i].stackDepth - 2];
        float* second = ctx.buffers.stack[plan.units[partner].stackDepth - 1];
        withParams(ctx, program, plan, i, [&](auto& paramsA) {
            withParams(ctx, program, plan, partner, [&](auto& paramsB) {
                filterPair(voice.units[i], program.units[i], paramsA, first, voice.units[partner],
                           program.units[partner], paramsB, second, ctx.frames);
            });
        });
        i = partner;
    }
}

// A filter is a chain from sample to sample that the processor cannot
// overlap with the rest of its loop. When the voice swaps the filtered value
// away at once and the units after the swap stay above it up to another
// filter, the first filter can run later, together with that one, their
// chains side by side (the hats' two channels, the pad's).
void planFilterPairs(const DecodedVoice& program, VoicePlan& voice)
{
    for (uint32_t i = 0; i + 2 < program.count; ++i) {
        if (program.units[i].op != SynthOp::Filter || program.units[i + 1].op != SynthOp::Swap)
            continue;
        // The filtered value lands at this entry after the swap.
        const uint32_t filtered = voice.units[i].stackDepth - 2u;
        for (uint32_t j = i + 2; j < program.count; ++j) {
            const DecodedUnit& unit = program.units[j];
            const StackUse use = stackUse(unit.op, unit.stereo, modulateTarget(unit) & kModulatePop);
            if (uint32_t(voice.units[j].stackDepth) - use.takes <= filtered)
                break; // reads or writes the filtered value
            if (unit.op == SynthOp::Filter) {
                voice.units[i].filterPartner = uint8_t(j);
                i = j;
                break;
            }
        }
    }
}

// An oscillator reads no stack entry, so one whose pitch nothing modulates
// can run early, alongside an earlier such oscillator (the bass's pair, the
// lead's, the pad's saws), when no unit in between touches the entry it
// pushes to or sends anything.
void planOscillatorPairs(const DecodedVoice& program, VoicePlan& voice)
{
    for (uint32_t i = 0; i < program.count; ++i) {
        if (!isSteadyOscillator(program.units[i], voice.units[i]) || voice.units[i].runsEarly)
            continue;
        uint32_t reached = 0; // the units after i touch only entries below this
        for (uint32_t j = i + 1; j < program.count; ++j) {
            const DecodedUnit& unit = program.units[j];
            const UnitPlan& planned = voice.units[j];
            if (isSteadyOscillator(unit, planned) && !planned.runsEarly && planned.stackDepth >= reached) {
                voice.units[i].oscillatorPartner = uint8_t(j);
                voice.units[j].runsEarly = true;
                break;
            }
            if (unit.op == SynthOp::Modulate)
                break;
            const StackUse use = stackUse(unit.op, unit.stereo, false);
            const uint32_t depth = planned.stackDepth;
            reached = std::max({reached, depth, depth - use.takes + use.leaves});
        }
    }
}

} // namespace

bool planBlocks(const DecodedSong& song, BlockPlan& plan)
{
    plan.blockFrames = kMaxBlockFrames;
    plan.noiseSeedStride = 1;
    plan.modulationBuffers = 0;
    std::fill(std::begin(plan.busUsed), std::end(plan.busUsed), false);
    // Every voice's plan is cleared first: a voice's units can be sent to by
    // the voices before it.
    for (VoicePlan& voice : plan.voices) {
        for (UnitPlan& unit : voice.units) {
            unit = {};
            std::fill(std::begin(unit.received), std::end(unit.received), kNoBuffer);
            unit.sentTop = unit.sentSecond = kNoBuffer;
        }
    }
    bool busCleared[kBusSlots] = {};
    uint32_t nextDelayLine = 0;
    for (uint32_t v = 0; v < kVoices; ++v) {
        const DecodedVoice& program = song.voices[v];
        VoicePlan& voice = plan.voices[v];
        uint32_t depth = 0;
        for (uint32_t i = 0; i < program.count; ++i) {
            const DecodedUnit& unit = program.units[i];
            const StackUse use = stackUse(unit.op, unit.stereo, modulateTarget(unit) & kModulatePop);
            if (depth < use.takes || depth - use.takes + use.leaves > kStackDepth)
                return false;
            voice.units[i].stackDepth = uint8_t(depth);
            depth = depth - use.takes + use.leaves;

            if (unit.op == SynthOp::Modulate && !planModulate(plan, song, v, i + 1, unit))
                return false;
            if (unit.op == SynthOp::Delay)
                planDelay(voice.units[i], unit, nextDelayLine, plan.blockFrames);
            if (unit.op == SynthOp::Noise) {
                plan.noiseSeedStride *= kNoiseMultiplier;
                voice.units[i].noiseSeedFactor = plan.noiseSeedStride;
            }
            planBus(plan, unit, busCleared);
        }
        planFilterPairs(program, voice);
        planOscillatorPairs(program, voice);
    }
    for (uint32_t slot = 2; slot < kBusSlots; ++slot)
        if (plan.busUsed[slot] && !busCleared[slot])
            return false;
    return true;
}

void renderBlock(Synth& synth, const DecodedSong& song, const BlockPlan& plan, float* out, uint32_t frames)
{
    BlockBuffers buffers;
    float* bus = synth.state.bus;
    // At the start of every sample a used bus slot holds 0: the master slots
    // were emptied into the output, the others by the BusIn that reads them
    // last. The block's first sample continues from the state.
    for (uint32_t slot = 0; slot < kBusSlots; ++slot) {
        std::fill(buffers.bus[slot], buffers.bus[slot] + frames, 0.0f);
        buffers.bus[slot][0] = bus[slot];
    }

    BlockContext ctx{synth,           buffers,
                     frames,          uint32_t(synth.sampleCounter & (kDelayLineLength - 1)),
                     synth.noiseSeed, plan.noiseSeedStride};
    startModulationBuffers(ctx, song, plan);
    for (uint32_t v = 0; v < kVoices; ++v)
        runVoice(ctx, song.voices[v], plan.voices[v], synth.state.voices[v]);

    for (uint32_t t = 0; t < frames; ++t) {
        out[2 * t] = finiteOrZero(buffers.bus[0][t]);
        out[2 * t + 1] = finiteOrZero(buffers.bus[1][t]);
    }
    bus[0] = 0.0f;
    bus[1] = 0.0f;
    for (uint32_t slot = 2; slot < kBusSlots; ++slot)
        if (plan.busUsed[slot])
            bus[slot] = buffers.bus[slot][frames - 1];
    for (uint32_t t = 0; t < frames; ++t)
        synth.noiseSeed *= plan.noiseSeedStride;
}

} // namespace synth
