/*
 * Measures each block in one pass, summing in double and turning the sums into mean and RMS at its
 * end.
 */
#include "synth/levels.h"

#include <algorithm>
#include <cmath>

namespace synth {

std::vector<BlockLevels> measureBlocks(const float* samples, uint64_t frames, uint64_t blockFrames)
{
    std::vector<BlockLevels> blocks;
    for (uint64_t start = 0; start < frames; start += blockFrames) {
        const uint64_t end = std::min(frames, start + blockFrames);
        BlockLevels block;
        double sum = 0.0;
        double sumSquares = 0.0;
        for (uint64_t i = start * 2; i < end * 2; ++i) {
            const double v = samples[i];
            // A single NaN would spoil both sums, so it only clears the flag.
            if (!std::isfinite(v)) {
                block.finite = false;
                continue;
            }
            block.peak = std::max(block.peak, std::fabs(v));
            sum += v;
            sumSquares += v * v;
        }
        // Skipped samples still count, as if silent: 1, 1, NaN, 1 has mean 0.75.
        const double count = double(end - start) * 2.0;
        block.mean = sum / count;
        block.rms = std::sqrt(sumSquares / count);
        blocks.push_back(block);
    }
    return blocks;
}

} // namespace synth
