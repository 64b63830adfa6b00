/*
 * Passes the song from one rendering thread to one output callback without a lock. The renderer
 * raises framesWritten after each finished chunk, and the callback copies only frames below that
 * mark, so the two never touch the same samples at once.
 */
#include "audio/song_buffer.h"

#include <algorithm>
#include <cstring>

namespace audio {

void fillFromSong(SongBuffer& song, float* out, uint32_t frameCount)
{
    uint64_t position = song.playPosition.load(std::memory_order_relaxed);
    if (position >= song.frames)
        song.callsAfterEnd.fetch_add(1, std::memory_order_relaxed);

    const uint64_t written = song.framesWritten.load(std::memory_order_acquire);
    // Compared before subtracting because both are unsigned: skipped frames can leave position
    // beyond written.
    const uint64_t playable = std::min<uint64_t>(frameCount, written > position ? written - position : 0);
    std::memcpy(out, song.samples + 2 * position, playable * 2 * sizeof(float));
    std::memset(out + 2 * playable, 0, (frameCount - playable) * 2 * sizeof(float));

    // Cut at the song's end, so the silence after it is no underrun. With 4096 frames written,
    // position 4000 and a request for 512 well inside the song, 96 are copied, 416 count as
    // underrun and position becomes 4512.
    const uint64_t advance = std::min<uint64_t>(frameCount, song.frames - std::min(position, song.frames));
    if (advance > playable)
        song.underrunFrames.fetch_add(advance - playable, std::memory_order_relaxed);
    song.playPosition.store(position + advance, std::memory_order_relaxed);
}

void renderIntoBuffer(SongBuffer& song, synth::Synth& synth, const synth::Song& music,
                      const std::function<bool()>& stopRequested)
{
    synth::resetSynth(synth);
    uint64_t done = 0;
    while (done < song.frames && !stopRequested()) {
        const uint64_t count = std::min(kRenderChunkFrames, song.frames - done);
        synth::renderFrames(synth, music, song.samples + 2 * done, count);
        done += count;
        song.framesWritten.store(done, std::memory_order_release);
    }
}

bool holdForFirstFrame(const SongBuffer& song, const std::atomic<bool>& firstFrameSubmitted,
                       const std::function<bool()>& stopRequested, const std::function<void()>& pause)
{
    // Relaxed is enough for framesWritten, which the calling renderer stores itself.
    while (!stopRequested() && !firstFrameSubmitted.load(std::memory_order_acquire) &&
           song.framesWritten.load(std::memory_order_relaxed) >= kHeadStartFrames)
        pause();
    return stopRequested();
}

} // namespace audio
