#include "tavroengine/renderpass/shadowmap_renderpass.h"

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"

namespace tavro {

void ShadowMapRenderpass::init(Engine& owner)
{
    engine = &owner;
    assignLayers();
    initLayers();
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
    beginRecord();
    // The code is the layer; a light the pipeline declines still leaves a
    // cleared layer, so the target counts as drawn either way.
    for (uint32_t i = 0; i < framebuffers.size(); i++)
        renderTarget(commandBuffer, i, i, true);
    clearUntouchedTargets(commandBuffer);
}

void ShadowMapRenderpass::createOffscreenRenderpass()
{
    renderPass = createShadowVkRenderPass(engine->deviceContext.device, fatal_sites::kShadowMapRenderPass);
}

void ShadowMapRenderpass::createOffscreenFramebuffer()
{
    createLayers(VK_IMAGE_VIEW_TYPE_2D_ARRAY, 0, fatal_sites::kShadowMapFramebuffer);
}

} // namespace tavro
