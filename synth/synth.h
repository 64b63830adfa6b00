#pragma once
// The stack-machine synthesizer. Seven voices each run a small program of unit
// opcodes once per output sample; six of them are triggered by a tracker-style
// song, the seventh is an effect voice that only hears the auxiliary bus.
//
// All state is one zero-initialised block plus the delay memory, so rendering
// never allocates or locks: it can run on its own thread straight into the
// buffer that is being played.

#include <cmath>
#include <cstdint>

namespace synth {

constexpr uint32_t kSampleRate = 44100;
constexpr uint32_t kSamplesPerRow = 6615; // 0.15 s
constexpr uint32_t kRowsPerPattern = 16;
constexpr uint32_t kOrderLength = 100;
constexpr uint32_t kRows = kRowsPerPattern * kOrderLength;         // 1600
constexpr uint64_t kSongFrames = uint64_t(kRows) * kSamplesPerRow; // 10,584,000 = 240 s
constexpr uint32_t kTracks = 6;                                    // voices 0-5 take notes
constexpr uint32_t kVoices = 7;                                    // voice 6 is the effect voice
constexpr uint32_t kUnitSlots = 63;
constexpr uint32_t kVoiceWords = 1024;
constexpr uint32_t kDelayLines = 23;
constexpr uint32_t kDelayLineLength = 65536;
constexpr uint32_t kDelayTimeCount = 18;
constexpr uint32_t kStackDepth = 8;
constexpr uint32_t kBusSlots = 8;

// Row bytes of a pattern.
constexpr uint8_t kNoteOff = 0;
constexpr uint8_t kHold = 1;

// A program byte is (op << 1) | stereo.
enum class SynthOp : uint8_t {
    End = 0,
    Envelope = 1,
    Oscillator = 2,
    Modulate = 3,
    Multiply = 4,
    Duplicate = 5,
    Filter = 6,
    Swap = 7,
    Add = 8,
    Pan = 9,
    Delay = 10,
    BusOut = 11,
    Distort = 12,
    Noise = 13,
    SampleHold = 14,
    BusIn = 15,
    MasterOut = 16,
};
constexpr uint32_t kOpCount = 17;

// Parameter bytes and extra bytes each opcode takes from the parameter stream.
struct OpLayout {
    uint8_t paramCount;
    uint8_t extraBytes;
};
constexpr OpLayout kOpLayouts[kOpCount] = {
    {0, 0}, // End
    {5, 0}, // Envelope: attack, decay, sustain, release, gain
    {6, 1}, // Oscillator: transpose, detune, phase, color, shape, gain; flags
    {1, 2}, // Modulate: amount; 16-bit target word
    {0, 0}, // Multiply
    {0, 0}, // Duplicate
    {2, 1}, // Filter: frequency, resonance; output flags
    {0, 0}, // Swap
    {0, 0}, // Add
    {1, 0}, // Pan: position
    {4, 2}, // Delay: input gain, dry, feedback, damping; table index, count
    {2, 0}, // BusOut: master gain, aux gain
    {1, 0}, // Distort: drive
    {2, 0}, // Noise: shape, gain
    {1, 0}, // SampleHold: rate
    {0, 1}, // BusIn: slot
    {1, 0}, // MasterOut: gain
};

// Modulate target word: bits 4-14 unit slot, bit 3 pops the sent value,
// bits 0-2 the parameter.
constexpr uint16_t kModulatePop = 0x08;

// How a unit uses the value stack: it needs `takes` values there and puts
// `leaves` values in their place. A Modulate pops what it sends when its
// target word has kModulatePop set.
struct StackUse {
    uint8_t takes;
    uint8_t leaves;
};
constexpr StackUse stackUse(SynthOp op, bool stereo, bool modulatePops)
{
    const uint8_t channels = stereo ? 2 : 1;
    switch (op) {
    case SynthOp::Envelope:
    case SynthOp::Oscillator:
    case SynthOp::Noise:
        return {0, 1};
    case SynthOp::Modulate:
        return {channels, uint8_t(modulatePops ? 0 : channels)};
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

// Oscillator flags byte.
constexpr uint8_t kWaveSine = 0x40;
constexpr uint8_t kWaveSaw = 0x20; // triangle when color is 0.5
constexpr uint8_t kWavePulse = 0x10;
constexpr uint8_t kLowFrequency = 0x08;

// Filter output flags.
constexpr uint8_t kFilterLow = 0x40;
constexpr uint8_t kFilterBand = 0x20;
constexpr uint8_t kFilterHigh = 0x10;
constexpr uint8_t kFilterMinusHigh = 0x04;

// Delay times in samples, shared by every song. The first two are two and
// four rows; the rest are mutually detuned reverb combs.
constexpr uint16_t kDelayTimes[kDelayTimeCount] = {
    13230, 26460, 1116, 1188, 1276, 1356, 1422, 1492, 1556, 1618, 1140, 1212, 1300, 1380, 1446, 1516, 1580, 1642,
};

// Private state and modulation inputs of one unit.
struct UnitSlot {
    float state[8];
    float modulation[8];
};

// 1024 words per voice; a modulation target word indexes into it (and, past
// its end, into the voices that follow).
struct VoiceState {
    int32_t triggerNote;        // note that last triggered the voice: the pitch
    int32_t currentNote;        // 0 after a note-off: starts the envelope release
    float params[6];            // decoded parameters of the unit being run
    float slot0Modulation[8];   // slot 0 has no unit; kept so the layout indexes
    UnitSlot units[kUnitSlots]; // units[k - 1] is slot k
};
static_assert(sizeof(VoiceState) == kVoiceWords * 4);

struct SynthState {
    // 0/1 master left/right, 2/3 auxiliary left/right, the rest free for songs.
    float bus[kBusSlots];
    VoiceState voices[kVoices];
};

// floats 0 and 1 hold the DC blocker of the delay channel whose last line is
// the line before this one; float 2 is this line's damping state.
struct DelayLine {
    float dcInput;
    float dcOutput;
    float damp;
    float ring[kDelayLineLength];
};

struct DelayMemory {
    DelayLine lines[kDelayLines];
    float trailingDc[2]; // DC blocker of a channel that ends on the last line
};

// A song: the voice programs, their parameters, patterns and order lists.
// Any song in this form plays; the built-in one is in song.h.
struct Song {
    const uint8_t* program; // seven programs, each ending with a 0 byte
    uint32_t programSize;
    const uint8_t* params; // parameter and extra bytes of every unit, in order
    uint32_t paramsSize;
    const uint8_t* patterns; // patternCount patterns of kRowsPerPattern row bytes
    uint32_t patternCount;
    const uint8_t* orders; // kTracks lists of orderLength pattern numbers
    uint32_t orderLength;
};

constexpr uint64_t songFrames(const Song& song)
{
    return uint64_t(song.orderLength) * kRowsPerPattern * kSamplesPerRow;
}

// One running synthesizer. About 6 MB: keep it in static storage or on the heap.
struct Synth {
    SynthState state;
    DelayMemory delay;
    uint32_t row;           // next row to start
    uint32_t sampleInRow;   // 0 .. kSamplesPerRow - 1
    uint64_t sampleCounter; // frames rendered; low 16 bits are the delay write position
    uint32_t noiseSeed;
};

// Clears everything and sets the noise seed to 1: the state at program start.
void resetSynth(Synth& synth);

// Renders the next `frames` stereo frames (left, right) of `song` into out and
// advances. Rows past the end of the order lists trigger nothing.
void renderFrames(Synth& synth, const Song& song, float* out, uint64_t frames);

// The same frames the plain way, one sample through every unit at a time:
// what renderFrames must match bit for bit whatever shortcut it takes.
void renderFramesSampleBySample(Synth& synth, const Song& song, float* out, uint64_t frames);

// Renders the first `frames` frames of `song` from a fresh synthesizer.
void renderSong(const Song& song, float* out, uint64_t frames);

// The built-in song, all kSongFrames frames; out holds 2 * kSongFrames floats.
void renderSong(float* out);

// shape(x, a): a = 0.5 leaves x as it is, towards 1 it approaches a hard sign,
// towards 0 it attenuates.
inline float shape(float x, float amount)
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

} // namespace synth
