// What the DirectSound feeder makes of a run of looks at its buffer: only a
// buffer that stopped at the song's end has finished; a device that goes
// away is waited for, repaired or replaced, and only when no device can be
// had does the show go on silent.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/sound_feed.h"

namespace {

using platform::FeedAction;
using platform::SoundLook;
using platform::SoundRead;

// The show's song: 240 s of stereo float at 44.1 kHz; a second's margin.
constexpr uint64_t kBufferBytes = 84'672'000;
constexpr uint32_t kSecond = 352'800;

SoundLook playingAt(uint32_t cursor)
{
    return {SoundRead::Ok, true, cursor};
}
SoundLook stoppedAt(uint32_t cursor)
{
    return {SoundRead::Ok, false, cursor};
}
const SoundLook kLost{SoundRead::BufferLost, false, 0};
const SoundLook kFailed{SoundRead::Failed, false, 0};

std::vector<SoundLook> repeated(const SoundLook& look, size_t count)
{
    return std::vector<SoundLook>(count, look);
}

std::vector<SoundLook> looks(std::initializer_list<SoundLook> list)
{
    return list;
}

std::vector<SoundLook> operator+(std::vector<SoundLook> a, const std::vector<SoundLook>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FeedCase {
    const char* what;
    std::vector<SoundLook> looks;
    // The actions of the last looks, in order (the earlier ones, if any,
    // are only checked not to end the sound).
    std::vector<FeedAction> lastActions;
};

void PrintTo(const FeedCase& c, std::ostream* out)
{
    *out << c.what;
}

const char* name(FeedAction action)
{
    switch (action) {
    case FeedAction::Feed:
        return "Feed";
    case FeedAction::Wait:
        return "Wait";
    case FeedAction::Restore:
        return "Restore";
    case FeedAction::Resume:
        return "Resume";
    case FeedAction::Reopen:
        return "Reopen";
    case FeedAction::Finished:
        return "Finished";
    case FeedAction::GiveUp:
        return "GiveUp";
    }
    return "?";
}

class FeederDecision : public testing::TestWithParam<FeedCase> {};

TEST_P(FeederDecision, TellsARealEndFromAnUpset)
{
    const FeedCase& c = GetParam();
    platform::FeedState state;
    std::vector<FeedAction> actions;
    for (const SoundLook& look : c.looks)
        actions.push_back(platform::nextFeedAction(state, look, kBufferBytes, kSecond));
    ASSERT_GE(actions.size(), c.lastActions.size());
    const size_t first = actions.size() - c.lastActions.size();
    for (size_t i = 0; i < first; i++) {
        EXPECT_NE(actions[i], FeedAction::Finished) << "look " << i;
        EXPECT_NE(actions[i], FeedAction::GiveUp) << "look " << i;
    }
    std::string got, expected;
    for (size_t i = first; i < actions.size(); i++)
        got += std::string(name(actions[i])) + " ";
    for (FeedAction action : c.lastActions)
        expected += std::string(name(action)) + " ";
    EXPECT_EQ(got, expected);
}

constexpr uint32_t kMiddle = 40 * kSecond;
constexpr uint32_t kNearTheEnd = uint32_t(kBufferBytes) - kSecond / 10;
constexpr uint32_t kRounds = platform::kFailedRoundsBeforeReopen;

INSTANTIATE_TEST_SUITE_P(
    Sequences, FeederDecision,
    testing::Values(FeedCase{"playing on",
                             {playingAt(0), playingAt(4096), playingAt(8192)},
                             {FeedAction::Feed, FeedAction::Feed, FeedAction::Feed}},
                    // The end as DirectSound shows it: stopped, the cursor at the end or back at 0.
                    FeedCase{"stopped at the end, cursor back at the start",
                             {playingAt(kNearTheEnd), stoppedAt(0)},
                             {FeedAction::Feed, FeedAction::Finished}},
                    FeedCase{"stopped at the end, cursor at the end",
                             {playingAt(kNearTheEnd), stoppedAt(uint32_t(kBufferBytes))},
                             {FeedAction::Feed, FeedAction::Finished}},
                    // Upsets in the middle of the song are not its end.
                    FeedCase{"stopped mid-song: resumed",
                             {playingAt(kMiddle), stoppedAt(kMiddle)},
                             {FeedAction::Feed, FeedAction::Resume}},
                    FeedCase{"cursor back to the start mid-song while playing: the stream moved",
                             {playingAt(kMiddle), playingAt(0)},
                             {FeedAction::Feed, FeedAction::Resume}},
                    FeedCase{"one failed look: waited for",
                             {playingAt(kMiddle), kFailed, playingAt(kMiddle + 3528)},
                             {FeedAction::Feed, FeedAction::Wait, FeedAction::Feed}},
                    FeedCase{"the buffer lost: restored",
                             {playingAt(kMiddle), kLost, playingAt(kMiddle + 3528)},
                             {FeedAction::Feed, FeedAction::Restore, FeedAction::Feed}},
                    // A device that stays away: a fresh one after half a second.
                    FeedCase{"failing for half a second: a fresh device",
                             looks({playingAt(kMiddle)}) + repeated(kFailed, kRounds),
                             {FeedAction::Wait, FeedAction::Reopen}},
                    FeedCase{"lost and not restorable: a fresh device",
                             looks({playingAt(kMiddle)}) + repeated(kLost, kRounds),
                             {FeedAction::Restore, FeedAction::Reopen}},
                    FeedCase{"a resume that does not take: a fresh device",
                             looks({playingAt(kMiddle)}) + repeated(stoppedAt(kMiddle), kRounds),
                             {FeedAction::Resume, FeedAction::Reopen}},
                    // Three fresh devices, the third plays: a later loss starts counting anew.
                    FeedCase{"the third fresh device plays: all forgiven",
                             looks({playingAt(kMiddle)}) + repeated(kFailed, kRounds * 3) +
                                 looks({playingAt(kMiddle + kSecond)}) + repeated(kFailed, kRounds),
                             {FeedAction::Wait, FeedAction::Reopen}},
                    // Only when fresh devices fail too does the show go on silent, once.
                    FeedCase{"no device to be had: silent",
                             looks({playingAt(kMiddle)}) + repeated(kFailed, kRounds * 4),
                             {FeedAction::Wait, FeedAction::GiveUp}},
                    FeedCase{"failing from the start (Play refused): silent",
                             repeated(stoppedAt(0), kRounds * 4),
                             {FeedAction::Resume, FeedAction::GiveUp}},
                    // Failures that come and go never add up to a lost device.
                    FeedCase{"failures with good looks between",
                             [] {
                                 std::vector<SoundLook> looks;
                                 for (uint32_t i = 0; i < kRounds * 3; i++)
                                     looks.push_back(i % 2 ? kFailed : playingAt(kMiddle + i * 3528));
                                 return looks;
                             }(),
                             {FeedAction::Feed, FeedAction::Wait}}));

} // namespace
