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

constexpr StackUse stackUse(const Unit& unit)
{
    return stackUse(unit.op, unit.stereo, unit.extra[0] & kModulatePop);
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
