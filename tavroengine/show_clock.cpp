#include "tavroengine/show_clock.h"

namespace tavro {

float ShowClock::timeAt(uint64_t now, const ShowStart& start)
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
            if (now - *firstFrameEnd_ >= kMusicWaitLimitNs)
                origin_ = now;
            break;
        }
    }
    // The music may have started after `now` was read.
    if (!origin_ || now <= *origin_)
        return 0.0f;
    return float(now - *origin_) / 1000000.0f;
}

std::optional<double> ShowClock::startDelayMs() const
{
    if (!origin_)
        return std::nullopt;
    return *origin_ >= loopStart_ ? double(*origin_ - loopStart_) / 1e6 : -double(loopStart_ - *origin_) / 1e6;
}

} // namespace tavro
