#pragma once
// How the show takes the screen: switch the display to the show's size when
// the screen has another one and a mode of exactly that size is offered;
// otherwise keep the desktop's mode and cover the whole screen with a black
// window, the picture centred in it (scaled down, in its own proportions,
// when the screen is smaller). Plain numbers, testable on any system.
#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace platform {

// One mode the display offers (EnumDisplaySettings).
struct DisplayModeOffer {
    uint32_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshHz = 0; // 0 or 1: the hardware's default rate
};

struct ScreenPlan {
    bool switchMode = false;
    uint32_t refreshHz = 0;                     // of the mode switched to; 0: the hardware's default
    uint32_t screenWidth = 0, screenHeight = 0; // the screen while the show plays: the window's size
    PictureArea picture;                        // inside the window; the rest stays black
};

// The largest rectangle of the show's proportions, no larger than the show,
// centred on a screen of screenWidth x screenHeight.
PictureArea centredPicture(uint32_t screenWidth, uint32_t screenHeight, uint32_t width, uint32_t height);

// desktop*: the screen's current mode. modes: what the display offers.
ScreenPlan planScreen(uint32_t desktopWidth, uint32_t desktopHeight, uint32_t desktopRefreshHz,
                      std::span<const DisplayModeOffer> modes, uint32_t width, uint32_t height);

} // namespace platform
