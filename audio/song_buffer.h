#pragma once
// The rendered song on its way to the speakers: one ordinary buffer for the
// whole song, written front to back by the rendering thread and read behind
// it by the output callback.
#include <atomic>
#include <cstdint>

namespace audio {

struct SongBuffer {
    float* samples = nullptr; // 2 * frames floats, left and right interleaved
    uint64_t frames = 0;
    // Frames the renderer has finished. Stored with release after the frames
    // are written, loaded with acquire before they are read.
    std::atomic<uint64_t> framesWritten{0};
    // Next frame to play; only the output callback advances it.
    std::atomic<uint64_t> playPosition{0};
    // Frames played as silence because the renderer had not written them yet.
    std::atomic<uint64_t> underrunFrames{0};
    // Callbacks that started at or after the end: the output has flushed the
    // song's last frames once this reaches 2.
    std::atomic<uint32_t> callsAfterEnd{0};
};

// The output callback's work: copies the next frameCount frames that have been
// written and advances. A frame not written yet is played as silence, counted
// as an underrun and skipped, so the music keeps its place in time; after the
// end there is only silence.
void fillFromSong(SongBuffer& song, float* out, uint32_t frameCount);

} // namespace audio
