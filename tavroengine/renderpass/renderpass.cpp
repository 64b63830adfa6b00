/*
 * Builds, records and tears down the single-subpass render passes. A derived pass supplies the
 * VkRenderPass through createRenderPass, makes its images with createPassImage and its
 * framebuffers after that, and has its record call begin, which despite its name records the whole
 * pass through to vkCmdEndRenderPass. The engine pointer set by init is read by nearly every
 * method here, so init has to come first. Target sizes are read from the engine at each call, so
 * images and framebuffers must be rebuilt together when that size changes.
 */
#include "tavroengine/renderpass/renderpass.h"

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tavroengine/renderpass/record_probe.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/vkinit.h"
#include "tavroengine/vkutil.h"

namespace tavro {

// The fragment shader stage is added to the source only: an earlier pass that still samples the
// image needs to be waited for, but a read leaves nothing to flush, so no read access is listed.
VkSubpassDependency incomingDependency(VkPipelineStageFlags stages, VkAccessFlags access)
{
    return vkinit::dependency(VK_SUBPASS_EXTERNAL, 0, stages | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, stages, access,
                              access);
}

VkSubpassDependency outgoingToSampling()
{
    return vkinit::dependency(0, VK_SUBPASS_EXTERNAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                              VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                              VK_ACCESS_SHADER_READ_BIT);
}

void PlainRenderPass::init(Engine& owner)
{
    engine = &owner;
    // Comes before the pipelines, which are built against renderPass and colorAttachmentCount. A
    // pipeline disabled at this point is not initialised here, so enabling it later needs its own
    // init first.
    createRenderPass();
    for (IPipeline* pipeline : pipelines) {
        if (!pipeline->enabled)
            continue;
        pipeline->init(this);
        // A cold driver compiles shaders for seconds per pipeline.
        engine->keepResponsive();
    }
}

VkExtent2D PlainRenderPass::targetExtent() const
{
    return drawsOnSwapchain ? engine->swapChainExtent : engine->pictureRect.extent;
}

bool PlainRenderPass::createFrameBuffers(const VkImageView* views, uint32_t count)
{
    // One framebuffer serves every frame, so a pass that uses this helper has to give begin a
    // framebufferIndex of 0.
    framebuffers.resize(1);
    const VkExtent2D extent = targetExtent();
    VkFramebufferCreateInfo info = vkinit::framebufferInfo(renderPass, count, views, extent.width, extent.height);
    checkVk(vkCreateFramebuffer(engine->deviceContext.device, &info, nullptr, &framebuffers[0]),
            fatal_sites::kPlainFramebuffer);
    return true;
}

// framebufferIndex picks the target, while pipelineIndex is only handed on to each pipeline's
// record. PostRenderpass1 passes 0 and the frame index; PostRenderpass2 passes the swapchain image
// index for both.
bool PlainRenderPass::begin(VkCommandBuffer commandBuffer, const VkClearValue* clearValues, uint32_t clearValueCount,
                            uint32_t framebufferIndex, uint32_t pipelineIndex)
{
    const VkExtent2D extent = targetExtent();
    VkRenderPassBeginInfo beginInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    beginInfo.renderPass = renderPass;
    beginInfo.framebuffer = framebuffers[framebufferIndex];
    beginInfo.renderArea.offset = {0, 0};
    beginInfo.renderArea.extent = extent;
    beginInfo.clearValueCount = clearValueCount;
    beginInfo.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);

    const VkRect2D target{{0, 0}, extent};
    // On a 1920x1200 swapchain with a 1920x1080 picture at offset (0, 60), viewport and scissor
    // start at y = 60 and are 1080 high, which leaves two 60-pixel bars. Off the swapchain, drawn
    // equals target and aroundPicture is false.
    const VkRect2D drawn = drawsOnSwapchain ? engine->pictureRect : target;
    VkViewport viewport{float(drawn.offset.x),
                        float(drawn.offset.y),
                        float(drawn.extent.width),
                        float(drawn.extent.height),
                        0.0f,
                        1.0f};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    vkCmdSetScissor(commandBuffer, 0, 1, &drawn);

