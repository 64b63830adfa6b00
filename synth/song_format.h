#pragma once
// The readable form of a song, assembled into the synthesizer's byte streams
// at compile time. Instruments are lists of units with named parameters
// (bytes: 0..255, 128 = 1.0, 64 = 0.5), patterns are rows of note names, and
// each track has an order list of runs of patterns. Mistakes (a bad note name,
// an order list of the wrong length) stop the build.
//
// Notes: "A-3" is note 69, 220 Hz; "C#4" is a sharp; "..." holds the previous
// row; "===" releases the note.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "synth/synth.h"

namespace synth::format {

struct Unit {
    SynthOp op = SynthOp::End;
    bool stereo = false;
    uint8_t params[6] = {};
    uint8_t extra[2] = {};
};

constexpr uint8_t paramCount(SynthOp op)
{
    return kOpLayouts[uint8_t(op)].paramCount;
}
constexpr uint8_t extraCount(SynthOp op)
{
    return kOpLayouts[uint8_t(op)].extraBytes;
}

// Parameter numbers, for modulation targets.
namespace param {
constexpr uint8_t attack = 0, decay = 1, sustain = 2, release = 3, envelopeGain = 4;
constexpr uint8_t transpose = 0, detune = 1, phase = 2, color = 3, shape = 4, gain = 5;
constexpr uint8_t frequency = 0, resonance = 1;
constexpr uint8_t position = 0;
constexpr uint8_t drive = 0;
} // namespace param

struct EnvelopeParams {
    uint8_t attack, decay, sustain, release, gain;
};
constexpr Unit envelope(EnvelopeParams e)
{
    return {SynthOp::Envelope, false, {e.attack, e.decay, e.sustain, e.release, e.gain}};
}

enum class Wave : uint8_t { Sine = kWaveSine, Saw = kWaveSaw, Pulse = kWavePulse };

struct OscillatorParams {
    Wave wave;
    uint8_t transpose = 64; // semitones around 64
    uint8_t detune = 64;    // 1/64 semitone steps around 64
    uint8_t phase = 0;
    uint8_t color = 64; // pulse width; saw: triangle at 64, saw at 0; sine: 128 for a plain sine
    uint8_t shape = 64; // 64 leaves the wave as it is
    uint8_t gain = 128;
    bool lowFrequency = false; // ignores the note: an LFO
};
constexpr Unit oscillator(OscillatorParams o)
{
    const uint8_t flags = uint8_t(uint8_t(o.wave) | (o.lowFrequency ? kLowFrequency : 0));
    return {SynthOp::Oscillator, false, {o.transpose, o.detune, o.phase, o.color, o.shape, o.gain}, {flags}};
}

// Sends the top value (times (amount - 64) / 64) to parameter `param` of the
// unit at position `unit` (1 = the first unit) of this voice. pop takes the
// value off the stack; otherwise a copy is sent.
struct ModulateParams {
    uint8_t amount;
    uint8_t unit;
    uint8_t param;
    bool pop = true;
    bool stereo = false;
};
constexpr Unit modulate(ModulateParams m)
{
    const uint16_t target = uint16_t((m.unit << 4) | (m.pop ? kModulatePop : 0) | m.param);
    return {SynthOp::Modulate, m.stereo, {m.amount}, {uint8_t(target & 0xFF), uint8_t(target >> 8)}};
}

constexpr Unit multiply()
{
    return {SynthOp::Multiply};
}
constexpr Unit add()
{
    return {SynthOp::Add};
}
constexpr Unit duplicate()
{
    return {SynthOp::Duplicate};
}
constexpr Unit swap()
{
    return {SynthOp::Swap};
}

struct FilterParams {
    uint8_t frequency; // cutoff ~ (frequency / 128)^2 * 7000 Hz
    uint8_t resonance; // damping: lower rings more
    uint8_t outputs;   // kFilterLow | kFilterBand | kFilterHigh | kFilterMinusHigh
};
constexpr Unit filter(FilterParams f)
{
    return {SynthOp::Filter, false, {f.frequency, f.resonance}, {f.outputs}};
}

// 0 = left, 64 = centre, 128 = right.
constexpr Unit pan(uint8_t position)
{
    return {SynthOp::Pan, false, {position}};
}

struct DelayParams {
    uint8_t inputGain;
    uint8_t dry;
    uint8_t feedback;
    uint8_t damping;
    uint8_t firstTime; // index into kDelayTimes
    uint8_t count;     // (count + 1) / 2 lines per channel
    bool stereo = false;
};
constexpr Unit delay(DelayParams d)
{
    return {SynthOp::Delay, d.stereo, {d.inputGain, d.dry, d.feedback, d.damping}, {d.firstTime, d.count}};
}

constexpr Unit busOut(uint8_t masterGain, uint8_t auxGain)
{
    return {SynthOp::BusOut, false, {masterGain, auxGain}};
}
constexpr Unit distort(uint8_t drive)
{
    return {SynthOp::Distort, false, {drive}};
}
constexpr Unit noise(uint8_t shape, uint8_t gain)
{
    return {SynthOp::Noise, false, {shape, gain}};
}
constexpr Unit sampleHold(uint8_t rate)
{
    return {SynthOp::SampleHold, false, {rate}};
}
constexpr Unit busIn(uint8_t slot, bool stereo)
{
    return {SynthOp::BusIn, stereo, {}, {slot}};
}
constexpr Unit masterOut(uint8_t gain)
{
    return {SynthOp::MasterOut, false, {gain}};
}

struct Instrument {
    std::array<Unit, kUnitSlots> units{};
    size_t count = 0;

