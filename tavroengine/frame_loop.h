#pragma once
#include <cstdint>
#include <functional>

namespace tavro {

class Engine;
class Scene;

// What one iteration of the frame loop asks of the window and the device.
// The engine runs the loop on its real window and device; tests drive the
// same loop with their own host and an injected clock.
struct FrameLoopHost {
    virtual ~FrameLoopHost() = default;
    virtual bool pumpMessages() = 0;        // true when quit was posted
    virtual bool windowExists() = 0;
    virtual void waitForFrameFence() = 0;
    virtual void drawFrame() = 0;
    // Every frame in flight is done with what the host is about to overwrite.
    virtual void waitForFramesInFlight() = 0;
    virtual void waitIdle() = 0;
};

// The frame loop: runs while engine.running is set and the window exists, then
// waits for the device to become idle.
void runFrameLoop(Engine& engine, FrameLoopHost& host);

// Copies each video stream's due frame into its texture, in list order at the
// time of its own step. The video image is linear and sampled in place, and
// both frames in flight may still be reading it: waitForFramesInFlight runs
// before the first pixels of the call are written, and only then.
void advanceVideoStreams(Scene& scene, const std::function<void()>& waitForFramesInFlight);

} // namespace tavro
