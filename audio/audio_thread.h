#pragma once
// Plays the song once through the platform's audio output, starting right
// after the show's first frame. The song is rendered on a thread of its own
// into an ordinary buffer that the output reads behind the renderer.
#include <atomic>
#include <cstdint>
#include <string>

#include "synth/synth.h"

namespace audio {

struct Playback;

struct PlaybackStats {
    bool outputOpened = false;
    bool started = false; // the output was started (the first frame was submitted)
    uint64_t framesRendered = 0;
    uint64_t framesPlayed = 0; // frames the output has taken, silence for underruns included
    uint64_t underrunFrames = 0;
};

// When the song's first frame went to the output, on the platform clock: the
// show's time starts there.
struct MusicStart {
    enum class State {
        Waiting, // the output is open (or opening) and has not taken the first frame yet
        Playing, // since `ns`
        Silent,  // it will not play: no audio system, no output, or stopped first
    };
    State state = State::Waiting;
    uint64_t ns = 0;
};
MusicStart musicStart(const Playback* playback);

// Starts `audioThread` for the first `frames` frames of `song`; playback
// begins once *firstFrameSubmitted is set. The song must outlive the playback.
// Sets up the audio system on the calling thread (the one that owns the
// window); without it the show plays silently. Returns nullptr, with the
// reason in *error, when the song buffer cannot be allocated or the thread
// cannot start: the show must not go on silently for those.
Playback* startPlayback(const synth::Song& song, uint64_t frames, const std::atomic<bool>* firstFrameSubmitted,
                        std::string* error = nullptr);

// Blocks until the song has played once (or could not play at all).
void waitForPlayback(Playback* playback);

// Stops the output and the renderer wherever they are, waits for both threads
// (a few milliseconds), shuts the audio system down (on the calling thread,
// the one that started the playback) and frees everything. Returns the final
// figures.
PlaybackStats stopPlayback(Playback* playback);

PlaybackStats playbackStats(const Playback* playback);

// The thread body: opens the output, starts the renderer, waits for the first
// submitted frame, plays, and returns 0 when the song has played or a stop was
// asked.
int audioThread(Playback& playback);

// The show's sound: the built-in song, started by the demo setup with the
// engine's first-frame flag, stopped when the show ends. Returns false, with
// the reason in error, when the music cannot be prepared at all.
bool startAudioThread(const std::atomic<bool>* firstFrameSubmitted, std::string& error);
void stopAudioThread();
// The show's music: Silent when it was never started.
MusicStart showMusicStart();

} // namespace audio
