// The compile-time checks of a song's instruments, fed programs that the
// built-in song must never contain.
#include <gtest/gtest.h>

#include "synth/song_checks.h"

namespace lorvane::test {
namespace {

using namespace synth;
using namespace synth::format;

// The two verdicts are independent, and a case in the table below breaks at most one rule, so a
// failure points at the check that misjudged it.
struct CheckCase {
    const char* name;
    Instrument instrument;
    bool stackInBounds;
    bool paramsInRange;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CheckCase's namespace;
// without it a failure would print the struct's raw bytes instead of the case's name.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr Unit kNote = oscillator({.wave = Wave::Saw});

// Builds a program whose stack depth peaks at exactly `count` and comes back to one value. It
// takes 2 * count - 1 units, which must fit the instrument's unit array: pushes(9) makes 17.
Instrument pushes(int count)
{
    Instrument instrument;
    for (int i = 0; i < count; ++i)
        instrument.units[instrument.count++] = kNote;
    // Starts at 1 because an add takes two values and leaves one, so eight notes need only seven
    // adds.
    for (int i = 1; i < count; ++i)
        instrument.units[instrument.count++] = add();
    return instrument;
}

class SongChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(SongChecks, AcceptOnlyWellFormedInstruments)
{
    const CheckCase& c = GetParam();
    // EXPECT rather than ASSERT, so that a wrong stack verdict still lets the parameter verdict be
    // reported.
    EXPECT_EQ(stackStaysInBounds(c.instrument), c.stackInBounds);
    EXPECT_EQ(parametersInRange(c.instrument), c.paramsInRange);
}

// Depths can be traced by hand: Balanced goes 1, 2, 1, 2, 0, as pan turns one value into the two
// that busOut takes. Values left at the end are accepted, as in EightValuesFit, which finishes
// with one. The last argument turns each case's name into part of the test's name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Synth, SongChecks,
    testing::Values(
        CheckCase{"Balanced", {envelope({0, 64, 64, 64, 128}), kNote, multiply(), pan(64), busOut(128, 0)}, true, true},
        CheckCase{"EightValuesFit", pushes(8), true, true}, CheckCase{"NineOverflow", pushes(9), false, true},
        CheckCase{"PopsAnEmptyStack", {kNote, add(), pan(64), busOut(128, 0)}, false, true},
        CheckCase{"BusOutOfOneValue", {kNote, busOut(128, 0)}, false, true},
        CheckCase{"SwapNeedsTwo", {kNote, swap()}, false, true},
        CheckCase{"DuplicateOfNothing", {duplicate()}, false, true},
        // A modulation that keeps its value leaves it for the next unit; one
        // that pops takes it; stereo sends use two values.
        CheckCase{"ModulateCopyLeavesTheValue",
                  {kNote, modulate({.amount = 80, .unit = 3, .param = 0, .pop = false}), kNote, add(), pan(64),
                   busOut(9, 9)},
                  true,
                  true},
        CheckCase{"ModulatePopTakesTheValue",
                  {kNote, modulate({.amount = 80, .unit = 3, .param = 0}), kNote, add(), pan(64), busOut(9, 9)},
                  false,
                  true},
        CheckCase{"StereoModulateNeedsTwo",
                  {kNote, modulate({.amount = 80, .unit = 1, .param = 0, .stereo = true})},
                  false,
                  true},
        CheckCase{
            "StereoDelayNeedsTwo",
            {kNote,
             delay(
                 {.inputGain = 9, .dry = 9, .feedback = 9, .damping = 9, .firstTime = 0, .count = 1, .stereo = true})},
            false,
            true},
        CheckCase{"StereoBusIn", {busIn(2, true), masterOut(128)}, true, true},
        // Parameter bytes: fractions stop at 128, pitch offsets use the byte.
        CheckCase{"FilterFrequency200",
                  {kNote, filter({.frequency = 200, .resonance = 64, .outputs = kFilterLow})},
                  true,
                  false},
        CheckCase{"DelayFeedback200",
                  {kNote, delay({.inputGain = 9, .dry = 9, .feedback = 200, .damping = 9, .firstTime = 2, .count = 1})},
                  true,
                  false},
        CheckCase{"ShapeOf129", {kNote, distort(129)}, true, false},
        CheckCase{"EnvelopeGain200", {envelope({0, 64, 64, 64, 200})}, true, false},
        CheckCase{"OscillatorGainAt128", {oscillator({.wave = Wave::Sine, .gain = 128})}, true, true},
        CheckCase{
            "TransposeAndDetune200", {oscillator({.wave = Wave::Sine, .transpose = 200, .detune = 200})}, true, true}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(SongChecks, EveryInstrumentMustPass)
{
    constexpr std::array<Instrument, 2> good = {Instrument{busIn(2, true), masterOut(128)},
                                                Instrument{kNote, pan(64), busOut(64, 64)}};
    // Evaluated by the compiler, so a wrong verdict here stops the build, and both checks must
    // stay usable in constant expressions.
    static_assert(everyInstrument(good, stackStaysInBounds));
    static_assert(everyInstrument(good, parametersInRange));
    // The bad instrument comes second, so looking at the first alone would not find it. It breaks
    // both rules at once: busOut gets one value instead of two, and its 200 is above the limit of
    // 128.
    constexpr std::array<Instrument, 2> oneBad = {good[0], Instrument{kNote, busOut(64, 200)}};
    EXPECT_FALSE(everyInstrument(oneBad, stackStaysInBounds));
    EXPECT_FALSE(everyInstrument(oneBad, parametersInRange));
}

} // namespace
} // namespace lorvane::test
