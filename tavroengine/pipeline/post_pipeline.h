#pragma once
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
class PostPipeline : public GraphicsPipeline {
public:
    PostPipeline();
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

    int32_t finalPass = 0;

private:
    PipelineState describe() override;
    void writeSets() override;
};

} // namespace tavro
