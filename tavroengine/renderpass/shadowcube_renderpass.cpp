#include "tavroengine/renderpass/shadowcube_renderpass.h"

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tavroengine/vkinit.h"
#include "tavroengine/vkutil.h"

namespace tavro {

namespace {
const char* const kFile = "tavroengine/renderpass/shadowcube_renderpass";

// Face directions in Vulkan cube layer order.
const glm::vec3 kFaceDirections[6] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                      {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}};

// Light kind in the face code; neither bit: a point light.
constexpr uint32_t kTubeLightBit = 0x80000000u;
constexpr uint32_t kQuadLightBit = 0x40000000u;
} // namespace

void ShadowCubeRenderpass::init(Engine& owner)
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

void ShadowCubeRenderpass::assignLayers()
{
    Scene& scene = *engine->scene;
    int32_t cubes = 0;
    for (PointLight& light : scene.pointLights) {
        if (light.shadowSlot != -1)
            light.shadowSlot = cubes++;
    }
    for (TubeLight& light : scene.tubeLights) {
        if (light.shadowSlot != -1)
            light.shadowSlot = cubes++;
    }
    for (QuadLight& light : scene.quadLights) {
        if (light.shadowSlot != -1)
            light.shadowSlot = cubes++;
    }
    // The colour pass samples the cube array even without such lights.
    if (cubes == 0)
        cubes = 1;
    shadowTargets.clear();
    for (int32_t c = 0; c < cubes; c++) {
        for (const glm::vec3& direction : kFaceDirections)
            shadowTargets.push_back({false, direction});
    }
}

void ShadowCubeRenderpass::record(VkCommandBuffer commandBuffer, uint32_t)
{
    // Walks the lists in the order of assignLayers, so the running base is
    // each light's cube.
    const Scene& scene = *engine->scene;
    uint32_t base = 0;
    for (uint32_t p = 0; p < scene.pointLights.size(); p++) {
        if (scene.pointLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, p << 8);
        base += 6;
    }
    for (uint32_t p = 0; p < scene.tubeLights.size(); p++) {
        if (scene.tubeLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, (p << 8) | kTubeLightBit);
        base += 6;
    }
    for (uint32_t p = 0; p < scene.quadLights.size(); p++) {
        if (scene.quadLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, (p << 8) | kQuadLightBit);
        base += 6;
    }
}

void ShadowCubeRenderpass::recordCube(VkCommandBuffer commandBuffer, uint32_t base, uint32_t lightCode)
{
    if (pipelines.empty() || base + 6 > framebuffers.size())
        return;
    IPipeline& pipeline = *pipelines.front();
    const SceneCamera& camera = engine->scene->camera;
    for (uint32_t k = 0; k < 6; k++) {
        ShadowTarget& target = shadowTargets[base + k];
        if (target.rendered || isPostponed(camera, target.direction))
            continue;
        beginShadowTarget(commandBuffer, renderPass, framebuffers[base + k]);
        pipeline.record(commandBuffer, lightCode | k);
        vkCmdEndRenderPass(commandBuffer);
        target.rendered = true;
    }
}

void ShadowCubeRenderpass::invalidate()
{
    for (ShadowTarget& target : shadowTargets)
        target.rendered = false;
}

void ShadowCubeRenderpass::recreate(uint32_t, uint32_t)
{
    // Nothing here follows the swapchain.
}

void ShadowCubeRenderpass::destroy()
{
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
    destroyResources();
    attachments.clear();
    framebuffers.clear();
    for (IPipeline* pipeline : pipelines)
        pipeline->destroy();
}

void ShadowCubeRenderpass::destroyResources()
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

void ShadowCubeRenderpass::createOffscreenRenderpass()
{
    renderPass = createShadowRenderPass(engine->deviceContext.device, kFile, 115,
                                        "tavro::ShadowCubeRenderpass::createOffscreenRenderpass");
}

void ShadowCubeRenderpass::createOffscreenFramebuffer()
{
    DeviceContext& context = engine->deviceContext;
    const uint32_t layers = uint32_t(framebuffers.size());
    // TRANSFER_DST for the first clear only.
    createImage(context, kShadowSize, kShadowSize, layers, 1, VK_SAMPLE_COUNT_1_BIT, kShadowFormat,
                VK_IMAGE_TILING_OPTIMAL,
                VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT |
                    VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                0, depthImage, depthImageMemory, nullptr, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT);
    clearShadowLayers(context, depthImage, layers);

    attachments[0] = createImageView(context, depthImage, kShadowFormat, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY,
                                     VK_IMAGE_ASPECT_DEPTH_BIT, 0, layers, 1);
    for (uint32_t i = 0; i < layers; i++) {
        attachments[i + 1] = createImageView(context, depthImage, kShadowFormat, VK_IMAGE_VIEW_TYPE_2D,
                                             VK_IMAGE_ASPECT_DEPTH_BIT, i, 1, 1);
        const VkFramebufferCreateInfo info =
            vkinit::framebufferInfo(renderPass, 1, &attachments[i + 1], kShadowSize, kShadowSize);
        checkVk(vkCreateFramebuffer(context.device, &info, nullptr, &framebuffers[i]), kFile, 148,
                "%s failed to create offscreen framebuffer!\n",
                "tavro::ShadowCubeRenderpass::createOffscreenFramebuffer");
    }
}

} // namespace tavro
