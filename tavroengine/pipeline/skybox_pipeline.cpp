#include "tavroengine/pipeline/skybox_pipeline.h"

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

void SkyboxPipeline::init(IRenderPass* pass)
{
    attach(pass);
    createDescriptorSetLayout();
    const uint32_t* codes[2] = {shaders::skybox_vert_spv, shaders::skybox_frag_spv};
    const uint32_t sizes[2] = {shaders::skybox_vert_spv_size, shaders::skybox_frag_spv_size};
    createGraphicsPipeline(codes, sizes);
    createDescriptorPool();
    createDescriptorSets();
}

void SkyboxPipeline::createDescriptorSetLayout()
{
    const VkDescriptorSetLayoutBinding bindings[2] = {
        vkinit::binding(0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT),
        vkinit::binding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
                        VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT),
    };
    descriptorSetLayout =
        createSetLayout(2, bindings, fatal_sites::kSkyboxSetLayout);
}

void SkyboxPipeline::createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes)
{
    PipelineState state;
    state.vertexShader = {codes[0], byteSizes[0]};
    state.fragmentShader = {codes[1], byteSizes[1]};
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    state.depthTest = true;
    state.depthWrite = true;
    state.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(true, kWriteRGB));
    buildPipeline(state, vkinit::pipelineLayoutInfo(&descriptorSetLayout, nullptr), fatal_sites::kSkyboxLayout,
                  fatal_sites::kSkyboxPipeline);
}

void SkyboxPipeline::createDescriptorPool()
{
    const VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 2},
                                           {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2}};
    descriptorPool = createPool(4, 2, sizes, fatal_sites::kSkyboxPool);
}

void SkyboxPipeline::createDescriptorSets()
{
    allocateSets(descriptorPool, descriptorSetLayout, descriptorSets,
                 fatal_sites::kSkyboxSets);
    Texturizer& registry = engine->texturizer;
    Scene& scene = *engine->scene;
    // A scene without a sky shows the registry's placeholder cube.
    const size_t cube = size_t(scene.skyboxTexture) < registry.imageInfosCube.size() ? size_t(scene.skyboxTexture) : 0;
    VkDescriptorImageInfo sky = registry.imageInfosCube[cube];
    sky.sampler = registry.samplers[2];
    sky.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        const VkDescriptorBufferInfo uniforms{scene.sceneUniformBuffer[f].buffer, 0, kSceneUniformsBytes};
        const VkWriteDescriptorSet writes[2] = {
            vkinit::imageWrite(descriptorSets[f], 0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, &sky),
            vkinit::bufferWrite(descriptorSets[f], 1, &uniforms),
        };
        vkUpdateDescriptorSets(engine->deviceContext.device, 2, writes, 0, nullptr);
    }
}

bool SkyboxPipeline::record(VkCommandBuffer commandBuffer, uint32_t)
{
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[engine->currentFrame], 0, nullptr);
    vkCmdDraw(commandBuffer, 36, 1, 0, 0);
    return true;
}

void SkyboxPipeline::destroy()
{
    // Decided by what was made, not by the enabled flag: a sky switched off
    // after its init still releases its objects before the device goes.
    if (pipeline == VK_NULL_HANDLE)
        return;
    destroyPipelineAndLayout();
    destroyDescriptors(descriptorPool, descriptorSetLayout);
}

} // namespace tavro
