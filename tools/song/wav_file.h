#pragma once
#include <cstdint>

namespace song_tool {

// Writes interleaved stereo float samples as a 32-bit float WAV file.
// Returns false when the file cannot be written.
bool writeFloatWav(const char* path, const float* samples, uint64_t frames, uint32_t sampleRate);

} // namespace song_tool
