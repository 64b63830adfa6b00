#pragma once
// The show as the rendering tools play it: its own logic from 0 on a
// fixed-step clock, every frame updated as the show does (with its video),
// drawn only where a tool wants a picture. lorvane-snapshot and
// lorvane-capture both render through this, so a capture's frame at a time
// is the snapshot's frame at that time.
//
// Compiled into each tool of each build size (it links the show of that
// size), not a library of its own.
#include <cstdint>
#include <vector>

#include "demo/demo.h"
#include "platform/stepped_clock.h"
#include "tavroengine/frame_step.h"

namespace tools {

// Whether there is a display to open the show's window on. Without one the
// window cannot open and the fatal box would only name the engine's line, so
// the tools say what to do instead, before any slow set-up.
bool haveDisplay();

class SteppedShow {
public:
    // `host` is the device the frames run on: the engine's own, or one that
    // names the tool in its fatal messages.
    SteppedShow(tavro::Demo& demo, tavro::FrameStepHost& host) : demo_(demo), host_(host) {}

    // The show's set-up without its music, on the stepped clock from the
    // start (the video stream takes its first times from it while the
    // content is built), with every video frame decoded first since a tool
    // may start anywhere. Frames can be read back afterwards.
    void setUp(bool overlayVisible);

    // Every shadow target drawn in every drawn frame, as it would be once the
    // camera had turned towards it: a picture taken on its own (or a frame
    // of a capture) must not miss the shadows the show postpones.
    void drawEveryShadow() { demo_.sceneData.postponeFarShadows = false; }

    // Moves the clocks to frame `frame` of `dtMs` milliseconds each: the
    // show's, and the platform's that the video streams keep time by.
    void stepTo(uint64_t frame, double dtMs);
    // The show's time of the frame that plays next, in milliseconds.
    double timeMs() const { return double(showClock_.frameTime().showMs); }
    // One frame of the show's loop, drawn when asked; with `keepPicture` as
    // well, its picture is copied for readColor(). The frames between
    // pictures are played without drawing, so the scene, camera and video
    // reach each picture's time as the show would.
    void playFrame(bool draw, bool keepPicture);
    // The picture of the last drawn frame, RGBA8, rows top to bottom, opaque:
    // the screen shows colour only, and the swapchain's alpha, below 1 where
    // the credits blend, would make a viewer lay those pixels over its own
    // background (white boxes around every glyph). Empty when none was drawn.
    std::vector<uint8_t> readColor();

    // False once the show has ended (its 238 s are over).
    bool running() const { return demo_.running; }
    // The pictures' size: the build's, as the swapchain has it.
    uint32_t width() const { return demo_.swapChainExtent.width; }
    uint32_t height() const { return demo_.swapChainExtent.height; }

    // Waits for the device, takes the clock away and releases everything.
    void tearDown();

    tavro::Demo& demo() { return demo_; }
    platform::SteppedClock& clock() { return clock_; }

private:
    tavro::Demo& demo_;
    tavro::FrameStepHost& host_;
    platform::SteppedClock clock_;
    tavro::ShowClock showClock_ = tavro::ShowClock::driven();
};

} // namespace tools