    constexpr Instrument() = default;
    constexpr Instrument(std::initializer_list<Unit> list)
    {
        if (list.size() > kUnitSlots)
            throw "an instrument has at most 63 units";
        for (const Unit& unit : list)
            units[count++] = unit;
    }
};

// The byte streams of up to seven instruments, in fixed-size storage so that
// songs assemble at compile time and test songs at run time alike.
struct Streams {
    std::array<uint8_t, kVoices*(kUnitSlots + 1)> program{};
    size_t programSize = 0;
    std::array<uint8_t, kVoices * kUnitSlots * 8> params{};
    size_t paramsSize = 0;
};

template <size_t V>
constexpr Streams assemble(const std::array<Instrument, V>& voices)
{
    static_assert(V <= kVoices);
    Streams streams;
    for (const Instrument& voice : voices) {
        for (size_t i = 0; i < voice.count; ++i) {
            const Unit& unit = voice.units[i];
            streams.program[streams.programSize++] = uint8_t((uint8_t(unit.op) << 1) | (unit.stereo ? 1 : 0));
            for (size_t p = 0; p < paramCount(unit.op); ++p)
                streams.params[streams.paramsSize++] = unit.params[p];
            for (size_t e = 0; e < extraCount(unit.op); ++e)
                streams.params[streams.paramsSize++] = unit.extra[e];
        }
        streams.program[streams.programSize++] = 0;
    }
    return streams;
}

using Pattern = std::array<uint8_t, kRowsPerPattern>;

consteval uint8_t noteNumber(char letter, char sharp, char octave)
{
    constexpr int semitoneOf[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (letter < 'A' || letter > 'G' || (sharp != '-' && sharp != '#') || octave < '0' || octave > '9')
        throw "a note is written like C-4 or C#4";
    const int note = 12 * (octave - '0' + 2) + semitoneOf[letter - 'A'] + (sharp == '#' ? 1 : 0);
    if (note < 2 || note > 255)
        throw "note out of range";
    return uint8_t(note);
}

// One note by name, e.g. note("A-3") == 69.
consteval uint8_t note(const char (&name)[4])
{
    return noteNumber(name[0], name[1], name[2]);
}

// Sixteen space-separated three-character rows.
template <size_t N>
consteval Pattern pattern(const char (&text)[N])
{
    Pattern rows{};
    size_t row = 0;
    size_t i = 0;
    while (i + 1 < N) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 3 > N - 1 || row == kRowsPerPattern)
            throw "a pattern has sixteen three-character rows";
        const char a = text[i], b = text[i + 1], c = text[i + 2];
        i += 3;
        if (a == '.' && b == '.' && c == '.') {
            rows[row++] = kHold;
            continue;
        }
        if (a == '=' && b == '=' && c == '=') {
            rows[row++] = kNoteOff;
            continue;
        }
        rows[row++] = noteNumber(a, b, c);
    }
    if (row != kRowsPerPattern)
        throw "a pattern has sixteen three-character rows";
    return rows;
}

