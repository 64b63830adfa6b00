#pragma once
// A 64-bit fingerprint of rendered samples (FNV-1a over the float bits), so a
// test can pin a whole song's output to the bit without storing 85 MB.
#include <bit>
#include <cstdint>
#include <span>

namespace lorvane::test {

inline uint64_t sampleHash(std::span<const float> samples)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (float sample : samples) {
        uint32_t bits = std::bit_cast<uint32_t>(sample);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= bits & 0xFF;
            hash *= 0x100000001b3ull;
            bits >>= 8;
        }
    }
    return hash;
}

} // namespace lorvane::test
