#include "tavroengine/pipeline/post_pipeline.h"

#include <cstddef>

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

constexpr uint32_t kSceneColorBinding = 0;
constexpr uint32_t kGlowSourceBinding = 1;
constexpr DescriptorTable<2> kPostSet{{
    {kSceneColorBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kGlowSourceBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
}};
static_assert(bindingsAreDistinct(kPostSet));

} // namespace

void PostPipeline::init(IRenderPass* pass)
{
    attach(pass);
    createPipelineObjects();
    createDescriptorPool();
    createDescriptorSets();
}

void PostPipeline::createPipelineObjects()
{
    createDescriptorSetLayout();
    const uint32_t* codes[2] = {shaders::post_vert_spv, shaders::post_frag_spv};
    const uint32_t sizes[2] = {shaders::post_vert_spv_size, shaders::post_frag_spv_size};
    createGraphicsPipeline(codes, sizes);
}

void PostPipeline::createDescriptorSetLayout()
{
    descriptorSetLayout = createSetLayout(kPostSet, fatal_sites::kPostSetLayout);
}

void PostPipeline::createDescriptorPool()
{
    descriptorPool =
        createPool(MAX_FRAMES_IN_FLIGHT, poolSizes(kPostSet, MAX_FRAMES_IN_FLIGHT), fatal_sites::kPostPool);
}

void PostPipeline::createDescriptorSets()
{
    allocateSets(descriptorPool, descriptorSetLayout, descriptorSets, fatal_sites::kPostSets);
    const std::vector<IRenderPass*>& graph = engine->renderPasses;
    if (graph.size() <= kFirstPostPassPosition || graph[kColorPassPosition]->attachments.size() < 2 ||
        (finalPass && graph[kFirstPostPassPosition]->attachments.empty()))
        fatalError(fatal_sites::kPostSets);
    const std::vector<VkImageView>& colorPass = graph[kColorPassPosition]->attachments;
    const VkImageView glowSource = finalPass ? graph[kFirstPostPassPosition]->attachments[0] : colorPass[1];
    const Texturizer& registry = engine->texturizer;
    const VkDescriptorImageInfo images[2] = {
        {registry.samplers[kColorSampler], colorPass[0], VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
        {registry.samplers[kBrightSampler], glowSource, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
    };
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        const auto writes = wholeSetWrites<kPostSet>(
            imageWrite<kPostSet, kSceneColorBinding>(descriptorSets[f], &images[0]),
            imageWrite<kPostSet, kGlowSourceBinding>(descriptorSets[f], &images[1]));
        vkUpdateDescriptorSets(engine->deviceContext.device, uint32_t(writes.size()), writes.data(), 0, nullptr);
    }
}

void PostPipeline::createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes)
{
    constexpr uint32_t kFinalPassId = 0; // the fragment shader's constant_id
    const VkSpecializationMapEntry entry{kFinalPassId, 0, sizeof finalPass};
    const VkSpecializationInfo specializationInfo{1, &entry, sizeof finalPass, &finalPass};
    PipelineState state;
    state.vertexShader = {codes[0], byteSizes[0]};
    state.fragmentShader = {codes[1], byteSizes[1]};
    state.fragmentSpecialization = &specializationInfo;
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(false, kWriteRGBA));
    const VkPushConstantRange range = vkinit::pushRange(VK_SHADER_STAGE_FRAGMENT_BIT, sizeof(PostParams));
    buildPipeline(state, vkinit::pipelineLayoutInfo(&descriptorSetLayout, &range), fatal_sites::kPostLayout,
                  fatal_sites::kPostPipeline);
}

bool PostPipeline::record(VkCommandBuffer commandBuffer, uint32_t)
{
    const Scene& scene = *engine->scene;
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[engine->currentFrame], 0, nullptr);
    const struct {
        uint32_t offset;
        const float* value;
    } pushes[5] = {
        {offsetof(PostParams, brightness), &scene.brightness},
        {offsetof(PostParams, blurSpacing), &scene.blurSpacing},
        {offsetof(PostParams, blurStrength), &scene.blurStrength},
        {offsetof(PostParams, gamma), &scene.gamma},
        {offsetof(PostParams, exposure), &scene.exposure},
    };
    for (const auto& push : pushes)
        vkCmdPushConstants(commandBuffer, pipelineLayout, VK_SHADER_STAGE_FRAGMENT_BIT, push.offset, sizeof(float),
                           push.value);
    vkCmdDraw(commandBuffer, 6, 1, 0, 0);
    return true;
}

void PostPipeline::destroy()
{
    if (pipeline == VK_NULL_HANDLE)
        return;
    destroyPipelineAndLayout();
    destroyDescriptors(descriptorPool, descriptorSetLayout);
}

} // namespace tavro
