#pragma once
// Checks of a song's instruments while it is assembled at compile time, so
// the built-in song cannot hand the synthesizer a program it would only
// survive by its run-time guards: a value stack that overflows or is popped
// empty, or a parameter byte past the range its unit is made for.
#include <array>
#include <cstddef>
#include <cstdint>

#include "synth/song_format.h"

namespace synth::format {

// How a unit uses the value stack: it needs `takes` values there and puts
// `leaves` values in their place.
struct StackUse {
    uint8_t takes;
    uint8_t leaves;
};

constexpr StackUse stackUse(const Unit& unit)
{
    const uint8_t channels = unit.stereo ? 2 : 1;
    switch (unit.op) {
    case SynthOp::Envelope:
    case SynthOp::Oscillator:
    case SynthOp::Noise:
        return {0, 1};
    case SynthOp::Modulate:
        return {channels, uint8_t((unit.extra[0] & kModulatePop) ? 0 : channels)};
    case SynthOp::Multiply:
    case SynthOp::Add:
        return {2, 1};
    case SynthOp::Duplicate:
    case SynthOp::Pan:
        return {1, 2};
    case SynthOp::Filter:
    case SynthOp::Distort:
    case SynthOp::SampleHold:
        return {1, 1};
    case SynthOp::Swap:
        return {2, 2};
    case SynthOp::Delay:
        return {channels, channels};
    case SynthOp::BusOut:
    case SynthOp::MasterOut:
        return {2, 0};
    case SynthOp::BusIn:
        return {0, 2};
    case SynthOp::End:
        break;
    }
    return {0, 0};
}

// Never more than kStackDepth values, never a value taken that is not there.
constexpr bool stackStaysInBounds(const Instrument& instrument)
{
    uint32_t depth = 0;
    for (size_t i = 0; i < instrument.count; ++i) {
        const StackUse use = stackUse(instrument.units[i]);
        if (depth < use.takes)
            return false;
        depth = depth - use.takes + use.leaves;
        if (depth > kStackDepth)
            return false;
    }
    return true;
}

// Parameters are bytes over 128: levels, gains, rates, the filter frequency,
// feedback and the modulation amount (which maps 0..128 to -1..+1) are made
// for 0..1, and past it some turn unstable (a filter frequency or a delay
// feedback above 1) or divide by zero (a shape above 1). Only the
// oscillator's transpose and detune, semitone offsets around 64, use the
// whole byte.
constexpr bool isFraction(SynthOp op, size_t param)
{
    return !(op == SynthOp::Oscillator && (param == param::transpose || param == param::detune));
}

constexpr bool parametersInRange(const Instrument& instrument)
{
    for (size_t i = 0; i < instrument.count; ++i) {
        const Unit& unit = instrument.units[i];
        for (size_t p = 0; p < paramCount(unit.op); ++p)
            if (isFraction(unit.op, p) && unit.params[p] > 128)
                return false;
    }
    return true;
}

template <size_t V>
constexpr bool everyInstrument(const std::array<Instrument, V>& instruments, bool (*check)(const Instrument&))
{
    for (const Instrument& instrument : instruments)
        if (!check(instrument))
            return false;
    return true;
}

} // namespace synth::format