    // A pass whose full-screen draw covers its target does not load or clear
    // it, so it clears the target to black itself where that draw leaves
    // pixels: everywhere when the draw is switched off, and around a picture
    // centred on a larger screen (the black the screen shows there).
    const bool drawOff = !pipelines.empty() && !pipelines.front()->enabled;
    const bool aroundPicture = drawn.offset.x != 0 || drawn.offset.y != 0 || drawn.extent.width != extent.width ||
                               drawn.extent.height != extent.height;
    if (firstPipelineCoversTarget && (drawOff || aroundPicture)) {
        // The 0 is the index among the subpass's colour attachments. The clear ignores the scissor
        // set above, so it reaches the bars too, and it is recorded before the pipelines so that
        // they draw over it.
        VkClearAttachment black{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        black.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
        const VkClearRect whole{target, 0, 1};
        vkCmdClearAttachments(commandBuffer, 1, &black, 1, &whole);
    }
    RecordProbe* probe = engine->recordProbe;
    for (IPipeline* pipeline : pipelines) {
        if (!pipeline->enabled)
            continue;
        if (probe)
            probe->drawBegins(commandBuffer, *this, *pipeline);
        pipeline->record(commandBuffer, pipelineIndex);
        if (probe)
            probe->drawEnds(commandBuffer);
    }
    vkCmdEndRenderPass(commandBuffer);
    return true;
}

// Framebuffers and images go first, while the render pass they were made for still exists. As with
// any Vulkan destruction, the GPU must have finished with these objects.
void PlainRenderPass::destroy()
{
    destroyResources();
    // Every pipeline of the list, enabled or not.
    for (IPipeline* pipeline : pipelines)
        pipeline->destroy();
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
}

void PlainRenderPass::createPostRenderPass(VkImageLayout resolvedLayout, const VkSubpassDependency& outgoing,
                                           const FatalSite& site)
{
    const VkFormat format = engine->swapChainImageFormat;
    const VkAttachmentDescription descriptions[2] = {
        // Neither cleared nor kept: the full-screen draw covers every sample
        // (begin clears it when that pipeline is off), and only the resolve
        // is read afterwards.
        vkinit::attachment(format, VkSampleCountFlagBits(engine->msaaSamples), VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        vkinit::attachment(format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_STORE,
                           resolvedLayout),
    };
    // The numbers index descriptions, and the views given to the framebuffer must follow the same
    // order: multisampled first, then the resolve target.
    const VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference resolve{1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(1, &color, &resolve, nullptr);
    const VkSubpassDependency dependencies[2] = {
        incomingDependency(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT),
        outgoing,
    };
    // Both fields are set here rather than in init, so a caller that uses only createPassObject
    // gets them too. begin reads firstPipelineCoversTarget to decide on its black clear.
    colorAttachmentCount = 1;
    firstPipelineCoversTarget = true;
    renderPass = createVkRenderPass(vkinit::renderPassInfo(2, descriptions, &subpass, 2, dependencies), site);
}

// Fills target with the image and its memory but returns the view, which the caller must keep in
// attachments. The three are later released together by destroyPassImage.
VkImageView PlainRenderPass::createPassImage(PassImage& target, VkFormat format, VkSampleCountFlagBits samples,
                                             VkImageUsageFlags usage, VkImageAspectFlags aspect)
{
    DeviceContext& context = engine->deviceContext;
    const VkExtent2D extent = targetExtent();
    createImage(context, extent.width, extent.height, 1, 1, samples, format, VK_IMAGE_TILING_OPTIMAL, usage,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, target.image, target.memory, nullptr, 0);
    return createImageView(context, target.image, format, VK_IMAGE_VIEW_TYPE_2D, aspect, 0, 1, 1);
}

void PlainRenderPass::destroyPassImage(PassImage& target, VkImageView& view)
{
    VkDevice device = engine->deviceContext.device;
    vkDestroyImageView(device, view, nullptr);
    vkDestroyImage(device, target.image, nullptr);
    vkFreeMemory(device, target.memory, nullptr);
    // Resetting the handles lets a repeated call pass only nulls to Vulkan, and PostRenderpass2
    // tests for the null image to know whether its view is still in the list.
    view = VK_NULL_HANDLE;
    target = PassImage{};
}

void PlainRenderPass::destroyFramebuffers()
{
    for (VkFramebuffer framebuffer : framebuffers)
        vkDestroyFramebuffer(engine->deviceContext.device, framebuffer, nullptr);
    framebuffers.clear();
}

VkRenderPass PlainRenderPass::createVkRenderPass(const VkRenderPassCreateInfo& info, const FatalSite& site)
{
    // Copied because info points at arrays local to the caller, which are gone once it returns.
    attachmentDescriptions.assign(info.pAttachments, info.pAttachments + info.attachmentCount);
    VkRenderPass created = VK_NULL_HANDLE;
    checkVk(vkCreateRenderPass(engine->deviceContext.device, &info, nullptr, &created), site);
    return created;
}

} // namespace tavro
