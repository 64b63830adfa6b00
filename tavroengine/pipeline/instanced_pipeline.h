#pragma once
#include <cstdint>
#include <vector>

#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Draws scene primitives, one indexed draw per primitive covering all its
// instances. Its settings make it the opaque, reflective, blended or
// screen-space (credits) pipeline.
class InstancedPipeline : public GraphicsPipeline {
public:
    InstancedPipeline();
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

    std::vector<uint64_t> drawList; // indices into the scene's primitives
    uint32_t blendEnable = 0;
    uint32_t polygonMode = VK_POLYGON_MODE_FILL;
    uint32_t topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    int32_t specialization[3] = {0, 0, 0}; // screenSpace, reflective, refractive
    bool useDynamicGeometry = false;
    // Set 1: each material's textures with its sampler, one set per material
    // and a last one for a primitive without a known material. A draw binds
    // its material's set, so the fragment shader samples only the textures
    // its material uses (a device without dynamic indexing of descriptor
    // arrays would otherwise sample every texture and keep one).
    std::vector<VkDescriptorSet> materialSets;

private:
    PipelineState describe() override;
    uint32_t setCount(size_t set) const override;
    void writeSets() override;
    void destroyResources() override;

    // Descriptor array lengths, fixed at init from the registry.
    uint32_t textureCount2D = 0;
    uint32_t textureCountCube = 0;
    uint32_t samplerCount = 0;
};

// Threshold pushed for primitives without PushedValue: nothing ordinary reaches it.
constexpr float kNoGlowThreshold = 1024.0f;

} // namespace tavro
