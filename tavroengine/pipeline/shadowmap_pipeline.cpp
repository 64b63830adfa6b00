#include "tavroengine/pipeline/shadowmap_pipeline.h"

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/pipeline/shadow_caster_draw.h"
#include "tavroengine/renderpass/shadow_pass_base.h"
#include "tavroengine/vkinit.h"

namespace tavro {

void ShadowmapPipeline::init(IRenderPass* pass)
{
    attach(pass);
    createPipelineObjects();
}

void ShadowmapPipeline::createPipelineObjects()
{
    const uint32_t* codes[1] = {shaders::shadowmap_vert_spv};
    const uint32_t sizes[1] = {shaders::shadowmap_vert_spv_size};
    createGraphicsPipeline(codes, sizes);
}

void ShadowmapPipeline::createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes)
{
    PipelineState state;
    state.vertexShader = {codes[0], byteSizes[0]};
    sceneVertexInput(state, true);
    state.cullMode = VK_CULL_MODE_FRONT_BIT;
    state.depthTest = true;
    state.depthWrite = true;
    state.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
    state.depthBias = true;
    state.dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    const VkPushConstantRange range = vkinit::pushRange(VK_SHADER_STAGE_VERTEX_BIT, sizeof(glm::mat4));
    buildPipeline(state, vkinit::pipelineLayoutInfo(nullptr, &range), fatal_sites::kShadowmapLayout,
                  fatal_sites::kShadowmapPipeline);
}

bool ShadowmapPipeline::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    const Scene& scene = *engine->scene;
    const size_t directionalCount = scene.directionalLights.size();
    glm::vec3 direction;
    const glm::mat4* lightSpace;
    if (index < directionalCount) {
        const DirectionalLight& light = scene.directionalLights[index];
        direction = glm::normalize(light.direction);
        lightSpace = &light.lightSpace;
    } else {
        // Also covers a spot list that shrank after the layers were assigned.
        const size_t spot = index - directionalCount;
        if (spot >= scene.spotLights.size())
            return false;
        direction = scene.spotLights[spot].direction;
        lightSpace = &scene.spotLights[spot].lightSpace;
    }
    if (isPostponed(scene, direction))
        return false;

    // The shadow pass has bound the pipeline.
    drawShadowCasters(commandBuffer, pipelineLayout, scene, drawList,
                      [&](const MeshInstance& instance) { return glm::mat4(*lightSpace * instance.model); });
    return true;
}

void ShadowmapPipeline::destroy()
{
    if (pipeline == VK_NULL_HANDLE)
        return;
    destroyPipelineAndLayout();
}

} // namespace tavro
