#include "tavroengine/renderpass/shadowmap_renderpass.h"

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tavroengine/vkinit.h"
#include "tavroengine/vkutil.h"

namespace tavro {

namespace {
const char* const kFile = "tavroengine/renderpass/shadowmap_renderpass";
}

void ShadowMapRenderpass::init(Engine& owner)
{
    engine = &owner;
    assignLayers();
    attachments.resize(shadowTargets.size() + 1);
    framebuffers.resize(shadowTargets.size());
    createOffscreenRenderpass();
    createOffscreenFramebuffer();
    // Shadow pipelines are made whatever their enabled flag: record ignores it.
    for (IPipeline* pipeline : pipelines)
        pipeline->init(this);
}

void ShadowMapRenderpass::assignLayers()
{
    Scene& scene = *engine->scene;
    shadowTargets.clear();
    for (const DirectionalLight& light : scene.directionalLights)
        shadowTargets.push_back({false, light.direction});
    for (SpotLight& light : scene.spotLights) {
        if (light.shadowSlot == -1)
            continue;
        light.shadowSlot = int32_t(shadowTargets.size());
        shadowTargets.push_back({false, light.direction});
    }
    // The colour pass samples the array even without lights.
    if (shadowTargets.empty())
        shadowTargets.push_back({false, glm::vec3(0.0f)});
}

void ShadowMapRenderpass::record(VkCommandBuffer commandBuffer, uint32_t)
{
    if (pipelines.empty())
        return;
    IPipeline& pipeline = *pipelines.front();
    const SceneCamera& camera = engine->scene->camera;
    for (uint32_t i = 0; i < framebuffers.size(); i++) {
        ShadowTarget& target = shadowTargets[i];
        if (target.rendered || isPostponed(camera, target.direction))
            continue;
        beginShadowTarget(commandBuffer, renderPass, framebuffers[i]);
        vkCmdSetDepthBias(commandBuffer, 0.925f, 0.0f, 0.975f);
        // The code is the layer; a light the pipeline declines still leaves
        // a cleared layer, so the target counts as rendered either way.
        pipeline.record(commandBuffer, i);
        vkCmdEndRenderPass(commandBuffer);
        target.rendered = true;
    }
}

void ShadowMapRenderpass::invalidate()
{
    for (ShadowTarget& target : shadowTargets)
        target.rendered = false;
}

void ShadowMapRenderpass::recreate(uint32_t, uint32_t)
{
    // Nothing here follows the swapchain.
}

void ShadowMapRenderpass::destroy()
{
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
    destroyResources();
    attachments.clear();
    framebuffers.clear();
    for (IPipeline* pipeline : pipelines)
        pipeline->destroy();
}

void ShadowMapRenderpass::destroyResources()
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

void ShadowMapRenderpass::createOffscreenRenderpass()
{
    renderPass = createShadowRenderPass(engine->deviceContext.device, kFile, 102,
                                        "tavro::ShadowMapRenderpass::createOffscreenRenderpass");
}

void ShadowMapRenderpass::createOffscreenFramebuffer()
{
    DeviceContext& context = engine->deviceContext;
    const uint32_t layers = uint32_t(framebuffers.size());
    // TRANSFER_DST for the first clear only.
    createImage(context, kShadowSize, kShadowSize, layers, 1, VK_SAMPLE_COUNT_1_BIT, kShadowFormat,
                VK_IMAGE_TILING_OPTIMAL,
                VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT |
                    VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                0, depthImage, depthImageMemory, nullptr, 0);
    clearShadowLayers(context, depthImage, layers);

    attachments[0] = createImageView(context, depthImage, kShadowFormat, VK_IMAGE_VIEW_TYPE_2D_ARRAY,
                                     VK_IMAGE_ASPECT_DEPTH_BIT, 0, layers, 1);
    for (uint32_t i = 0; i < layers; i++) {
        attachments[i + 1] = createImageView(context, depthImage, kShadowFormat, VK_IMAGE_VIEW_TYPE_2D,
                                             VK_IMAGE_ASPECT_DEPTH_BIT, i, 1, 1);
        const VkFramebufferCreateInfo info =
            vkinit::framebufferInfo(renderPass, 1, &attachments[i + 1], kShadowSize, kShadowSize);
        checkVk(vkCreateFramebuffer(context.device, &info, nullptr, &framebuffers[i]), kFile, 133,
                "%s failed to create offscreen framebuffer!\n",
                "tavro::ShadowMapRenderpass::createOffscreenFramebuffer");
    }
}

} // namespace tavro
