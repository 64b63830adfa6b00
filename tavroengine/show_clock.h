#pragma once
// The show's time. The cuts, the fades and the light changes were written
// against the music, so the show's time starts when the music does: the song
// starts only after the first frame was submitted (and, on a slow driver,
// that first frame alone takes half a second), so time counted from the frame
// loop's start would put every picture ahead of its beat by that much. Without
// music the time counts from the loop's start.
//
// This clock is the only way the show's time enters a frame: the frame step
// takes each frame's time from it and hands it to the engine's update. The
// program's loop reads it off the platform clock; the tools and tests that
// replay the show move it to the times they want.
#include <cstdint>
#include <functional>
#include <optional>

namespace tavro {

// One frame's time, in milliseconds.
struct FrameTime {
    float showMs = 0.0f; // the show's time of the frame
    float stepMs = 0.0f; // how far it moved on since the frame before (0 on the first)
};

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
    // On the platform clock, from the frame loop's start `loopStartNs` until
    // the music's start is known.
    explicit ShowClock(uint64_t loopStartNs) : loopStart_(loopStartNs) {}
    // Moved only by its owner (moveTo): the tools' stepped show and tests.
    static ShowClock driven();

    // The time of the frame about to be played: 0 until the first reading.
    const FrameTime& frameTime() const { return frame_; }

    // Once a frame, by the frame step, after the draw: on the platform clock
    // the clock is read here and becomes the next frame's time (so a frame's
    // time counts the draw of the one before it, not its video copy);
    // `showStart` is asked until the start is known. A driven clock keeps the
    // time its owner gave it.
    void tick(const std::function<ShowStart()>& showStart);
    // A driven clock's next frame plays at `showMs`.
    void moveTo(double showMs);

    // How much later than the frame loop the show's time started, once known.
    std::optional<double> startDelayMs() const;
    bool startKnown() const { return origin_.has_value(); }

private:
    // Nanoseconds of show time at `now` on the platform clock: 0 until the
    // start is known, and before it.
    uint64_t showNsAt(uint64_t now, const ShowStart& start);

    bool driven_ = false;
    uint64_t loopStart_;
    std::optional<uint64_t> origin_;
    std::optional<uint64_t> firstFrameEnd_;
    FrameTime frame_;
    uint64_t frameShowNs_ = 0;
    double drivenMs_ = 0.0;
};

} // namespace tavro
