/*
 * Computes the shortest frame time by rounding the refreshes each frame needs up to a whole
 * number, zero meaning no wait.
 */
#include "tavroengine/frame_pacing.h"

#include <cmath>

namespace tavro {

namespace {

bool presentationWaitsForRefresh(VkPresentModeKHR mode)
{
    return mode == VK_PRESENT_MODE_FIFO_KHR || mode == VK_PRESENT_MODE_FIFO_RELAXED_KHR;
}

} // namespace

double framePeriodMs(VkPresentModeKHR presentMode, uint32_t refreshHz, int fpsLimit)
{
    if (refreshHz == 0)
        return fpsLimit > 0 ? 1000.0 / double(fpsLimit) : 0.0;
    const double refreshMs = 1000.0 / double(refreshHz);
    // Refreshes per frame: the fewest that keep within the cap.
    const uint32_t refreshes = fpsLimit > 0 ? uint32_t(std::ceil(double(refreshHz) / double(fpsLimit) - 1e-9)) : 1u;
    if (presentationWaitsForRefresh(presentMode) && refreshes <= 1)
        return 0.0;
    // At 144 Hz with a cap of 60, 2.4 rounds up to 3 refreshes: about 20.83 ms, 48 fps.
    return refreshMs * double(refreshes);
}

} // namespace tavro
