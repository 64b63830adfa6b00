#pragma once
// How long a frame of the show lasts at least, decided from how the swapchain
// presents and how fast the screen refreshes. A frame that always takes the
// same whole number of refreshes looks even; one that takes one refresh, then
// two (a cap that is not a divisor of the refresh rate) judders.
#include <cstdint>

#include <vulkan/vulkan.h>

namespace tavro {

// The frame period in milliseconds the frame loop keeps to, or 0 when it need
// not wait at all (the presentation itself paces the frames). fpsLimit is the
// section's wish (0 none, else at most that many frames a second); refreshHz
// is the screen's refresh rate, 0 when the system does not tell it.
//
// - FIFO presents once per refresh and makes the program wait for it: without
//   a cap, or when the screen is no faster than the cap, nothing to add. A
//   cap below a faster screen's rate becomes the smallest whole number of
//   refreshes that keeps within it (144 Hz and 100 fps: every second
//   refresh, 72 fps).
// - MAILBOX and IMMEDIATE never wait: frames beyond the refresh rate are
//   thrown away unseen, so even without a cap a frame lasts one refresh, and
//   a cap becomes whole refreshes as above.
// - An unknown refresh rate keeps the cap as asked.
double framePeriodMs(VkPresentModeKHR presentMode, uint32_t refreshHz, int fpsLimit);

} // namespace tavro
