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

void PostRenderpass1::destroy()
{
    destroyResources();
    destroyPipelines();
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
}

void PostRenderpass1::destroyResources()
{
    if (attachments.size() == 2) {
        destroyPassImage(multisampled, attachments[1]);
        destroyPassImage(resolved, attachments[0]);
    }
    destroyFramebuffers();
}

bool PostRenderpass1::createRenderPass()
{
    const VkFormat format = engine->swapChainImageFormat;
    const VkAttachmentDescription descriptions[2] = {
        // Neither cleared nor kept: the blur draws every sample of the
        // screen (begin clears it when that pipeline is off), and only the
        // resolve is read afterwards.
        vkinit::attachment(format, VkSampleCountFlagBits(engine->msaaSamples), VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        vkinit::attachment(format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL),
    };
    const VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference resolve{1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(1, &color, &resolve, nullptr);
    const VkSubpassDependency dependencies[2] = {
        incomingDependency(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT),
        outgoingToSampling(),
    };
    colorAttachmentCount = 1;
    firstPipelineCoversTarget = true;
    renderPass = createVkRenderPass(vkinit::renderPassInfo(2, descriptions, &subpass, 2, dependencies),
                                    fatal_sites::kPost1RenderPass);
    return true;
}

void PostRenderpass1::createColorResources()
{
    const VkFormat format = engine->swapChainImageFormat;
    attachments.resize(2);
    attachments[1] = createPassImage(multisampled, format, VkSampleCountFlagBits(engine->msaaSamples),
                                     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                                     VK_IMAGE_ASPECT_COLOR_BIT);
    attachments[0] = createPassImage(resolved, format, VK_SAMPLE_COUNT_1_BIT,
                                     VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
                                     VK_IMAGE_ASPECT_COLOR_BIT);
}

void PostRenderpass1::createFramebuffer()
{
    const VkImageView views[2] = {attachments[1], attachments[0]};
    createFrameBuffers(views, 2);
}

} // namespace tavro
