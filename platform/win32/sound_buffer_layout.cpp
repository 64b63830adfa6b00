/*
 * Does the byte and frame arithmetic for a stream held whole in one buffer.
 */
#include "platform/win32/sound_buffer_layout.h"

#include <algorithm>

namespace platform {

SoundBufferLayout soundBufferLayout(uint32_t sampleRate, uint64_t frames)
{
    SoundBufferLayout layout;
    layout.samplesPerSecond = sampleRate;
    layout.averageBytesPerSecond = sampleRate * kStreamFrameBytes;
    // Dividing the limit keeps a huge frame count from overflowing the product; at most 33554431
    // frames fit.
    const bool fits = frames > 0 && frames <= kSoundBufferMaxBytes / kStreamFrameBytes;
    layout.bufferBytes = fits ? frames * kStreamFrameBytes : 0;
    return layout;
}

uint64_t feedTarget(uint32_t playCursorBytes, uint64_t bufferFrames, uint64_t leadFrames)
{
    // Rounds down to a whole frame: byte 20 gives frame 2.
    const uint64_t playFrame = playCursorBytes / kStreamFrameBytes;
    return std::min(bufferFrames, playFrame + leadFrames);
}

} // namespace platform
