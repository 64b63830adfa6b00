#include "tavroengine/renderpass/post_renderpass2.h"

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/vkinit.h"

namespace tavro {

void PostRenderpass2::init(Engine& owner)
{
    drawsOnSwapchain = true;
    PlainRenderPass::init(owner);
    createColorResources();
    createFramebuffers();
}

void PostRenderpass2::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    begin(commandBuffer, nullptr, 0, index, index);
}

void PostRenderpass2::recreate(uint32_t, uint32_t)
{
    // The engine has already called destroyResources before the new swapchain.
    createColorResources();
    createFramebuffers();
}

void PostRenderpass2::destroyResources()
{
    // The multisampled view is the last entry; it leaves the list with its
    // image so that only the swapchain views remain for the engine to release.
    if (!attachments.empty() && multisampled.image != VK_NULL_HANDLE) {
        destroyPassImage(multisampled, attachments.back());
        attachments.pop_back();
    }
    destroyFramebuffers();
}

bool PostRenderpass2::createRenderPass()
{
    // The swapchain image arrives through the acquire semaphore, which the
    // submission waits for at the colour output stage. Presentation waits
    // on the frame's semaphore; a frame capture copies the finished image
    // right after the pass.
    createPostRenderPass(VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                         vkinit::dependency(0, VK_SUBPASS_EXTERNAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                            VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                            VK_ACCESS_TRANSFER_READ_BIT),
                         fatal_sites::kPost2RenderPass);
    return true;
}

void PostRenderpass2::createColorResources()
{
    attachments.push_back(createPassImage(multisampled, engine->swapChainImageFormat,
                                          VkSampleCountFlagBits(engine->msaaSamples),
                                          VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                                          VK_IMAGE_ASPECT_COLOR_BIT));
}

void PostRenderpass2::createFramebuffers()
{
    const size_t imageCount = engine->swapChainImages.size();
    if (attachments.size() != imageCount + 1)
        fatalError(fatal_sites::kPost2Framebuffer);
    framebuffers.resize(imageCount);
    for (size_t i = 0; i < imageCount; i++) {
        const VkImageView views[2] = {attachments.back(), attachments[i]};
        VkFramebufferCreateInfo info = vkinit::framebufferInfo(renderPass, 2, views, engine->swapChainExtent.width,
                                                               engine->swapChainExtent.height);
        checkVk(vkCreateFramebuffer(engine->deviceContext.device, &info, nullptr, &framebuffers[i]),
                fatal_sites::kPost2Framebuffer);
    }
}

} // namespace tavro
