#pragma once
// The one DirectSound buffer that holds the whole stream, and how far ahead of
// the play cursor it is filled: plain numbers, testable on any system.
#include <cstdint>

namespace platform {

constexpr uint32_t kStreamChannels = 2;
constexpr uint32_t kStreamFrameBytes = kStreamChannels * sizeof(float);

// DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_TRUEPLAYPOSITION:
// an exact play cursor, and sound also while another window has the focus.
constexpr uint32_t kSoundBufferFlags = 0x00098000;

// DirectSound's largest buffer (DSBSIZE_MAX).
constexpr uint64_t kSoundBufferMaxBytes = 0x0FFFFFFF;

struct SoundBufferLayout {
    uint32_t flags = kSoundBufferFlags;
    uint64_t bufferBytes = 0; // 0: the stream does not fit one buffer
    uint16_t formatTag = 3;   // WAVE_FORMAT_IEEE_FLOAT
    uint16_t channels = kStreamChannels;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = kStreamFrameBytes;
    uint16_t bitsPerSample = 32;
};

// The buffer for `frames` interleaved stereo float frames at sampleRate.
SoundBufferLayout soundBufferLayout(uint32_t sampleRate, uint64_t frames);

// How many frames from the start of the buffer should be filled when the play
// cursor is at playCursorBytes: leadFrames ahead of it, never past the end.
uint64_t feedTarget(uint32_t playCursorBytes, uint64_t bufferFrames, uint64_t leadFrames);

} // namespace platform
