// The audio thread end to end on SDL's disk driver, which writes what the
// device would play into a file. The waits of the audio thread go through an
// injected clock, whose sleep yields and is where the test raises the first
// frame and learns where the thread is.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "audio/audio_thread.h"
#include "platform/platform.h"
#include "synth/song.h"
#include "tests/support/temp_folder.h"
#include "tests/synth/tiny_song.h"

namespace {

using namespace lorvane::test;

std::vector<float> readFloats(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// The show's first frame, raised from inside the audio thread's own wait once
// the whole (short) song has been rendered, so that the comparison below is
// exact. Before raising it, it records what had been played so far.
struct FirstFrameGate {
    std::atomic<bool> firstFrameSubmitted{false};
    std::atomic<audio::Playback*> playback{nullptr};
    uint64_t songFrames = 0;
    std::string outputFile;
    bool raised = false;
    uint64_t playedBeforeFirstFrame = ~0ull;
    bool startedBeforeFirstFrame = true;
    bool outputSilentBeforeFirstFrame = false;
    audio::MusicStart::State musicBeforeFirstFrame = audio::MusicStart::State::Silent;
    std::atomic<int> sleeps{0};
    // The clock's reading, in milliseconds: 0 until the first frame, 7000
    // from then on.
    std::atomic<uint64_t> ticks{0};

    static void sleep(void* user, uint32_t)
    {
        auto* gate = static_cast<FirstFrameGate*>(user);
        gate->sleeps.fetch_add(1);
        gate->sleeps.notify_all();
        // Lets the renderer and the device's thread move on.
        std::this_thread::yield();
        audio::Playback* playback = gate->playback.load();
        if (gate->raised || !playback)
            return;
        const audio::PlaybackStats stats = audio::playbackStats(playback);
        if (stats.framesRendered < gate->songFrames)
            return;
        gate->playedBeforeFirstFrame = stats.framesPlayed;
        gate->startedBeforeFirstFrame = stats.started;
        gate->musicBeforeFirstFrame = audio::musicStart(playback).state;
        gate->outputSilentBeforeFirstFrame = true;
        for (float v : readFloats(gate->outputFile))
            gate->outputSilentBeforeFirstFrame = gate->outputSilentBeforeFirstFrame && v == 0.0f;
        gate->raised = true;
        gate->ticks.store(7000);
        gate->firstFrameSubmitted.store(true);
    }
    static uint64_t counter(void* user) { return static_cast<FirstFrameGate*>(user)->ticks.load(); }
    static uint64_t frequency(void*) { return 1000; }
};

class PlaybackTest : public testing::Test {
protected:
    const lorvane::test::TempFolder folder{"playback"};
    std::string outputFile = (folder.path / "music.raw").string();
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", outputFile};
    FirstFrameGate gate;
    platform::Clock clock{FirstFrameGate::counter, FirstFrameGate::frequency, FirstFrameGate::sleep, &gate};

    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override { platform::setClock(nullptr); }
};

TEST_F(PlaybackTest, PlaysTheSongsFirstFramesOnceAfterTheFirstFrame)
{
    // A note whose very first frame is loud, so the song's start is visible.
    constexpr std::array<Instrument, 1> voices = {
        Instrument{envelope({.attack = 0, .decay = 80, .sustain = 64, .release = 64, .gain = 128}),
                   oscillator({.wave = Wave::Pulse, .gain = 64}), multiply(), pan(40), masterOut(128)}};
    const TinySong tiny = tinySong(voices, {kNoteA3});
    const Song song = tiny.song();
    constexpr uint64_t kFrames = 13230; // 0.3 s
    gate.songFrames = kFrames;
    gate.outputFile = outputFile;

    audio::Playback* playback = audio::startPlayback(song, kFrames, &gate.firstFrameSubmitted);
    ASSERT_NE(playback, nullptr);
    gate.playback.store(playback);
    audio::waitForPlayback(playback);
    const audio::MusicStart music = audio::musicStart(playback);
    const audio::PlaybackStats stats = audio::stopPlayback(playback);

    ASSERT_TRUE(stats.outputOpened);
    ASSERT_TRUE(gate.raised);
    // The show's time starts at the output's first pull of the song, after
    // the first frame.
    EXPECT_EQ(gate.musicBeforeFirstFrame, audio::MusicStart::State::Waiting);
    EXPECT_EQ(music.state, audio::MusicStart::State::Playing);
    EXPECT_EQ(music.ns, 7'000'000'000u);
    EXPECT_EQ(gate.playedBeforeFirstFrame, 0u);
    EXPECT_FALSE(gate.startedBeforeFirstFrame);
    EXPECT_TRUE(gate.outputSilentBeforeFirstFrame);
    EXPECT_TRUE(stats.started);
    EXPECT_EQ(stats.framesRendered, kFrames);
    EXPECT_EQ(stats.framesPlayed, kFrames);
    EXPECT_EQ(stats.underrunFrames, 0u);

    std::vector<float> expected(2 * kFrames);
    renderSong(song, expected.data(), kFrames);
    ASSERT_NE(expected[0], 0.0f);

    // The device played silence while paused, then the song once, then silence.
    const std::vector<float> played = readFloats(outputFile);
    size_t start = 0;
    while (start < played.size() && played[start] == 0.0f)
        ++start;
    ASSERT_EQ(start % 2, 0u) << "the song must start on a frame boundary";
    ASSERT_GE(played.size(), start + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(played[start + i], expected[i]) << "sample " << i;
    for (size_t i = start + expected.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0.0f) << "after the end, sample " << i;
}

// Esc during the show: stopping ends the thread whether the first frame came
// or not (a thread that missed the stop would hang here), once it waits in its
// first sleep; before the first frame nothing is played.
TEST_F(PlaybackTest, StopsWhileWaitingOrPlaying)
{
    for (const bool firstFrameSeen : {false, true}) {
        SCOPED_TRACE(firstFrameSeen ? "playing" : "waiting for the first frame");
        std::atomic<bool> firstFrameSubmitted{firstFrameSeen};
        gate.sleeps.store(0);
        audio::Playback* playback =
            audio::startPlayback(synth::builtInSong(), synth::kSongFrames, &firstFrameSubmitted);
        ASSERT_NE(playback, nullptr);
        gate.sleeps.wait(0);
        const audio::PlaybackStats stats = audio::stopPlayback(playback);
        EXPECT_TRUE(stats.outputOpened);
        EXPECT_EQ(stats.started, firstFrameSeen);
        if (!firstFrameSeen) {
            EXPECT_EQ(stats.framesPlayed, 0u);
        }
    }
}

// SDL lets only the thread that owns video set up and shut down the audio
// subsystem: both happen in the calls the show makes on its main thread, not
// on the audio thread.
TEST_F(PlaybackTest, AudioSystemLivesFromStartToStopOnTheCallingThread)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    std::atomic<bool> firstFrameSubmitted{false};
    audio::Playback* playback = audio::startPlayback(synth::builtInSong(), synth::kSongFrames, &firstFrameSubmitted);
    ASSERT_NE(playback, nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio::stopPlayback(playback);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Without its buffer the show would play silently; the caller is told instead,
// so it can end the show, and nothing is left set up.
TEST_F(PlaybackTest, SongBufferThatCannotBeAllocatedIsReported)
{
    std::atomic<bool> firstFrameSubmitted{false};
    std::string error;
    // 16 TiB of samples: more than any machine running the tests can give.
    audio::Playback* playback =
        audio::startPlayback(synth::builtInSong(), uint64_t(1) << 41, &firstFrameSubmitted, &error);
    EXPECT_EQ(playback, nullptr);
    EXPECT_NE(error.find("song buffer"), std::string::npos) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(PlaybackWithoutDevice, TheShowGoesOnSilently)
{
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
    std::atomic<bool> firstFrameSubmitted{false};
    testing::internal::CaptureStderr();
    audio::Playback* playback = audio::startPlayback(synth::builtInSong(), synth::kSongFrames, &firstFrameSubmitted);
    ASSERT_NE(playback, nullptr);
    // Returns although the first frame never comes: there is nothing to play.
    audio::waitForPlayback(playback);
    // The show does not wait for it.
    EXPECT_EQ(audio::musicStart(playback).state, audio::MusicStart::State::Silent);
    const audio::PlaybackStats stats = audio::stopPlayback(playback);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(stats.outputOpened);
    EXPECT_FALSE(stats.started);
    EXPECT_EQ(stats.framesRendered, 0u);
    EXPECT_NE(errors.find("without sound"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

} // namespace
