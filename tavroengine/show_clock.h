#pragma once
// The show's time. The cuts, the fades and the light changes were written
// against the music, so the show's time starts when the music does: the song
// starts only after the first frame was submitted (and, on a slow driver,
// that first frame alone takes half a second), so time counted from the frame
// loop's start would put every picture ahead of its beat by that much. Without
// music the time counts from the loop's start.
#include <cstdint>
#include <optional>

namespace tavro {

// Where the show's time starts, as whoever plays the music tells it.
struct ShowStart {
    enum class Kind {
        WithLoop, // no music: the frame loop's start
        Pending,  // the music will start soon
        At,       // the music started at `ns` (the platform clock)
    };
    Kind kind = Kind::WithLoop;
    uint64_t ns = 0;
};

// How long the show holds its first picture for music that was promised and
// has not started, counted from the end of the first frame. Past it the show
// plays on, and the music joins late.
constexpr uint64_t kMusicWaitLimitNs = 1'000'000'000;

class ShowClock {
public:
    explicit ShowClock(uint64_t loopStartNs) : loopStart_(loopStartNs) {}

    // The show's time in milliseconds at `now`, read at the end of a frame.
    // `start` is asked until the start is known; until then the time is 0.
    float timeAt(uint64_t now, const ShowStart& start);

    // How much later than the frame loop the show's time started, once known.
    std::optional<double> startDelayMs() const;
    bool startKnown() const { return origin_.has_value(); }

private:
    uint64_t loopStart_;
    std::optional<uint64_t> origin_;
    std::optional<uint64_t> firstFrameEnd_;
};

} // namespace tavro
