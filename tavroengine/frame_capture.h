#pragma once
// Reading back the finished picture of a frame, for the tools and tests that
// look at what the engine renders. The show itself never asks for it.
#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"

namespace tavro {

struct FrameCapture {
    // Set before the swapchain is created: its images then also allow
    // transfer reads (the show's swapchain does not need them).
    bool enabled = false;
    // The next recorded frame copies its final image into `buffer`.
    bool requested = false;
    // `buffer` holds a frame once that frame's submission has completed.
    bool recorded = false;
    MappedBuffer buffer;
    uint32_t width = 0;
    uint32_t height = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
};

// After the final pass: copies the swapchain image (in PRESENT_SRC layout)
// into the capture buffer and leaves the image as it found it.
void recordCaptureCopy(DeviceContext& context, FrameCapture& capture, VkCommandBuffer commandBuffer, VkImage image,
                       VkExtent2D extent, VkFormat format);

// Waits for the queue, then returns the captured frame as RGBA8, rows top to
// bottom; empty when no frame was captured.
std::vector<uint8_t> readCapturedFrame(DeviceContext& context, FrameCapture& capture);

void destroyFrameCapture(DeviceContext& context, FrameCapture& capture);

} // namespace tavro
