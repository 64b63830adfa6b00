#include "audio/audio_thread.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "audio/song_buffer.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "synth/song.h"

namespace audio {

namespace {

// How often the waiting threads look again. Sleeping keeps the second core
// free for the show; a few milliseconds of delay at the start do not matter.
constexpr uint32_t kFirstFramePollMs = 2;
constexpr uint32_t kEndPollMs = 20;

} // namespace

struct Playback {
    const synth::Song* song = nullptr;
    const std::atomic<bool>* firstFrameSubmitted = nullptr;
    bool audioSystemReady = false;
    std::unique_ptr<float[]> samples;
    SongBuffer buffer;
    std::unique_ptr<synth::Synth> synth;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> outputOpened{false};
    std::atomic<bool> started{false};
    // The output's first pull of the song's first frame, and when it came
    // (written before the state, read after it).
    std::atomic<MusicStart::State> startState{MusicStart::State::Waiting};
    std::atomic<uint64_t> startNs{0};
    std::thread thread;
};

namespace {

void renderThread(Playback& playback)
{
    auto stop = [&] { return playback.stopRequested.load(std::memory_order_relaxed); };
    auto pause = [] { platform::sleepMilliseconds(kFirstFramePollMs); };
    renderIntoBuffer(playback.buffer, *playback.synth, *playback.song,
                     [&] { return holdForFirstFrame(playback.buffer, *playback.firstFrameSubmitted, stop, pause); });
}

// The output asks for the song's first frame when it starts playing: from a
// device's own thread on most systems, just before playback on others. That
// moment, not the order to start, is when the song begins.
void pullFromSong(void* user, float* frames, uint32_t frameCount)
{
    Playback& playback = *static_cast<Playback*>(user);
    if (playback.startState.load(std::memory_order_relaxed) == MusicStart::State::Waiting &&
        playback.buffer.playPosition.load(std::memory_order_relaxed) == 0) {
        playback.startNs.store(platform::nanoseconds(), std::memory_order_relaxed);
        playback.startState.store(MusicStart::State::Playing, std::memory_order_release);
    }
    fillFromSong(playback.buffer, frames, frameCount);
}

void endSilently(Playback& playback)
{
    MusicStart::State waiting = MusicStart::State::Waiting;
    playback.startState.compare_exchange_strong(waiting, MusicStart::State::Silent);
}

bool stopped(const Playback& playback)
{
    return playback.stopRequested.load(std::memory_order_relaxed);
}

Playback* showPlayback = nullptr;

} // namespace

int audioThread(Playback& playback)
{
    char error[256];
    platform::AudioOutput* output = platform::openAudioOutput(synth::kSampleRate, playback.buffer.frames, pullFromSong,
                                                              &playback, error, sizeof error);
    if (!output) {
        // The show goes on without sound.
        std::fprintf(stderr, "Lorvane plays without sound: %s\n", error);
        endSilently(playback);
        return 0;
    }
    playback.outputOpened.store(true);

    std::thread renderer(renderThread, std::ref(playback));

    while (!stopped(playback) && !playback.firstFrameSubmitted->load(std::memory_order_acquire))
        platform::sleepMilliseconds(kFirstFramePollMs);

    if (!stopped(playback)) {
        platform::startAudioOutput(output);
        playback.started.store(true);
        while (!stopped(playback) && playback.buffer.callsAfterEnd.load(std::memory_order_relaxed) < 2)
            platform::sleepMilliseconds(kEndPollMs);
    }

    platform::closeAudioOutput(output);
    endSilently(playback); // stopped before it started
    // Once the song has played the renderer is long done; on a stop it sees
    // the request after its current chunk.
    playback.stopRequested.store(true);
    renderer.join();
    return 0;
}

Playback* startPlayback(const synth::Song& song, uint64_t frames, const std::atomic<bool>* firstFrameSubmitted,
                        std::string* error)
{
    auto playback = std::make_unique<Playback>();
    playback->song = &song;
    playback->firstFrameSubmitted = firstFrameSubmitted;
    // Only after the audio system was set up: it is shut down again.
    auto fail = [&](const std::string& reason) -> Playback* {
        if (error)
            *error = reason;
        platform::quitAudioSystem();
        return nullptr;
    };

    char reason[256];
    playback->audioSystemReady = platform::initAudioSystem(reason, sizeof reason);
    if (!playback->audioSystemReady) {
        // The show goes on without sound; with no thread, waiting returns at once.
        std::fprintf(stderr, "Lorvane plays without sound: %s\n", reason);
        endSilently(*playback);
        return playback.release();
    }
    // Not zeroed: the output never reads a frame before the renderer wrote it.
    // Sizes past the address space make the nothrow form give null too.
    playback->samples.reset(frames < (uint64_t(1) << 60) ? new (std::nothrow) float[2 * frames] : nullptr);
    playback->synth.reset(new (std::nothrow) synth::Synth);
    if (!playback->samples || !playback->synth)
        return fail("no memory for the song buffer (" + std::to_string(frames) + " frames)");
    playback->buffer.samples = playback->samples.get();
    playback->buffer.frames = frames;
    try {
        Playback* running = playback.get();
        playback->thread = std::thread([running] { audioThread(*running); });
    } catch (const std::system_error& failure) {
        return fail(std::string("the audio thread did not start: ") + failure.what());
    }
    return playback.release();
}

void waitForPlayback(Playback* playback)
{
    if (playback->thread.joinable())
        playback->thread.join();
}

PlaybackStats stopPlayback(Playback* playback)
{
    playback->stopRequested.store(true);
    waitForPlayback(playback);
    if (playback->audioSystemReady)
        platform::quitAudioSystem();
    const PlaybackStats stats = playbackStats(playback);
    delete playback;
    return stats;
}

PlaybackStats playbackStats(const Playback* playback)
{
    PlaybackStats stats;
    stats.outputOpened = playback->outputOpened.load();
    stats.started = playback->started.load();
    stats.framesRendered = playback->buffer.framesWritten.load(std::memory_order_acquire);
    stats.framesPlayed = playback->buffer.playPosition.load();
    stats.underrunFrames = playback->buffer.underrunFrames.load();
    return stats;
}

MusicStart musicStart(const Playback* playback)
{
    MusicStart start;
    start.state = playback->startState.load(std::memory_order_acquire);
    start.ns = playback->startNs.load(std::memory_order_relaxed);
    return start;
}

bool startAudioThread(const std::atomic<bool>* firstFrameSubmitted, std::string& error)
{
    if (!showPlayback)
        showPlayback = startPlayback(synth::builtInSong(), synth::kSongFrames, firstFrameSubmitted, &error);
    return showPlayback != nullptr;
}

MusicStart showMusicStart()
{
    if (!showPlayback)
        return {MusicStart::State::Silent, 0};
    return musicStart(showPlayback);
}

void stopAudioThread()
{
    if (showPlayback) {
        stopPlayback(showPlayback);
        showPlayback = nullptr;
    }
}

} // namespace audio
