/*
 * Draws the depth of the shadow casters as one directional or spot light sees them. record() turns
 * index into a light and returns false before the first command if there is none or isPostponed()
 * holds; otherwise drawShadowCasters() draws the list with the light matrix times each model
 * matrix. That product reaches the shader as a push constant, so the plan names no descriptor set.
 */
#include "tavroengine/pipeline/shadowmap_pipeline.h"

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/pipeline/shadow_caster_draw.h"
#include "tavroengine/renderpass/shadow_pass_base.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

// The light transform, read by the vertex stage.
constexpr PipelinePlan kShadowmapPlan{
    {},
    vkinit::pushRange(VK_SHADER_STAGE_VERTEX_BIT, sizeof(glm::mat4)),
    fatal_sites::kShadowmapSites,
};

} // namespace

ShadowmapPipeline::ShadowmapPipeline() : GraphicsPipeline(kShadowmapPlan) {}

PipelineState ShadowmapPipeline::describe()
{
    PipelineState state = shadowCasterState({shaders::shadowmap_vert_spv, shaders::shadowmap_vert_spv_size}, {});
    // The pass sets the bias.
    state.depthBias = true;
    // Appended, so that the dynamic viewport and scissor stay in the list. With this state,
    // vkCmdSetDepthBias must have run before the draws.
    state.dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    return state;
}

bool ShadowmapPipeline::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    const Scene& scene = *engine->scene;
    const size_t directionalCount = scene.directionalLights.size();
    glm::vec3 direction;
    const glm::mat4* lightSpace;
    // With 2 directional and 3 spot lights, 0 and 1 are directional, 2 to 4 are spots 0 to 2, and
    // 5 returns false.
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

} // namespace tavro
