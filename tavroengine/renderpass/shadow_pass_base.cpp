/*
 * Renders shadow depth into the layers of one image, each layer with its own view and framebuffer,
 * and keeps a finished layer until it is invalidated. shadowTargets must be filled before
 * initLayers, which sizes everything from it. While recording, renderTarget draws the layers that
 * are due, and clearUntouchedTargets then gives any layer not yet touched a defined content and
 * layout. Two flags per target carry this state between frames: rendered, which invalidate resets,
 * and cleared, which it leaves alone.
 */
#include "tavroengine/renderpass/shadow_pass_base.h"

#include <cmath>

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tavroengine/renderpass/record_probe.h"
#include "tavroengine/vkinit.h"
#include "tavroengine/vkutil.h"

namespace tavro {

// Tells whether a target points so far from the camera's view direction that its drawing can wait.
bool isPostponed(const Scene& scene, glm::vec3 direction)
{
    if (!scene.postponeFarShadows)
        return false;
    const SceneCamera& camera = scene.camera;
    const glm::vec3 view = glm::normalize(camera.target - camera.position);
    const float angle = std::acos(glm::dot(glm::normalize(view), glm::normalize(direction)));
    // Both sides are turned from radians to degrees. With a yfov of 30 degrees the limit is 120: a
    // target at 90 degrees is drawn, one at 150 waits. From 45 degrees up the limit is at least
    // 180, which no angle exceeds, so nothing is postponed.
    return angle * 57.29578f > camera.yfov * 57.29578f * 4.0f;
}

VkAttachmentDescription shadowDepthAttachment()
{
    return vkinit::attachment(kShadowFormat, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_CLEAR,
                              VK_ATTACHMENT_STORE_OP_STORE, kShadowSampledLayout);
}

VkRenderPass createShadowVkRenderPass(VkDevice device, const FatalSite& site)
{
    const VkAttachmentDescription depth = shadowDepthAttachment();
    const VkAttachmentReference depthRef{0, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(0, nullptr, nullptr, &depthRef);

    // Depth may be tested and written before or after the fragment shader, so both stages are
    // named.
    const VkPipelineStageFlags depthStages =
        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    const VkSubpassDependency dependencies[2] = {
        // The colour pass of an earlier frame may still sample the layer we
        // clear, and a layer may be drawn again after an invalidation.
        vkinit::dependency(VK_SUBPASS_EXTERNAL, 0, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | depthStages, depthStages,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT),
        // The colour pass samples the result.
        vkinit::dependency(0, VK_SUBPASS_EXTERNAL, depthStages, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT),
    };
    const VkRenderPassCreateInfo info = vkinit::renderPassInfo(1, &depth, &subpass, 2, dependencies);
    VkRenderPass renderPass = VK_NULL_HANDLE;
    checkVk(vkCreateRenderPass(device, &info, nullptr, &renderPass), site);
    return renderPass;
}

// Leaves the render pass open: the caller must end it. Clearing to 1.0, the far end of the
// viewport's depth range, makes an empty layer hold no occluder.
void beginShadowTarget(VkCommandBuffer commandBuffer, VkRenderPass renderPass, VkFramebuffer framebuffer)
{
    VkClearValue clear{};
    clear.depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo beginInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    beginInfo.renderPass = renderPass;
    beginInfo.framebuffer = framebuffer;
    beginInfo.renderArea = {{0, 0}, {kShadowSize, kShadowSize}};
    beginInfo.clearValueCount = 1;
    beginInfo.pClearValues = &clear;
    vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);

    const VkViewport viewport{0.0f, 0.0f, float(kShadowSize), float(kShadowSize), 0.0f, 1.0f};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    const VkRect2D scissor{{0, 0}, {kShadowSize, kShadowSize}};
    vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
}

void ShadowPassBase::invalidate()
{
    // cleared stays set, since the layer still holds valid depth. A target that is postponed after
    // this keeps showing its old shadow until it is redrawn.
    for (ShadowTarget& target : shadowTargets)
        target.rendered = false;
}

void ShadowPassBase::destroy()
{
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
    destroyResources();
    attachments.clear();
    framebuffers.clear();
    for (IPipeline* pipeline : pipelines)
        pipeline->destroy();
}

// Nulls the handles but keeps both lists at their length, because createLayers takes its layer
// count from framebuffers.size(). Only destroy empties the lists.
void ShadowPassBase::destroyResources()
{
    VkDevice device = engine->deviceContext.device;
    for (VkImageView& view : attachments) {
        vkDestroyImageView(device, view, nullptr);
        view = VK_NULL_HANDLE;
    }
    for (VkFramebuffer& framebuffer : framebuffers) {
        vkDestroyFramebuffer(device, framebuffer, nullptr);
        framebuffer = VK_NULL_HANDLE;
    }
    vkDestroyImage(device, depthImage, nullptr);
    vkFreeMemory(device, depthImageMemory, nullptr);
    depthImage = VK_NULL_HANDLE;
    depthImageMemory = VK_NULL_HANDLE;
}

void ShadowPassBase::initLayers()
{
    // Slot 0 is the view of the whole image for sampling, and slot i + 1 is the view of layer i.
    // Six targets give seven views and six framebuffers.
    attachments.resize(shadowTargets.size() + 1);
    framebuffers.resize(shadowTargets.size());
    createPassObject();
    createOffscreenFramebuffer();
    for (IPipeline* pipeline : pipelines) {
        pipeline->init(this);
        engine->keepResponsive();
    }
}

void ShadowPassBase::createLayers(VkImageViewType sampledViewType, VkImageCreateFlags imageFlags,
                                  const FatalSite& framebufferSite)
{
    DeviceContext& context = engine->deviceContext;
    const uint32_t layers = uint32_t(framebuffers.size());
    // Device-local: the scene shader samples these layers many times per
    // pixel, and a driver that lists its host types first would otherwise put
    // them behind the bus. Not cleared here: the first frame's record clears
    // every layer once, through its own render pass (clearUntouchedTargets).
    createImage(context, kShadowSize, kShadowSize, layers, 1, VK_SAMPLE_COUNT_1_BIT, kShadowFormat,
                VK_IMAGE_TILING_OPTIMAL, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, depthImage, depthImageMemory, nullptr, imageFlags);

    // A cube view type also needs the cube-compatible bit in imageFlags, so the two arguments have
    // to match.
    attachments[0] =
        createImageView(context, depthImage, kShadowFormat, sampledViewType, VK_IMAGE_ASPECT_DEPTH_BIT, 0, layers, 1);
    for (uint32_t i = 0; i < layers; i++) {
        attachments[i + 1] = createImageView(context, depthImage, kShadowFormat, VK_IMAGE_VIEW_TYPE_2D,
                                             VK_IMAGE_ASPECT_DEPTH_BIT, i, 1, 1);
        const VkFramebufferCreateInfo info =
            vkinit::framebufferInfo(renderPass, 1, &attachments[i + 1], kShadowSize, kShadowSize);
        checkVk(vkCreateFramebuffer(context.device, &info, nullptr, &framebuffers[i]), framebufferSite);
    }
}

void ShadowPassBase::renderTarget(VkCommandBuffer commandBuffer, uint32_t i, uint32_t code, bool depthBias)
{
    ShadowTarget& target = shadowTargets[i];
    // Tested before the render pass begins, because beginning it clears the layer. A postponed
    // target keeps rendered false and is considered again at the next record.
    if (pipelines.empty() || target.rendered || isPostponed(*engine->scene, target.direction))
        return;
    beginShadowTarget(commandBuffer, renderPass, framebuffers[i]);
    // Every target of the pass uses the same pipeline: bound once per
    // record, it stays bound across the targets' render pass instances.
    if (!pipelineBound) {
        // Bindings do not carry over between command buffers, so pipelineBound has to be false
        // when a new one starts.
        vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines.front()->pipeline);
        pipelineBound = true;
    }
    if (depthBias)
        vkCmdSetDepthBias(commandBuffer, 0.925f, 0.0f, 0.975f);
    RecordProbe* probe = engine->recordProbe;
    if (probe)
        probe->drawBegins(commandBuffer, *this, *pipelines.front());
    // code takes the place of the frame index here and tells the pipeline which target to draw.
    pipelines.front()->record(commandBuffer, code);
    if (probe)
        probe->drawEnds(commandBuffer);
    vkCmdEndRenderPass(commandBuffer);
    target.rendered = true;
    target.cleared = true;
}

// Belongs after the renderTarget calls of the same record, or a layer about to be drawn would be
// cleared twice. A postponed layer is covered here, since the sampled view spans all layers and
// each must be in the sampled layout.
void ShadowPassBase::clearUntouchedTargets(VkCommandBuffer commandBuffer)
{
    for (uint32_t i = 0; i < shadowTargets.size(); i++) {
        ShadowTarget& target = shadowTargets[i];
        if (target.cleared)
            continue;
        // The render pass clears on load and ends in the sampled layout.
        beginShadowTarget(commandBuffer, renderPass, framebuffers[i]);
        vkCmdEndRenderPass(commandBuffer);
        target.cleared = true;
    }
}

} // namespace tavro
