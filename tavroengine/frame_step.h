#pragma once
// One frame of the show, in the one order the program, the tools and the
// tests all run. The callers differ only in what they ask of a frame (move
// the show on, draw it), in when they call it and in the show clock they
// pass: the frame's time comes from that clock and from nowhere else.
#include <cstdint>
#include <functional>

#include "tavroengine/buffer.h"
#include "tavroengine/fatal.h"
#include "tavroengine/show_clock.h"

namespace tavro {

class Engine;
class Scene;

// What a frame asks of the device. The engine's own (EngineFrameHost) waits
// on its fences and draws on its swapchain; a tool without a GPU or a test
// stands in for it.
struct FrameStepHost {
    virtual ~FrameStepHost() = default;
    virtual void waitForFrameFence() = 0;
    virtual void drawFrame() = 0;
};

// The engine's own device: its fence, its drawFrame, its frames in flight.
// Without a device (fences never made) only a frame that is not drawn may
// run on it.
// A tool names itself in the fence wait's fatal message by passing its own
// site; the program's is the engine's.
struct EngineFrameHost : FrameStepHost {
    explicit EngineFrameHost(Engine& engine);
    EngineFrameHost(Engine& engine, const FatalSite& fenceSite) : engine(engine), fenceSite(fenceSite) {}
    void waitForFrameFence() override;
    void drawFrame() override;

    Engine& engine;
    const FatalSite& fenceSite;
};

struct FrameStep {
    // handleInput and update: the show's logic moves on to the clock's frame
    // time. Off for a caller that poses the scene itself.
    bool advance = true;
    // Wait for this frame in flight's fence, record, submit and present, and
    // move on to the next frame in flight. Off: the frame is played (updated,
    // ended, its video copied) without a picture.
    bool draw = true;
    // Runs right after the draw (or where it would be) and the clock's tick,
    // before the frame's end: the frame loop samples its FPS figure here.
    std::function<void()> afterDraw;
};

// The frame in flight after `frame`.
constexpr uint32_t nextFrameInFlight(uint32_t frame)
{
    return (frame + 1) % uint32_t(MAX_FRAMES_IN_FLIGHT);
}

// One frame: fence, the video frame staged for this frame in flight, input,
// update with the clock's frame time, draw, frame counted, the clock's tick
// (the next frame's time), afterDraw, next frame in flight, endFrame, video
// streams.
void runFrameStep(Engine& engine, FrameStepHost& host, ShowClock& clock, const FrameStep& step);

// Queues each video stream's due frame for its texture, in list order at the
// time of its own step. Nothing is written here: the next drawn frame stages
// it after its own fence and copies it before its passes (texture.h).
void advanceVideoStreams(Scene& scene);

} // namespace tavro
