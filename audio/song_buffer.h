#pragma once
// The rendered song on its way to the speakers: one ordinary buffer for the
// whole song, written front to back by the rendering thread and read behind
// it by the output callback.
#include <atomic>
#include <cstdint>
#include <functional>

#include "synth/synth.h"

namespace audio {

// Frames rendered between two publications of progress: about 2 ms of work,
// so the output can start almost at once and a stop is seen quickly.
constexpr uint64_t kRenderChunkFrames = 4096;

// Frames the renderer writes before the show's first frame, about 3 s. The
// rest waits: during start-up the second core is worth more to the driver's
// copies and shaders than to music nobody hears yet, and at well over a
// hundred times real time the renderer catches up within the first second.
constexpr uint64_t kHeadStartFrames = 32 * kRenderChunkFrames;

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

// The renderer's work: resets the synthesizer and writes the song into the
// buffer front to back, publishing every kRenderChunkFrames frames. Before each
// chunk it asks stopRequested, and ends at once when told to.
void renderIntoBuffer(SongBuffer& song, synth::Synth& synth, const synth::Song& music,
                      const std::function<bool()>& stopRequested);

// The renderer's question before each chunk, while the show starts: once the
// head start is written and the first frame has not been submitted, it calls
// pause() and looks again. Returns stopRequested(), which also ends the wait.
bool holdForFirstFrame(const SongBuffer& song, const std::atomic<bool>& firstFrameSubmitted,
                       const std::function<bool()>& stopRequested, const std::function<void()>& pause);

} // namespace audio
