#pragma once
// Sound output: one stereo 32-bit float stream of known length, played once,
// pulled by a callback on the audio system's own thread. Backends: sdl/
// (Linux) and win32/.

#include <cstddef>
#include <cstdint>

namespace platform {

struct AudioOutput;

// Fills frameCount interleaved stereo frames (left, right). Runs on the audio
// system's thread: it must not block.
using AudioFill = void (*)(void* user, float* frames, uint32_t frameCount);

// Sets up and shuts down the audio system. SDL allows both only on the thread
// that owns the window, so the show calls them on its main thread; outputs
// are then opened and closed on the audio thread. initAudioSystem writes the
// reason for a failure into error (one line, no newline).
bool initAudioSystem(char* error, size_t errorSize);
void quitAudioSystem();

// Opens the default output device, paused, once the audio system is set up,
// for a stream of frameCount frames (an output that holds the whole stream
// sizes its buffer by it; the callback is still asked for every frame, and
// keeps being asked, for silence, after the last). On failure returns nullptr
// and writes the reason into error (one line, no newline).
AudioOutput* openAudioOutput(uint32_t sampleRate, uint64_t frameCount, AudioFill fill, void* user, char* error,
                             size_t errorSize);

void startAudioOutput(AudioOutput* output);

// Stops playback; after it returns the callback is not running and is not
// called again. Releases the device.
void closeAudioOutput(AudioOutput* output);

} // namespace platform
