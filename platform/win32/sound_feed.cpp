#include "platform/win32/sound_feed.h"

namespace platform {

namespace {

// Trouble that lasts is a device that is gone: a fresh one, a few times,
// then silence.
FeedAction afterTrouble(FeedState& state, FeedAction repair)
{
    if (++state.troubledRounds < kFailedRoundsBeforeReopen)
        return repair;
    state.troubledRounds = 0;
    if (state.reopens >= kReopensBeforeGivingUp)
        return FeedAction::GiveUp;
    state.reopens++;
    return FeedAction::Reopen;
}

} // namespace

FeedAction nextFeedAction(FeedState& state, const SoundLook& look, uint64_t bufferBytes, uint32_t endMarginBytes)
{
    switch (look.read) {
    case SoundRead::BufferLost:
        return afterTrouble(state, FeedAction::Restore);
    case SoundRead::Failed:
        return afterTrouble(state, FeedAction::Wait);
    case SoundRead::Ok:
        break;
    }
    const bool nearTheEnd = uint64_t(state.lastCursorBytes) + endMarginBytes >= bufferBytes;
    if (!look.playing) {
        // Played once, the buffer stops by itself at its end (its cursor back
        // at the start or still at the end); stopped anywhere else, it was
        // stopped under it.
        if (nearTheEnd)
            return FeedAction::Finished;
        return afterTrouble(state, FeedAction::Resume);
    }
    if (look.cursorBytes < state.lastCursorBytes) {
        // Playing, but from further back: the stream was moved and started
        // over. The song goes on where it is.
        return afterTrouble(state, FeedAction::Resume);
    }
    state.lastCursorBytes = look.cursorBytes;
    state.troubledRounds = 0;
    state.reopens = 0;
    return FeedAction::Feed;
}

} // namespace platform
