#include "platform/win32/screen_plan.h"

namespace platform {

namespace {

// The only depth a current Windows desktop runs at; older entries of 8 and
// 16 bits are for old programs.
constexpr uint32_t kShowBitsPerPixel = 32;

bool hasRate(uint32_t refreshHz)
{
    return refreshHz > 1;
}

} // namespace

PictureArea centredPicture(uint32_t screenWidth, uint32_t screenHeight, uint32_t width, uint32_t height)
{
    PictureArea picture;
    picture.width = width;
    picture.height = height;
    if (width > screenWidth || height > screenHeight) {
        // Scaled down to the side that runs out first (cross-multiplied in
        // 64 bits, so nothing is rounded before the comparison).
        if (uint64_t(screenWidth) * height <= uint64_t(screenHeight) * width) {
            picture.width = screenWidth;
            picture.height = uint32_t(uint64_t(screenWidth) * height / width);
        } else {
            picture.height = screenHeight;
            picture.width = uint32_t(uint64_t(screenHeight) * width / height);
        }
    }
    picture.x = int32_t((screenWidth - picture.width) / 2);
    picture.y = int32_t((screenHeight - picture.height) / 2);
    return picture;
}

ScreenPlan planScreen(uint32_t desktopWidth, uint32_t desktopHeight, uint32_t desktopRefreshHz,
                      std::span<const DisplayModeOffer> modes, uint32_t width, uint32_t height)
{
    ScreenPlan plan;
    plan.screenWidth = desktopWidth;
    plan.screenHeight = desktopHeight;
    if (desktopWidth != width || desktopHeight != height) {
        // The desktop's own rate when the show's size offers it (the monitor
        // is known to show it), else the highest the show's size offers.
        bool offered = false;
        bool desktopRateOffered = false;
        uint32_t highest = 0;
        for (const DisplayModeOffer& mode : modes) {
            if (mode.width != width || mode.height != height || mode.bitsPerPixel != kShowBitsPerPixel)
                continue;
            offered = true;
            if (hasRate(desktopRefreshHz) && mode.refreshHz == desktopRefreshHz)
                desktopRateOffered = true;
            if (hasRate(mode.refreshHz) && mode.refreshHz > highest)
                highest = mode.refreshHz;
        }
        if (offered) {
            plan.switchMode = true;
            plan.refreshHz = desktopRateOffered ? desktopRefreshHz : highest;
            plan.screenWidth = width;
            plan.screenHeight = height;
        }
    }
    plan.picture = centredPicture(plan.screenWidth, plan.screenHeight, width, height);
    return plan;
}

} // namespace platform
