#pragma once
#include "tavroengine/renderpass/shadow_cube_faces.h"
#include "tavroengine/renderpass/shadow_pass_base.h"

namespace tavro {

// Light distance around the shadow-casting point, tube and quad lights, one
// cube (six layers of a cube array, faces +X -X +Y -Y +Z -Z) each, in that
// order of the lists: a light's shadow slot is its cube. attachments: 0 the
// cube array view the colour pass samples, i + 1 the view of layer i;
// framebuffers[i] renders layer i. Records with the first pipeline of its
// list only, each face once until invalidated.
class ShadowCubeRenderpass : public ShadowPassBase {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;

    // Writes the cube lights' shadow slots and builds six shadowTargets per cube.
    void assignLayers();
    void createOffscreenRenderpass() override;
    // The image, its views and one framebuffer per layer.
    void createOffscreenFramebuffer() override;

private:
    // Faces of the cube starting at layer base for the light at position
    // light of its kind's list; a cube past the last framebuffer (a light
    // given a slot after init) is skipped.
    void recordCube(VkCommandBuffer commandBuffer, uint32_t base, CubeLightKind kind, uint32_t light);
};

} // namespace tavro
