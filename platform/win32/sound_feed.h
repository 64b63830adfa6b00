#pragma once
// What the DirectSound feeder does after each look at its buffer. Windows
// moves a stream to a new default device when a headset is unplugged or HDMI
// audio is re-enumerated by a mode change; meanwhile the buffer may be lost,
// stopped, or refuse to answer for a while. Only a buffer that stopped at
// the end of the song has finished; every other upset is repaired, and only
// when a fresh device cannot be had either does the show go on silent.
// Plain decisions over plain numbers, testable on any system.
#include <cstdint>

namespace platform {

// How the look (GetStatus, then GetCurrentPosition) went.
enum class SoundRead {
    Ok,
    BufferLost, // DSERR_BUFFERLOST: the buffer's memory was taken away
    Failed,     // any other failure
};

struct SoundLook {
    SoundRead read = SoundRead::Ok;
    bool playing = false;     // DSBSTATUS_PLAYING
    uint32_t cursorBytes = 0; // the play cursor
};

enum class FeedAction {
    Feed,     // all well: fill ahead of the cursor
    Wait,     // a passing failure: look again next round
    Restore,  // restore the lost buffer and play on where the song is now
    Resume,   // stopped before its end (the system did it): play on where the song is now
    Reopen,   // the device does not come back: open the default device anew and play on there
    Finished, // played to its end
    GiveUp,   // no device to be had: the show goes on silent
};

// Rounds of failed looks or refused resumes in a row before the device is
// taken as gone (the feeder looks every 10 ms: half a second), and fresh
// devices tried before giving up.
constexpr uint32_t kFailedRoundsBeforeReopen = 50;
constexpr uint32_t kReopensBeforeGivingUp = 3;

struct FeedState {
    uint32_t lastCursorBytes = 0; // the cursor of the last good look
    uint32_t troubledRounds = 0;  // looks in a row that were not plainly playing
    uint32_t reopens = 0;         // fresh devices since the last good look
};

// bufferBytes: the whole song; endMarginBytes: how close to the end the last
// good cursor must have been for a stopped buffer to have finished (more than
// the cursor moves between two looks).
FeedAction nextFeedAction(FeedState& state, const SoundLook& look, uint64_t bufferBytes, uint32_t endMarginBytes);

} // namespace platform
