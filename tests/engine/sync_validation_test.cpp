// The test command turns on the validation layer's synchronisation checks;
// this proves the setting is live: a hazard recorded on purpose is reported.
#include <gtest/gtest.h>

#include <algorithm>

#include "tavroengine/vkutil.h"
#include "tests/support/headless_vulkan.h"

namespace {

using SynchronisationValidation = lorvane::test::GpuTest;

// Clears a 4 x 4 image and copies it to a buffer within one command buffer, then searches the
// messages gathered by the fixture for the hazard's name. With the synchronisation checks off the
// search finds nothing and the test fails.
TEST_F(SynchronisationValidation, ReportsAReadAfterWriteWithoutABarrier)
{
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    tavro::createImage(context, 4, 4, 1, 1, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_TILING_OPTIMAL,
                       VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                       VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, image, memory, nullptr, 0);
    tavro::MappedBuffer readBack;
    readBack.createMapped(context, 4 * 4 * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT);

    VkCommandBuffer commandBuffer = tavro::beginSingleTimeCommands(context);
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // This barrier orders the layout change before the clear, so the clear and the copy are the
    // only unsynchronised pair. GENERAL allows both commands, which spares a second transition
    // whose barrier would remove the hazard.
    tavro::imageBarrier(commandBuffer, image, range, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL,
                        VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT,
                        VK_ACCESS_TRANSFER_WRITE_BIT);
    const VkClearColorValue red{{1.0f, 0.0f, 0.0f, 1.0f}};
    vkCmdClearColorImage(commandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, &red, 1, &range);
    // The hazard: the copy reads what the clear wrote, with no barrier between.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {4, 4, 1};
    vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, readBack.buffer, 1, &region);
    tavro::endSingleTimeCommands(context, commandBuffer);

    // The hazard's name is accepted with underscores or with hyphens.
    const bool reported = std::any_of(validationMessages.begin(), validationMessages.end(), [](const std::string& m) {
        return m.find("SYNC-HAZARD-READ_AFTER_WRITE") != std::string::npos ||
               m.find("SYNC-HAZARD-READ-AFTER-WRITE") != std::string::npos;
    });
    EXPECT_TRUE(reported) << "synchronisation validation is off: no hazard reported (" << validationMessages.size()
                          << " other message(s))";
    validationMessages.clear(); // the hazard was the point

    // The copy uses both the buffer and the image, so they may be destroyed only after its
    // commands have finished executing.
    readBack.destroy(context);
    vkDestroyImage(context.device, image, nullptr);
    vkFreeMemory(context.device, memory, nullptr);
}

} // namespace
