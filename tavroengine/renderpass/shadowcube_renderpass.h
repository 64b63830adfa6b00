#pragma once
#include <vector>

#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/renderpass/shadow_target.h"

namespace tavro {

// Light distance around the shadow-casting point, tube and quad lights, one
// cube (six layers of a cube array, faces +X -X +Y -Y +Z -Z) each, in that
// order of the lists: a light's shadow slot is its cube. attachments: 0 the
// cube array view the colour pass samples, i + 1 the view of layer i;
// framebuffers[i] renders layer i. Records with the first pipeline of its
// list only, each face once until invalidated.
class ShadowCubeRenderpass : public IRenderPass {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void invalidate() override;
    void recreate(uint32_t width, uint32_t height) override;
    void destroy() override;
    void destroyResources() override;

    // Writes the cube lights' shadow slots and builds six shadowTargets per cube.
    void assignLayers();
    void createOffscreenRenderpass();
    // The image (cleared to depth 1.0), its views and one framebuffer per layer.
    void createOffscreenFramebuffer();

    VkImage depthImage = VK_NULL_HANDLE;
    VkDeviceMemory depthImageMemory = VK_NULL_HANDLE;
    std::vector<ShadowTarget> shadowTargets;

private:
    // Faces of the cube starting at layer base for the light whose list
    // position and kind are in lightCode; a cube past the last framebuffer
    // (a light given a slot after init) is skipped.
    void recordCube(VkCommandBuffer commandBuffer, uint32_t base, uint32_t lightCode);
};

} // namespace tavro
