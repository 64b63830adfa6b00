#pragma once
#include <cstdint>

namespace tavro {

class Engine;

// What one iteration of the frame loop asks of the window and the device.
// The engine runs the loop on its real window and device; tests drive the
// same loop with their own host and an injected clock.
struct FrameLoopHost {
    virtual ~FrameLoopHost() = default;
    virtual bool pumpMessages() = 0;        // true when quit was posted
    virtual bool windowExists() = 0;
    virtual void waitForFrameFence() = 0;
    virtual void drawFrame() = 0;
    virtual void advanceVideoStreams() = 0;
    virtual void waitIdle() = 0;
};

// The frame loop: runs while engine.running is set and the window exists, then
// waits for the device to become idle.
void runFrameLoop(Engine& engine, FrameLoopHost& host);

} // namespace tavro
