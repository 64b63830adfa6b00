/*
 * Plays the demo one fixed step at a time: setUp() comes first, then stepTo() and playFrame() for
 * each frame, readColor() after a kept picture, and tearDown() last.
 */
#include "tools/common/stepped_show.h"

#include <cstdlib>

#include "platform/platform.h"

namespace tools {

bool haveDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void SteppedShow::setUp(bool overlayVisible)
{
    platform::setClock(&clock_.clock);
    demo_.capture.enabled = true;
    demo_.init();
    demo_.importScene();
    demo_.buildShow(tavro::Demo::VideoDecoding::BeforeFirstFrame);
    demo_.running = true;
    demo_.overlayVisible = overlayVisible;
}

void SteppedShow::stepTo(uint64_t frame, double dtMs)
{
    // Both clocks are worked out from the frame number instead of being added up, so rounding does
    // not accumulate: frame 3 at 20 ms is 60,000,000 ns here and 60 ms below.
    clock_.ns = uint64_t(double(frame) * dtMs * 1e6);
    showClock_.moveTo(double(frame) * dtMs);
}

void SteppedShow::playFrame(bool draw, bool keepPicture)
{
    tavro::FrameStep step;
    step.draw = draw;
    demo_.capture.requested = draw && keepPicture;
    tavro::runFrameStep(demo_, host_, showClock_, step);
}

std::vector<uint8_t> SteppedShow::readColor()
{
    std::vector<uint8_t> rgba = tavro::readCapturedFrame(demo_.deviceContext, demo_.capture);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

void SteppedShow::tearDown()
{
    vkDeviceWaitIdle(demo_.deviceContext.device);
    platform::setClock(nullptr);
    demo_.cleanup();
}

} // namespace tools
