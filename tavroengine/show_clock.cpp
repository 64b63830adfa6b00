/*
 * Turns platform clock readings, or times set by an owner, into a frame's show time and step.
 * Platform time counts from an origin that, once chosen, does not move.
 */
#include "tavroengine/show_clock.h"

#include "platform/platform.h"

namespace tavro {

ShowClock ShowClock::driven()
{
    ShowClock clock(0);
    clock.driven_ = true;
    return clock;
}

void ShowClock::tick(const std::function<ShowStart()>& showStart)
{
    if (driven_)
        return;
    const uint64_t now = platform::nanoseconds();
    // An empty showStart yields the default ShowStart, whose kind is WithLoop, so the origin
    // becomes the loop's start.
    const uint64_t showNs = showNsAt(now, showStart && !startKnown() ? showStart() : ShowStart{});
    frame_.showMs = float(showNs) / 1000000.0f;
    frame_.stepMs = float(showNs - frameShowNs_) / 1000000.0f;
    frameShowNs_ = showNs;
}

void ShowClock::moveTo(double showMs)
{
    frame_.stepMs = float(showMs - drivenMs_);
    frame_.showMs = float(showMs);
    drivenMs_ = showMs;
}

uint64_t ShowClock::showNsAt(uint64_t now, const ShowStart& start)
{
    if (!origin_) {
        switch (start.kind) {
        case ShowStart::Kind::WithLoop:
            origin_ = loopStart_;
            break;
        case ShowStart::Kind::At:
            origin_ = start.ns;
            break;
        case ShowStart::Kind::Pending:
            if (!firstFrameEnd_)
                firstFrameEnd_ = now;
            // If the first frame ended at 5 s, the time stays 0 until a tick at 6 s or later. That
            // tick becomes the origin, so the show starts from 0 instead of jumping.
            if (now - *firstFrameEnd_ >= kMusicWaitLimitNs)
                origin_ = now;
            break;
        }
    }
    // The music may have started after `now` was read.
    if (!origin_ || now <= *origin_)
        return 0;
    return now - *origin_;
}

std::optional<double> ShowClock::startDelayMs() const
{
    if (!origin_)
        return std::nullopt;
    return *origin_ >= loopStart_ ? double(*origin_ - loopStart_) / 1e6 : -double(loopStart_ - *origin_) / 1e6;
}

} // namespace tavro
