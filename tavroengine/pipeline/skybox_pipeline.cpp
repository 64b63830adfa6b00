/*
 * Draws a cube of 36 vertices made without a vertex buffer. The texture and the uniforms reach the
 * shaders through one set per frame in flight, and nothing is pushed. writeSets() fixes the choice
 * of cube texture, so another scene.skyboxTexture shows only once the sets are written again;
 * record() just binds the current frame's set and draws.
 */
#include "tavroengine/pipeline/skybox_pipeline.h"

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

constexpr uint32_t kSkyBinding = 0;
constexpr uint32_t kUniformsBinding = 1;
constexpr DescriptorTable<2> kSkyboxSet{{
    {kSkyBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kUniformsBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT},
}};

constexpr PipelinePlan kSkyboxPlan{{kSkyboxSet}, {}, fatal_sites::kSkyboxSites};

} // namespace

SkyboxPipeline::SkyboxPipeline() : GraphicsPipeline(kSkyboxPlan) {}

PipelineState SkyboxPipeline::describe()
{
    PipelineState state;
    state.vertexShader = {shaders::skybox_vert_spv, shaders::skybox_vert_spv_size};
    state.fragmentShader = {shaders::skybox_frag_spv, shaders::skybox_frag_spv_size};
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    state.depthTest = true;
    state.depthWrite = true;
    // Lets a fragment at depth 1.0 pass where the depth buffer still holds the cleared 1.0, which
    // the default LESS would reject.
    state.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
    // Alpha is left out of the mask, so the targets keep the alpha they had, while the source
    // alpha still weighs the blend.
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(true, kWriteRGB));
    return state;
}

void SkyboxPipeline::writeSets()
{
    Texturizer& registry = engine->texturizer;
    Scene& scene = *engine->scene;
    // A scene without a sky (NoCubeTexture) shows the registry's placeholder cube.
    const size_t cube = size_t(scene.skyboxTexture) < registry.imageInfosCube.size() ? size_t(scene.skyboxTexture) : 0;
    // A copy, so the sampler and layout set below do not change the registry. The size_t cast
    // above turns a negative index into a huge one, which also falls back to 0; the list must hold
    // at least that entry.
    VkDescriptorImageInfo sky = registry.imageInfosCube[cube];
    sky.sampler = registry.samplers[kColorSampler];
    sky.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        const VkDescriptorBufferInfo uniforms{scene.sceneUniformBuffer[f].buffer, 0, kSceneUniformsBytes};
        const auto writes =
            wholeSetWrites<kSkyboxSet>(imageWrite<kSkyboxSet, kSkyBinding>(descriptorSets[f], &sky),
                                       bufferWrite<kSkyboxSet, kUniformsBinding>(descriptorSets[f], &uniforms));
        updateSets(writes);
    }
}

bool SkyboxPipeline::record(VkCommandBuffer commandBuffer, uint32_t)
{
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[engine->currentFrame], 0, nullptr);
    // 6 faces of 2 triangles with 3 vertices each.
    vkCmdDraw(commandBuffer, 36, 1, 0, 0);
    return true;
}

} // namespace tavro
