#pragma once
#include "tavroengine/frame_step.h"

namespace tavro {

class Engine;

// What one iteration of the frame loop asks of the window and the device,
// beyond the frame step's own. The engine runs the loop on its real window
// and device; tests drive the same loop with their own host and an injected
// clock.
struct FrameLoopHost : FrameStepHost {
    virtual bool pumpMessages() = 0; // true when quit was posted
    virtual bool windowExists() = 0;
    virtual void waitIdle() = 0;
};

// The frame loop: messages, then the frame step (every frame drawn) with the
// show's clock (show_clock.h) read after the draw, then the wait for the rest
// of the frame's period (frame_pacing.h); runs while engine.running is set
// and the window exists, then waits for the device to become idle.
void runFrameLoop(Engine& engine, FrameLoopHost& host);

} // namespace tavro
