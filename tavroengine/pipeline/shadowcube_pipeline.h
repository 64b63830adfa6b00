#pragma once
#include <cstdint>
#include <vector>

#include "tavroengine/buffer.h"
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Distance from a light's shadow centre, normalised by the scene's
// shadowFar, into the cube face of the shadow cube pass that is being
// rendered. One draw per instance, the face transform and the centre
// pushed with it.
class ShadowCubePipeline : public IPipeline {
public:
    void init(IRenderPass* owner) override;
    void createPipelineObjects() override;
    // index: the face code: bits 0-7 the face (+X -X +Y -Y +Z -Z), bits 8-29
    // the light's list position, bit 31 tube light, else bit 30 quad light,
    // else point light. False, with nothing recorded, only for a face or
    // light that does not exist.
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void destroy() override;

    void createDescriptorSetLayout();
    // Two code blobs: vertex stage, fragment stage.
    void createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes);
    void createDescriptorPool();
    // Set f reads frame f's model matrices and scene uniforms.
    void createDescriptorSets();

    std::vector<uint64_t> drawList; // primitive indices, filled by the demo setup
    VkDescriptorSetLayout descriptorSetLayout = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VkDescriptorSet descriptorSets[MAX_FRAMES_IN_FLIGHT]{};
};

} // namespace tavro
