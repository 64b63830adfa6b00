#include "audio/audio_thread.h"

#include <algorithm>
#include <cstdio>
#include <memory>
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

// Frames rendered between two publications of progress: about 2 ms of work,
// so the output can start almost at once and a stop is seen quickly.
constexpr uint64_t kRenderChunkFrames = 4096;

} // namespace

struct Playback {
    const synth::Song* song = nullptr;
    const std::atomic<uint64_t>* firstFrameFlag = nullptr;
    std::unique_ptr<float[]> samples;
    SongBuffer buffer;
    std::unique_ptr<synth::Synth> synth;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> outputOpened{false};
    std::atomic<bool> started{false};
    std::thread thread;
};

namespace {

void renderIntoBuffer(Playback& playback)
{
    synth::Synth& synth = *playback.synth;
    synth::resetSynth(synth);
    SongBuffer& buffer = playback.buffer;
    uint64_t done = 0;
    while (done < buffer.frames && !playback.stopRequested.load(std::memory_order_relaxed)) {
        const uint64_t count = std::min(kRenderChunkFrames, buffer.frames - done);
        synth::renderFrames(synth, *playback.song, buffer.samples + 2 * done, count);
        done += count;
        buffer.framesWritten.store(done, std::memory_order_release);
    }
}

void pullFromSong(void* user, float* frames, uint32_t frameCount)
{
    fillFromSong(*static_cast<SongBuffer*>(user), frames, frameCount);
}

bool stopped(const Playback& playback) { return playback.stopRequested.load(std::memory_order_relaxed); }

Playback* showPlayback = nullptr;

} // namespace

int audioThread(Playback& playback)
{
    char error[256];
    platform::AudioOutput* output =
        platform::openAudioOutput(synth::kSampleRate, pullFromSong, &playback.buffer, error, sizeof error);
    if (!output) {
        // The show goes on without sound.
        std::fprintf(stderr, "Lorvane plays without sound: %s\n", error);
        return 0;
    }
    playback.outputOpened.store(true);

    std::thread renderer(renderIntoBuffer, std::ref(playback));

    while (!stopped(playback) && playback.firstFrameFlag->load(std::memory_order_relaxed) == 0)
        platform::sleepMilliseconds(kFirstFramePollMs);

    if (!stopped(playback)) {
        platform::startAudioOutput(output);
        playback.started.store(true);
        while (!stopped(playback) && playback.buffer.callsAfterEnd.load(std::memory_order_relaxed) < 2)
            platform::sleepMilliseconds(kEndPollMs);
    }

    platform::closeAudioOutput(output);
    // Once the song has played the renderer is long done; on a stop it sees
    // the request after its current chunk.
    playback.stopRequested.store(true);
    renderer.join();
    return 0;
}

Playback* startPlayback(const synth::Song& song, uint64_t frames, const std::atomic<uint64_t>* firstFrameFlag)
{
    auto* playback = new Playback;
    playback->song = &song;
    playback->firstFrameFlag = firstFrameFlag;
    // Not zeroed: the output never reads a frame before the renderer wrote it.
    playback->samples.reset(new float[2 * frames]);
    playback->buffer.samples = playback->samples.get();
    playback->buffer.frames = frames;
    playback->synth = std::make_unique<synth::Synth>();
    playback->thread = std::thread([playback] { audioThread(*playback); });
    return playback;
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

void startAudioThread(const std::atomic<uint64_t>* frameCounter)
{
    if (!showPlayback)
        showPlayback = startPlayback(synth::builtInSong(), synth::kSongFrames, frameCounter);
}

void stopAudioThread()
{
    if (showPlayback) {
        stopPlayback(showPlayback);
        showPlayback = nullptr;
    }
}

} // namespace audio