// The first `row` rows of `before`, then `after` from that row on: a change
// that falls inside a bar.
constexpr Pattern splice(const Pattern& before, const Pattern& after, uint32_t row)
{
    Pattern rows = before;
    for (uint32_t r = row; r < kRowsPerPattern; ++r)
        rows[r] = after[r];
    return rows;
}

// The same pattern `semitones` higher (or lower); holds and note-offs stay.
constexpr Pattern transpose(const Pattern& pattern, int semitones)
{
    Pattern rows = pattern;
    for (uint8_t& row : rows) {
        if (row == kHold || row == kNoteOff)
            continue;
        const int note = row + semitones;
        if (note < 2 || note > 255)
            throw "note out of range";
        row = uint8_t(note);
    }
    return rows;
}

// A stretch of an order list: `bars` positions that cycle through up to four
// patterns, e.g. {{BassAm, BassF, BassC, BassG}, 8} plays the progression twice.
struct Run {
    std::array<uint8_t, 4> cycle{};
    size_t cycleLength = 0;
    uint32_t bars = 0;

    consteval Run(std::initializer_list<uint8_t> patterns, uint32_t barCount) : bars(barCount)
    {
        if (patterns.size() == 0 || patterns.size() > cycle.size())
            throw "a run cycles through one to four patterns";
        for (uint8_t p : patterns)
            cycle[cycleLength++] = p;
    }
};

template <size_t Length>
consteval std::array<uint8_t, Length> orderList(std::initializer_list<Run> runs)
{
    std::array<uint8_t, Length> order{};
    size_t at = 0;
    for (const Run& run : runs) {
        for (uint32_t i = 0; i < run.bars; ++i) {
            if (at == Length)
                throw "order list too long";
            order[at++] = run.cycle[i % run.cycleLength];
        }
    }
    if (at != Length)
        throw "order list too short";
    return order;
}

// Patterns and order lists as the synthesizer stores them, made from ones
// written in bars whose first row sounds `lateRows` rows after the start of
// their order position: the music's bar lines then need not fall on the
// synthesizer's. Each stored pattern is the end of one written bar and the
// start of the next; equal ones are stored once. The rows before the first bar
// hold, and the last `lateRows` rows of the last bar are not played.
template <size_t MaxPatterns, size_t Tracks, size_t Length>
struct LateSong {
    std::array<Pattern, MaxPatterns> patterns{};
    size_t patternCount = 0;
    std::array<std::array<uint8_t, Length>, Tracks> orders{};
};

template <size_t MaxPatterns, size_t Written, size_t Tracks, size_t Length>
consteval LateSong<MaxPatterns, Tracks, Length> storeLate(const std::array<Pattern, Written>& written,
                                                          const std::array<std::array<uint8_t, Length>, Tracks>& orders,
                                                          uint32_t lateRows)
{
    static_assert(MaxPatterns <= 256, "order lists hold pattern numbers in one byte");
    if (lateRows >= kRowsPerPattern)
        throw "a song starts less than a bar late";
    LateSong<MaxPatterns, Tracks, Length> song;
    for (size_t track = 0; track < Tracks; ++track) {
        for (size_t bar = 0; bar < Length; ++bar) {
            Pattern rows{};
            for (uint32_t r = 0; r < kRowsPerPattern; ++r) {
                if (r >= lateRows)
                    rows[r] = written[orders[track][bar]][r - lateRows];
                else
                    rows[r] = bar == 0 ? kHold : written[orders[track][bar - 1]][kRowsPerPattern + r - lateRows];
            }
            size_t index = 0;
            while (index < song.patternCount && song.patterns[index] != rows)
                ++index;
            if (index == song.patternCount) {
                if (song.patternCount == MaxPatterns)
                    throw "too many different patterns";
                song.patterns[song.patternCount++] = rows;
            }
            song.orders[track][bar] = uint8_t(index);
        }
    }
    return song;
}

} // namespace synth::format
