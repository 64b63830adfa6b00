/*
 * Samples two images that earlier passes left behind and writes the result in one draw without
 * vertex buffers. finalPass steers two places: describe() builds it into the fragment shader as a
 * constant, and writeSets() picks the second image by it. It therefore has to be set before both
 * run, and a later change does nothing until they run again. The scene's five values are pushed
 * anew by each record(), so those may change from frame to frame.
 */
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

// The five values of PostParams, read by the fragment stage.
constexpr PipelinePlan kPostPlan{
    {kPostSet},
    vkinit::pushRange(VK_SHADER_STAGE_FRAGMENT_BIT, sizeof(PostParams)),
    fatal_sites::kPostSites,
};

} // namespace

PostPipeline::PostPipeline() : GraphicsPipeline(kPostPlan) {}

void PostPipeline::writeSets()
{
    // The length of the graph is tested before its elements are read. The colour pass needs two
    // attachments because [0] is the scene colour and [1] the glow source of the first draw; the
    // final draw needs an output of the first post pass instead. The sets keep the views
    // themselves, so they must be written again once a pass has recreated its images.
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
        const auto writes =
            wholeSetWrites<kPostSet>(imageWrite<kPostSet, kSceneColorBinding>(descriptorSets[f], &images[0]),
                                     imageWrite<kPostSet, kGlowSourceBinding>(descriptorSets[f], &images[1]));
        updateSets(writes);
    }
}

PipelineState PostPipeline::describe()
{
    constexpr uint32_t kFinalPassId = 0; // the fragment shader's constant_id
    const VkSpecializationMapEntry entry{kFinalPassId, 0, sizeof finalPass};
    PipelineState state;
    state.vertexShader = {shaders::post_vert_spv, shaders::post_vert_spv_size};
    state.fragmentShader = {shaders::post_frag_spv, shaders::post_frag_spv_size};
    // specialize() copies the entry and the bytes, so the state stays valid after entry has gone
    // out of scope.
    specialize(state, VK_SHADER_STAGE_FRAGMENT_BIT, {&entry, 1}, &finalPass, sizeof finalPass);
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    // Vulkan wants one blend state per colour attachment of the subpass.
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(false, kWriteRGBA));
    return state;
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
    // Offsets 0, 4, 8, 12 and 16: five pushes of four bytes fill the 20-byte range, wherever the
    // values lie in Scene.
    for (const auto& push : pushes)
        vkCmdPushConstants(commandBuffer, pipelineLayout, VK_SHADER_STAGE_FRAGMENT_BIT, push.offset, sizeof(float),
                           push.value);
    vkCmdDraw(commandBuffer, 6, 1, 0, 0);
    return true;
}

} // namespace tavro
