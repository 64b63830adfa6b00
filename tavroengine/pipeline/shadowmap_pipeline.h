#pragma once
#include <cstdint>
#include <vector>

#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Depth only, from one directional or spot light, into the layer of the
// shadow map pass that is being rendered. One draw per instance, the light
// transform pushed with it; the pass sets the depth bias.
class ShadowmapPipeline : public GraphicsPipeline {
public:
    ShadowmapPipeline();
    // index: the layer, i.e. a directional light, or past them a spot light.
    // False when there is no such light or the camera looks too far away
    // from it (nothing recorded).
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

    std::vector<uint64_t> drawList; // primitive indices, filled by the demo setup

private:
    PipelineState describe() override;
};

} // namespace tavro
