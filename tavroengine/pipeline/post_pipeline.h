#pragma once
#include "tavroengine/buffer.h"
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// The five values every post draw pushes (fragment stage, 20 bytes).
struct PostParams {
    float brightness;
    float blurSpacing;
    float blurStrength;
    float gamma;
    float exposure;
};
static_assert(sizeof(PostParams) == 20);

// One full-screen draw of the glow: with finalPass 0 it blurs the colour
// pass's bright target vertically; with finalPass 1 it tone-maps the scene
// colour and adds the horizontal blur of the first pass's result.
class PostPipeline : public IPipeline {
public:
    void init(IRenderPass* owner) override;
    void createPipelineObjects() override;
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void destroy() override;

    void createDescriptorSetLayout();
    void createDescriptorPool();
    void createDescriptorSets();
    void createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes);

    VkDescriptorSetLayout descriptorSetLayout = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VkDescriptorSet descriptorSets[MAX_FRAMES_IN_FLIGHT]{};
    int32_t finalPass = 0;
};

} // namespace tavro
