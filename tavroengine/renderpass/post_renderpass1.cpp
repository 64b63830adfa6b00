/*
 * Draws one full-screen pass into a multisampled image and resolves it into the image the next
 * pass samples. The base init makes the render pass and pipelines first, because the framebuffer
 * is created against that render pass. A resize replaces only the two images and the framebuffer.
 */
#include "tavroengine/renderpass/post_renderpass1.h"

#include "tavroengine/engine.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/vkinit.h"

namespace tavro {

void PostRenderpass1::init(Engine& owner)
{
    PlainRenderPass::init(owner);
    createColorResources();
    createFramebuffer();
}

void PostRenderpass1::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    begin(commandBuffer, nullptr, 0, 0, index);
}

void PostRenderpass1::recreate(uint32_t, uint32_t)
{
    destroyResources();
    createColorResources();
    createFramebuffer();
}

void PostRenderpass1::destroyResources()
{
    // The size is 0 until createColorResources has run, so an early call skips the images. The
    // entries stay in the list as null handles, which Vulkan ignores if they are destroyed again.
    if (attachments.size() == 2) {
        destroyPassImage(multisampled, attachments[1]);
        destroyPassImage(resolved, attachments[0]);
    }
    destroyFramebuffers();
}

bool PostRenderpass1::createRenderPass()
{
    // The final pass samples the resolve.
    createPostRenderPass(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, outgoingToSampling(), fatal_sites::kPost1RenderPass);
    return true;
}

void PostRenderpass1::createColorResources()
{
    const VkFormat format = engine->swapChainImageFormat;
    attachments.resize(2);
    attachments[1] = createPassImage(multisampled, format, VkSampleCountFlagBits(engine->msaaSamples),
                                     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                                     VK_IMAGE_ASPECT_COLOR_BIT);
    attachments[0] =
        createPassImage(resolved, format, VK_SAMPLE_COUNT_1_BIT,
                        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, VK_IMAGE_ASPECT_COLOR_BIT);
}

void PostRenderpass1::createFramebuffer()
{
    // Framebuffer order follows the render pass, multisampled 0 and resolve 1, the reverse of the
    // order in attachments.
    const VkImageView views[2] = {attachments[1], attachments[0]};
    createFrameBuffers(views, 2);
}

} // namespace tavro
