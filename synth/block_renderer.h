#pragma once
// One unit over a block of samples instead of one sample through every unit:
// dispatch, parameter set-up and stack bookkeeping are paid once per block,
// and each unit's loop keeps its state in registers.
//
// The result is the same to the bit only for songs whose units do not hear
// each other within a block except in execution order, so a song is planned
// first and takes this path only when
// - every modulation goes to a unit that runs after its sender: a later unit
//   of the same voice or a unit of a later voice (one to an earlier unit or
//   an earlier voice is heard a sample later),
// - every program keeps its stack within bounds (no clamped pushes or pops),
// - every bus slot other than the master is cleared by a BusIn after the
//   last unit that writes to it (otherwise its value carries into the next
//   sample),
// and the block is shorter than every delay time in use, so a delay line
// never reads what the same block writes. Voices still run in order, so the
// buses are summed in the same order, and each noise unit takes from the
// shared seed exactly the values it would have taken sample by sample. Only
// the voice's scratch words `params` are left as they were: no unit reads
// them before writing them.
#include "synth/decoded_song.h"

namespace synth {

constexpr uint32_t kMaxBlockFrames = 128;
// Parameters, in all voices together, that units modulate.
constexpr uint32_t kMaxModulatedParams = 32;

constexpr int8_t kNoBuffer = -1;

// One channel of a delay unit: which lines and delay times it uses.
struct DelayChannel {
    uint8_t firstLine;
    uint8_t firstTime;
    uint8_t lineCount;
    bool inBounds; // past the memory or the table, the value passes unchanged
};

struct UnitPlan {
    uint8_t stackDepth;        // values on the stack when the unit starts
    bool modulated;            // some earlier unit sends to it
    int8_t received[6];        // per parameter: the modulation buffer it adds, or kNoBuffer
    int8_t sentTop;            // Modulate: the buffer the top value goes to
    int8_t sentSecond;         // stereo Modulate: the buffer the second value goes to
    DelayChannel delay[2];     // Delay: mono or right (the second value), then left
    uint32_t noiseSeedFactor;  // Noise: 16007^(k + 1) for the k-th noise unit of a sample
    uint8_t filterPartner;     // Filter: the later filter it runs alongside, or 0
    uint8_t oscillatorPartner; // Oscillator: the later oscillator it runs alongside, or 0
    bool runsEarly;            // Oscillator: runs with an earlier one
};

struct VoicePlan {
    UnitPlan units[kUnitSlots];
};

struct BlockPlan {
    uint32_t blockFrames;       // at most kMaxBlockFrames, below every delay time in use
    uint32_t noiseSeedStride;   // 16007^(noise units): the seed's advance per sample
    bool busUsed[kBusSlots];    // slots some unit reads or writes
    uint32_t modulationBuffers; // in use, of kMaxModulatedParams
    VoicePlan voices[kVoices];
};

// Whether `song` can be rendered in blocks; fills the plan if so.
bool planBlocks(const DecodedSong& song, BlockPlan& plan);

// Renders `frames` frames (at most plan.blockFrames, none crossing a row
// boundary) from the sample synth.sampleCounter. The caller advances the
// counters.
void renderBlock(Synth& synth, const DecodedSong& song, const BlockPlan& plan, float* out, uint32_t frames);

} // namespace synth
