#pragma once
#include "tavroengine/buffer.h"
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Draws the sky cube behind the scene in the colour pass, turned into the fog
// and lit by the glow and shafts of every light; clears the bright target
// where the sky shows.
class SkyboxPipeline : public IPipeline {
public:
    void init(IRenderPass* owner) override;
    void createPipelineObjects() override;
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void destroy() override;

    void createDescriptorSetLayout();
    void createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes);
    void createDescriptorPool();
    void createDescriptorSets();

    VkDescriptorSetLayout descriptorSetLayout = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VkDescriptorSet descriptorSets[MAX_FRAMES_IN_FLIGHT]{};
};

} // namespace tavro
