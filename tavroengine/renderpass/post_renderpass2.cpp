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

void PostRenderpass2::destroy()
{
    destroyResources();
    destroyPipelines();
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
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
    const VkFormat format = engine->swapChainImageFormat;
    const VkAttachmentDescription descriptions[2] = {
        // Neither cleared nor kept: the final post-processing draws every sample of the
        // screen (begin clears it when that pipeline is off), and only the
        // resolve is read afterwards.
        vkinit::attachment(format, VkSampleCountFlagBits(engine->msaaSamples), VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        vkinit::attachment(format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR),
    };
    const VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference resolve{1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(1, &color, &resolve, nullptr);
    // The swapchain image arrives through the acquire semaphore, which the
    // submission waits for at the colour output stage.
    // Presentation waits on the frame's semaphore; a frame capture copies
    // the finished image right after the pass.
    const VkSubpassDependency dependencies[2] = {
        incomingDependency(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT),
        vkinit::dependency(0, VK_SUBPASS_EXTERNAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                           VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_TRANSFER_READ_BIT),
    };
    colorAttachmentCount = 1;
    firstPipelineCoversTarget = true;
    renderPass = createVkRenderPass(vkinit::renderPassInfo(2, descriptions, &subpass, 2, dependencies),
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
