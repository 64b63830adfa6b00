/*
 * Records six frames through an engine holding five stub passes and checks which index each pass
 * was handed: the first four see the frame in flight, the last sees the swapchain image. The stubs
 * put no Vulkan commands into the buffer and the test never submits it, so only the indices are
 * under test.
 */
#include <gtest/gtest.h>

#include <set>

#include "tavroengine/engine.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tests/support/headless_vulkan.h"

namespace {

// Remembers the indices it was recorded with.
struct IndexRecordingPass : tavro::IRenderPass {
    void init(tavro::Engine&) override {}
    void record(VkCommandBuffer, uint32_t index) override { indices.insert(index); }
    void invalidate() override {}
    void recreate(uint32_t, uint32_t) override {}
    void destroy() override {}
    void destroyResources() override {}
    void createPassObject() override {}
    std::set<uint32_t> indices;
};

using RecordCommandBuffer = lorvane::test::GpuTest;

TEST_F(RecordCommandBuffer, OnlyTheFinalPassGetsTheSwapchainImageIndex)
{
    tavro::Engine engine;
    engine.deviceContext = context;
    IndexRecordingPass passes[5];
    for (IndexRecordingPass& pass : passes)
        engine.renderPasses.push_back(&pass);

    VkCommandBufferAllocateInfo allocInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocInfo.commandPool = context.commandPool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = 1;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    ASSERT_EQ(vkAllocateCommandBuffers(context.device, &allocInfo, &commandBuffer), VK_SUCCESS);

    // Three swapchain images, two frames in flight, six frames.
    for (uint32_t frame = 0; frame < 6; frame++) {
        // Six is the least common multiple of 2 and 3, so each pairing of frame and image occurs
        // once. The third round records with currentFrame 0 and image 2, which tells the two
        // indices apart.
        engine.currentFrame = frame % 2;
        engine.recordCommandBuffer(commandBuffer, frame % 3);
    }

    for (int i = 0; i < 4; i++)
        EXPECT_EQ(passes[i].indices, (std::set<uint32_t>{0, 1})) << "pass " << i;
    EXPECT_EQ(passes[4].indices, (std::set<uint32_t>{0, 1, 2}));
    vkFreeCommandBuffers(context.device, context.commandPool, 1, &commandBuffer);
}

} // namespace
