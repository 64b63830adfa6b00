/*
 * Gives each shadow-casting point, tube and quad light six consecutive layers and draws its faces
 * into them. init runs assignLayers before initLayers because the number of shadowTargets decides
 * how many layers and framebuffers are made. Both assignLayers and record walk the three lists in
 * the same order, so a change to one walk needs the same change in the other.
 */
#include "tavroengine/renderpass/shadowcube_renderpass.h"

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/renderpass/shadow_cube_faces.h"

namespace tavro {

void ShadowCubeRenderpass::init(Engine& owner)
{
    engine = &owner;
    assignLayers();
    initLayers();
}

// A slot of -1 means no shadow and is kept; any other value is replaced by the next cube number.
// With point slots -1 and 0 and one tube slot 0, the second point light gets cube 0, the tube
// light cube 1, and there are 12 targets. Running it again gives the same numbers.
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
        for (const CubeFace& face : kCubeFaces)
            shadowTargets.push_back({false, face.direction});
    }
}

void ShadowCubeRenderpass::record(VkCommandBuffer commandBuffer, uint32_t)
{
    beginRecord();
    // Walks the lists in the order of assignLayers, so the running base is
    // each light's cube.
    const Scene& scene = *engine->scene;
    uint32_t base = 0;
    for (uint32_t p = 0; p < scene.pointLights.size(); p++) {
        if (scene.pointLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, CubeLightKind::Point, p);
        base += 6;
    }
    for (uint32_t p = 0; p < scene.tubeLights.size(); p++) {
        if (scene.tubeLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, CubeLightKind::Tube, p);
        base += 6;
    }
    for (uint32_t p = 0; p < scene.quadLights.size(); p++) {
        if (scene.quadLights[p].shadowSlot == -1)
            continue;
        recordCube(commandBuffer, base, CubeLightKind::Quad, p);
        base += 6;
    }
    clearUntouchedTargets(commandBuffer);
}

void ShadowCubeRenderpass::recordCube(VkCommandBuffer commandBuffer, uint32_t base, CubeLightKind kind, uint32_t light)
{
    // With 12 framebuffers, base 6 still fits (6 + 6 is not above 12) and base 12 is skipped.
    if (base + 6 > framebuffers.size())
        return;
    for (uint32_t k = 0; k < 6; k++)
        renderTarget(commandBuffer, base + k, packCubeFaceCode({kind, light, k}), false);
}

void ShadowCubeRenderpass::createOffscreenRenderpass()
{
    renderPass = createShadowVkRenderPass(engine->deviceContext.device, fatal_sites::kShadowCubeRenderPass);
}

void ShadowCubeRenderpass::createOffscreenFramebuffer()
{
    // Vulkan allows cube views only on images created with the cube-compatible flag.
    createLayers(VK_IMAGE_VIEW_TYPE_CUBE_ARRAY, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT,
                 fatal_sites::kShadowCubeFramebuffer);
}

} // namespace tavro
