#pragma once
// A song's program and parameter streams, decoded once per call to
// renderFrames instead of once per sample: the same units with the same
// parameters, without re-reading bytes in the sample loop.
#include <cstdint>

#include "synth/synth.h"

namespace synth {

// A unit as its bytes describe it.
struct DecodedUnit {
    SynthOp op; // End for an unknown opcode: it keeps its slot, does nothing
    bool stereo;
    uint8_t paramCount;
    uint8_t extra[2]; // flags, target word, table index and count, bus slot
    float base[6];    // parameter bytes / 128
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
// Reading past the end of a stream yields zeros (the end of every program).
void decodeSong(const Song& song, DecodedSong& decoded);

inline uint32_t modulateTarget(const DecodedUnit& unit)
{
    return unit.extra[0] | (uint32_t(unit.extra[1]) << 8);
}

// Lines per channel of a delay unit.
inline uint32_t delayLineCount(const DecodedUnit& unit)
{
    const uint32_t count = unit.extra[1];
    return count < 2 ? 1 : (count + 1) / 2;
}

} // namespace synth
