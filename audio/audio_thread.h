#pragma once
// Plays the song once through the platform's audio output, starting right
// after the show's first frame. The song is rendered on a thread of its own
// into an ordinary buffer that the output reads behind the renderer.
#include <atomic>
#include <cstdint>

#include "synth/synth.h"

namespace audio {

struct Playback;

struct PlaybackStats {
    bool outputOpened = false;
    bool started = false;      // the output was started (the first frame was seen)
    uint64_t framesRendered = 0;
    uint64_t framesPlayed = 0; // frames the output has taken, silence for underruns included
    uint64_t underrunFrames = 0;
};

// Starts `audioThread` for the first `frames` frames of `song`; playback
// begins once *firstFrameFlag is non-zero. The song must outlive the playback.
Playback* startPlayback(const synth::Song& song, uint64_t frames, const std::atomic<uint64_t>* firstFrameFlag);

// Blocks until the song has played once (or could not play at all).
void waitForPlayback(Playback* playback);

// Stops the output and the renderer wherever they are, waits for both threads
// (a few milliseconds) and frees everything. Returns the final figures.
PlaybackStats stopPlayback(Playback* playback);

PlaybackStats playbackStats(const Playback* playback);

// The thread body: opens the output, starts the renderer, waits for the first
// frame, plays, and returns 0 when the song has played or a stop was asked.
int audioThread(Playback& playback);

// The show's sound: the built-in song, started by the demo setup with the
// engine's frame counter, stopped when the show ends.
void startAudioThread(const std::atomic<uint64_t>* frameCounter);
void stopAudioThread();

} // namespace audio
