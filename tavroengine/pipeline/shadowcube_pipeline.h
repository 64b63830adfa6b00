#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// Exactly the vertex shader's push block: nothing pushed that it does not read.
struct CubePush {
    glm::mat4 faceMvp;
    glm::vec3 lightCenter;
};
static_assert(sizeof(CubePush) == 76);

// Distance from a light's shadow centre, normalised by the scene's
// shadowFar, into the cube face of the shadow cube pass that is being
// rendered. One draw per instance, the face transform and the centre
// pushed with it.
class ShadowCubePipeline : public GraphicsPipeline {
public:
    ShadowCubePipeline();
    // index: the face code: bits 0-7 the face (+X -X +Y -Y +Z -Z), bits 8-29
    // the light's list position, bit 31 tube light, else bit 30 quad light,
    // else point light. False, with nothing recorded, only for a face or
    // light that does not exist.
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

    std::vector<uint64_t> drawList; // primitive indices, filled by the demo setup

private:
    PipelineState describe() override;
    // Set f reads frame f's model matrices and scene uniforms.
    void writeSets() override;
};

} // namespace tavro
