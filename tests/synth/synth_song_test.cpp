// Rows, lengths and the song format: how notes reach the voices and how the
// readable song becomes bytes.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "synth/song.h"
#include "tests/synth/tiny_song.h"

namespace lorvane::test {
namespace {

// --- Row update -------------------------------------------------------------

// Envelope (sustains at 1) -> oscillator -> delay: state that a new note must
// clear and delay memory that it must not.
class SynthRows : public testing::Test {
protected:
    static constexpr std::array<Instrument, 1> kVoices = {
        Instrument{envelope({.attack = 0, .decay = 128, .sustain = 128, .release = 96, .gain = 128}),
                   oscillator({.wave = Wave::Saw}), multiply(),
                   delay({.inputGain = 128, .dry = 128, .feedback = 64, .damping = 0, .firstTime = 2, .count = 1}),
                   pan(64), busOut(128, 0)}};
    const TinySong tiny =
        tinySong(kVoices, {pattern("A#3 ... === C-4 ... ... ... ... ... ... ... ... ... ... ... ...")});
    Player player{tiny};

    float phase() { return player.unit(0, 2).state[0]; }
    float level() { return player.unit(0, 1).state[1]; }
    int stage() { return std::bit_cast<int32_t>(player.unit(0, 1).state[0]); }
};

TEST_F(SynthRows, HoldNoteOffAndRetrigger)
{
    // A#3 does not fit a whole number of periods into a row, so a phase that
    // restarted would show.
    const float increment = 220.0f * std::exp2(1.0f / 12.0f) / kSampleRate;
    auto advance = [](float from, float to) { return std::fmod(to - from + 1.0f, 1.0f); };

    player.render(kSamplesPerRow);
    EXPECT_EQ(player.voice(0).triggerNote, 70);
    EXPECT_EQ(player.voice(0).currentNote, 70);
    const float phaseAtRowEnd = phase();
    ASSERT_GT(std::fabs(phaseAtRowEnd), 10 * increment);

    // Row 1 holds: the oscillator runs on, nothing is cleared.
    player.render(1);
    EXPECT_EQ(player.voice(0).currentNote, 70);
    EXPECT_EQ(stage(), 2);
    EXPECT_NEAR(advance(phaseAtRowEnd, phase()), increment, 1e-5);
    player.render(kSamplesPerRow - 1);

    // Row 2 releases: the pitch stays, the envelope falls.
    const float phaseBefore = phase();
    player.render(1);
    EXPECT_EQ(player.voice(0).triggerNote, 70);
    EXPECT_EQ(player.voice(0).currentNote, 0);
    EXPECT_EQ(stage(), 3);
    EXPECT_LT(level(), 1.0f);
    EXPECT_NEAR(advance(phaseBefore, phase()), increment, 1e-5); // still note 70's increment
    player.render(kSamplesPerRow - 1);
    EXPECT_GT(level(), 0.0f); // still releasing when the next note comes

    // Row 3 triggers C-4 during the release: the voice starts from silence,
    // the echo in the delay memory lives on.
    float echo = 0.0f;
    for (float v : player.synth->delay.lines[0].ring)
        echo += std::fabs(v);
    ASSERT_GT(echo, 0.0f);
    player.render(1);
    EXPECT_EQ(player.voice(0).triggerNote, 72);
    EXPECT_EQ(player.voice(0).currentNote, 72);
    EXPECT_EQ(stage(), 1); // attack byte 0: at the top after one sample
    EXPECT_FLOAT_EQ(level(), 1.0f);
    const float c4 = 220.0f * std::exp2(3.0f / 12.0f) / kSampleRate;
    EXPECT_NEAR(phase(), c4, 1e-6); // phase restarted from 0
    float echoAfter = 0.0f;
    for (float v : player.synth->delay.lines[0].ring)
        echoAfter += std::fabs(v);
    EXPECT_GE(echoAfter, echo * 0.5f);
}

// --- Lengths and row timing ---------------------------------------------------

TEST(SynthLength, BuiltInSongIs240Seconds)
{
    EXPECT_EQ(kSongFrames, 10584000u);
    EXPECT_EQ(songFrames(builtInSong()), kSongFrames);
    EXPECT_EQ(kSongFrames * 2 * sizeof(float), 84672000u);
}

TEST(SynthLength, WritesExactlyTheFramesAskedFor)
{
    constexpr std::array<Instrument, 1> voices = {Instrument{constant(128), pan(64), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    constexpr uint64_t frames = 1000;
    std::vector<float> out(2 * frames + 8, -7.0f);
    renderSong(tiny.song(), out.data(), frames);
    EXPECT_EQ(out[2 * frames - 1], 0.5f);
    for (size_t i = 2 * frames; i < out.size(); ++i)
        EXPECT_EQ(out[i], -7.0f) << i;
}

TEST(SynthLength, FrameKBelongsToRowKDividedBy6615)
{
    // A note on row 1 only (envelope with instant attack times a constant):
    // silent through frame 6614, sounding from frame 6615; rows past the end
    // of the order list trigger nothing new.
    constexpr std::array<Instrument, 1> voices = {
        Instrument{envelope({.attack = 0, .decay = 128, .sustain = 128, .release = 0, .gain = 128}), constant(128),
                   multiply(), pan(0), masterOut(128)}};
    const TinySong tiny =
        tinySong(voices, {pattern("... A-3 === ... ... ... ... ... ... ... ... ... ... ... ... ...")});
    Player player(tiny);
    const auto out = player.render(3 * kSamplesPerRow + 1);
    EXPECT_EQ(out[2 * (kSamplesPerRow - 1)], 0.0f);
    EXPECT_EQ(out[2 * kSamplesPerRow], 1.0f);
    EXPECT_EQ(out[2 * (2 * kSamplesPerRow - 1)], 1.0f);
    EXPECT_EQ(out[2 * (2 * kSamplesPerRow)], 0.0f); // note-off on row 2, release byte 0

    player.render(16 * kSamplesPerRow); // past the only order position
    EXPECT_EQ(player.voice(0).currentNote, 0);
}

// --- The song format ------------------------------------------------------------

TEST(SongFormat, NoteNamesHoldsAndOffs)
{
    constexpr Pattern p = pattern("A-3 ... === C-4 C#4 A-0 G-9 ... ... ... ... ... ... ... ... B-1");
    EXPECT_EQ(p[0], 69);
    EXPECT_EQ(p[1], kHold);
    EXPECT_EQ(p[2], kNoteOff);
    EXPECT_EQ(p[3], 72);
    EXPECT_EQ(p[4], 73);
    EXPECT_EQ(p[5], 33);
    EXPECT_EQ(p[6], 139);
    EXPECT_EQ(p[15], 47);
}

TEST(SongFormat, OrderRunsCycleThroughTheirPatterns)
{
    constexpr auto order = orderList<7>({{{5}, 2}, {{1, 2, 3}, 4}, {{9}, 1}});
    constexpr std::array<uint8_t, 7> expected = {5, 5, 1, 2, 3, 1, 9};
    EXPECT_EQ(order, expected);
}

TEST(SongFormat, SpliceTransposeAndNoteNames)
{
    constexpr Pattern a = pattern("A-3 ... === C-4 ... ... ... ... ... ... ... ... ... ... ... E-4");
    constexpr Pattern b = pattern("B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3 B-3");
    constexpr Pattern spliced = splice(a, b, 3);
    EXPECT_EQ((std::vector<uint8_t>(spliced.begin(), spliced.begin() + 5)),
              (std::vector<uint8_t>{69, kHold, kNoteOff, 71, 71}));
    EXPECT_EQ(splice(a, b, 0), b);
    EXPECT_EQ(splice(a, b, kRowsPerPattern), a);

    // Notes move; holds and note-offs are not notes and stay.
    constexpr Pattern up = transpose(a, 2);
    EXPECT_EQ(up[0], 71);
    EXPECT_EQ(up[1], kHold);
    EXPECT_EQ(up[2], kNoteOff);
    EXPECT_EQ(up[3], 74);
    EXPECT_EQ(up[15], 78);

    EXPECT_EQ(note("A-3"), 69);
    EXPECT_EQ(note("C#4"), 73);
}

// Written bars start `late` rows into their order position: stored pattern i
// is the end of written bar i - 1 and the start of written bar i, and equal
// stored patterns are kept once.
TEST(SongFormat, StoreLateShiftsRowsAcrossBarLinesAndSharesEqualPatterns)
{
    static constexpr std::array<Pattern, 3> kWritten = {
        pattern("A-3 ... ... ... ... ... ... ... ... ... ... ... ... ... === C-4"),
        pattern("E-4 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ..."),
        pattern("A-3 ... ... ... ... ... ... ... ... ... ... ... ... ... === C-4"), // equal to 0
    };
    // Track 1 plays what track 0 plays, through the copy of its first pattern.
    static constexpr std::array<std::array<uint8_t, 3>, 2> kOrders = {{{0, 0, 1}, {2, 0, 1}}};
    constexpr auto stored = storeLate<8>(kWritten, kOrders, 2);

    ASSERT_EQ(stored.patternCount, 3u);
    const auto storedRows = [&](size_t track, size_t bar) { return stored.patterns[stored.orders[track][bar]]; };
    // Before the first bar the rows hold; the bar's own rows follow.
    EXPECT_EQ(storedRows(0, 0), pattern("... ... A-3 ... ... ... ... ... ... ... ... ... ... ... ... ..."));
    // The last two rows of the bar before open the next stored pattern.
    EXPECT_EQ(storedRows(0, 1), pattern("=== C-4 A-3 ... ... ... ... ... ... ... ... ... ... ... ... ..."));
    EXPECT_EQ(storedRows(0, 2), pattern("=== C-4 E-4 ... ... ... ... ... ... ... ... ... ... ... ... ..."));
    EXPECT_EQ(stored.orders[1], stored.orders[0]);
    // No shift stores the written patterns as they are.
    constexpr auto unshifted = storeLate<8>(kWritten, kOrders, 0);
    EXPECT_EQ(unshifted.patternCount, 2u);
    EXPECT_EQ(unshifted.patterns[unshifted.orders[0][2]], kWritten[1]);
}

TEST(SongFormat, UnitsAssembleToOpcodesParametersAndExtraBytes)
{
    constexpr std::array<Instrument, 2> voices = {
        Instrument{oscillator({.wave = Wave::Sine,
                               .transpose = 1,
                               .detune = 2,
                               .phase = 3,
                               .color = 4,
                               .shape = 5,
                               .gain = 6,
                               .lowFrequency = true}),
                   modulate({.amount = 7, .unit = 12, .param = 0, .pop = false, .stereo = true})},
        Instrument{delay({.inputGain = 40,
                          .dry = 128,
                          .feedback = 125,
                          .damping = 64,
                          .firstTime = 2,
                          .count = 15,
                          .stereo = true})}};
    constexpr Streams s = assemble(voices);
    const std::vector<uint8_t> program(s.program.begin(), s.program.begin() + s.programSize);
    const std::vector<uint8_t> params(s.params.begin(), s.params.begin() + s.paramsSize);
    EXPECT_EQ(program, (std::vector<uint8_t>{2 << 1, (3 << 1) | 1, 0, (10 << 1) | 1, 0}));
    EXPECT_EQ(params, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0x48, 7, 192, 0, 40, 128, 125, 64, 2, 15}));
}

// Walking the built-in program with the opcode layouts must use up the
// parameter stream exactly: otherwise every unit after a slip reads the
// wrong bytes.
TEST(SongFormat, BuiltInSongStreamsAgree)
{
    const Song& song = builtInSong();
    uint32_t programs = 0;
    uint32_t paramBytes = 0;
    uint32_t units = 0;
    for (uint32_t i = 0; i < song.programSize; ++i) {
        const uint8_t op = song.program[i] >> 1;
        if (op == 0) {
            ++programs;
            EXPECT_LE(units, kUnitSlots);
            units = 0;
            continue;
        }
        ASSERT_LT(op, kOpCount);
        ++units;
        paramBytes += kOpLayouts[op].paramCount + kOpLayouts[op].extraBytes;
    }
    EXPECT_EQ(programs, kVoices);
    EXPECT_EQ(paramBytes, song.paramsSize);
    EXPECT_EQ(song.orderLength, kOrderLength);
    for (uint32_t i = 0; i < kTracks * song.orderLength; ++i)
        EXPECT_LT(song.orders[i], song.patternCount) << i;
}

} // namespace
} // namespace lorvane::test
