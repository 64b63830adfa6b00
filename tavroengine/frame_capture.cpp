/*
 * Copies a rendered image into a host-mapped buffer on the GPU and later hands its pixels out as
 * RGBA bytes. recordCaptureCopy only records commands, so the command buffer must be submitted
 * before readCapturedFrame is called. The size, format and recorded flag kept in FrameCapture link
 * the two, and both count four bytes per pixel.
 */
#include "tavroengine/frame_capture.h"

#include <cstring>

#include "tavroengine/vkutil.h"

namespace tavro {

namespace {

bool isBlueFirst(VkFormat format)
{
    return format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
}

} // namespace

void recordCaptureCopy(DeviceContext& context, FrameCapture& capture, VkCommandBuffer commandBuffer, VkImage image,
                       VkExtent2D extent, VkFormat format)
{
    const VkDeviceSize bytes = VkDeviceSize(extent.width) * extent.height * 4;
    // The buffer is replaced only when the byte size changes (1920x1080 gives 8294400). The queue
    // is drained first because an earlier submission may still be writing to the old buffer.
    if (capture.buffer.size != bytes) {
        vkQueueWaitIdle(context.graphicsQueue);
        capture.buffer.destroy(context);
        capture.buffer.createMapped(context, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    }
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // The final pass's own dependency has made its writes visible to
    // transfers; this barrier chains on it and only changes the layout.
    imageBarrier(commandBuffer, image, range, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                 VK_PIPELINE_STAGE_TRANSFER_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {extent.width, extent.height, 1};
    vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, capture.buffer.buffer, 1,
                           &region);
    // Presentation waits on the frame's semaphore: no access to order here.
    imageBarrier(commandBuffer, image, range, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                 VK_PIPELINE_STAGE_TRANSFER_BIT, 0, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0);
    // Waiting for the queue does not by itself make the transfer's writes visible to the CPU; this
    // barrier does, so the later memcpy sees them.
    VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                         nullptr, 0, nullptr);
    capture.width = extent.width;
    capture.height = extent.height;
    capture.format = format;
    capture.requested = false;
    // Set while recording, before the GPU has copied anything; the reader's queue wait covers the
    // gap.
    capture.recorded = true;
}

std::vector<uint8_t> readCapturedFrame(DeviceContext& context, FrameCapture& capture)
{
    if (!capture.recorded || !capture.buffer.mapped)
        return {};
    vkQueueWaitIdle(context.graphicsQueue);
    const size_t bytes = size_t(capture.width) * capture.height * 4;
    std::vector<uint8_t> rgba(bytes);
    std::memcpy(rgba.data(), capture.buffer.mapped, bytes);
    if (isBlueFirst(capture.format)) {
        for (size_t i = 0; i < bytes; i += 4)
            std::swap(rgba[i], rgba[i + 2]);
    }
    return rgba;
}

void destroyFrameCapture(DeviceContext& context, FrameCapture& capture)
{
    capture.buffer.destroy(context);
    // With the flag cleared, a later read returns empty instead of touching the freed mapping.
    capture.recorded = false;
}

} // namespace tavro
