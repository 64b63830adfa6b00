#pragma once
#include "tavroengine/renderpass/shadow_pass_base.h"

namespace tavro {

// Depth from the directional lights and the shadow-casting spot lights, one
// layer of a 2D array each: layers 0..D-1 the directional lights in list
// order, then one per spot light with a shadow slot (its slot becomes the
// layer). attachments: 0 the array view the colour pass samples, i + 1 the
// view of layer i; framebuffers[i] renders layer i. Records with the first
// pipeline of its list only, each layer once until invalidated.
class ShadowMapRenderpass : public ShadowPassBase {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;

    // Writes the spot lights' shadow slots and builds shadowTargets.
    void assignLayers();
    void createOffscreenRenderpass() override;
    // The image, its views and one framebuffer per layer.
    void createOffscreenFramebuffer() override;
};

} // namespace tavro
