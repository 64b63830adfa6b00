#pragma once
// Level measurements of rendered stereo audio, per block of time: what the
// song tool prints and what the song's tests check.
#include <cstdint>
#include <vector>

namespace synth {

struct BlockLevels {
    double peak = 0.0;  // largest |sample| of either channel
    double rms = 0.0;   // over both channels
    double mean = 0.0;  // DC offset, over both channels
    bool finite = true; // no NaN or infinity in the block
};

// Splits `frames` interleaved stereo frames into blocks of blockFrames (the
// last one may be shorter) and measures each.
std::vector<BlockLevels> measureBlocks(const float* samples, uint64_t frames, uint64_t blockFrames);

} // namespace synth
