#pragma once
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Draws the sky cube behind the scene in the colour pass, turned into the fog
// and lit by the glow and shafts of every light; clears the bright target
// where the sky shows.
class SkyboxPipeline : public GraphicsPipeline {
public:
    SkyboxPipeline();
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

private:
    PipelineState describe() override;
    void writeSets() override;
};

} // namespace tavro
