/*
 * Turns a PipelineState, a plain description of shaders and fixed-function settings, into a Vulkan
 * graphics pipeline. The small helpers fill parts of such a state: a blend attachment, the scene's
 * vertex layout, a shadow caster preset and specialization constants. createGraphicsPipelineObject
 * then translates the finished state into Vulkan's create structures and returns the result for
 * the caller to check. The state owns its arrays and the structures only point into them, so it
 * has to stay unchanged until the create call returns.
 */
#include "tavroengine/pipeline/pipeline_state.h"

#include <cstddef>

#include "scene/scene_records.h"

namespace tavro {

VkPipelineColorBlendAttachmentState colorBlend(bool blend, VkColorComponentFlags writeMask)
{
    VkPipelineColorBlendAttachmentState state{};
    state.blendEnable = blend ? VK_TRUE : VK_FALSE;
    // Colour is mixed by source alpha: source 0.8 with alpha 0.25 over 0.4 gives 0.8 * 0.25 + 0.4
    // * 0.75 = 0.5. The alpha factors one and zero store the source's alpha unmixed. With blending
    // off the factors are ignored, but the write mask still applies.
    state.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    state.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    state.colorBlendOp = VK_BLEND_OP_ADD;
    state.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    state.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
    state.alphaBlendOp = VK_BLEND_OP_ADD;
    state.colorWriteMask = writeMask;
    return state;
}

void sceneVertexInput(PipelineState& state, bool positionOnly)
{
    // The stride is the whole SceneVertex even for positionOnly, so both variants can read the
    // same vertex buffer. Assigning here replaces bindings and attributes set earlier.
    state.vertexBindings = {{0, sizeof(SceneVertex), VK_VERTEX_INPUT_RATE_VERTEX}};
    state.vertexAttributes = {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(SceneVertex, position)}};
    if (positionOnly)
        return;
    // Locations 1 to 6 have to match the vertex shader's inputs; materialIndex is a signed integer
    // format, so its input must be an int, not a float.
    state.vertexAttributes.insert(state.vertexAttributes.end(),
                                  {{1, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(SceneVertex, normal)},
                                   {2, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(SceneVertex, color)},
                                   {3, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(SceneVertex, uv)},
                                   {4, 0, VK_FORMAT_R32_SINT, offsetof(SceneVertex, materialIndex)},
                                   {5, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(SceneVertex, tangent)},
                                   {6, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(SceneVertex, bitangent)}});
}

PipelineState shadowCasterState(ShaderCode vertexShader, ShaderCode fragmentShader)
{
    PipelineState state;
    state.vertexShader = vertexShader;
    state.fragmentShader = fragmentShader;
    sceneVertexInput(state, true);
    // Front faces are dropped, so the depth written comes from the faces turned away from the view
    // being rendered.
    state.cullMode = VK_CULL_MODE_FRONT_BIT;
    state.depthTest = true;
    state.depthWrite = true;
    state.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
    return state;
}

void specialize(PipelineState& state, VkShaderStageFlags stages, std::span<const VkSpecializationMapEntry> entries,
                const void* data, size_t size)
{
    // Entries and bytes are copied, so the caller's data may be temporary. Entry offsets count
    // from the start of data: three int32_t values take size 12 with offsets 0, 4 and 8. A second
    // call replaces the first.
    state.specializedStages = stages;
    state.specializationEntries.assign(entries.begin(), entries.end());
    const std::byte* bytes = static_cast<const std::byte*>(data);
    state.specializationData.assign(bytes, bytes + size);
}

VkResult createGraphicsPipelineObject(VkDevice device, const PipelineState& state, VkShaderModule vertexModule,
                                      VkShaderModule fragmentModule, VkPipelineLayout layout, VkRenderPass renderPass,
                                      VkPipeline* pipeline)
{
    const VkSpecializationInfo specialization{uint32_t(state.specializationEntries.size()),
                                              state.specializationEntries.data(), state.specializationData.size(),
                                              state.specializationData.data()};
    // Both stages share one block of constants; a stage outside the mask gets null and keeps the
    // defaults written in its shader.
    auto specializationOf = [&](VkShaderStageFlagBits stage) {
        return (state.specializedStages & stage) ? &specialization : nullptr;
    };
    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertexModule;
    stages[0].pName = "main";
    stages[0].pSpecializationInfo = specializationOf(VK_SHADER_STAGE_VERTEX_BIT);
    stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragmentModule;
    stages[1].pName = "main";
    stages[1].pSpecializationInfo = specializationOf(VK_SHADER_STAGE_FRAGMENT_BIT);

    VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = uint32_t(state.vertexBindings.size());
    vertexInput.pVertexBindingDescriptions = state.vertexBindings.data();
    vertexInput.vertexAttributeDescriptionCount = uint32_t(state.vertexAttributes.size());
    vertexInput.pVertexAttributeDescriptions = state.vertexAttributes.data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    inputAssembly.topology = state.topology;
    inputAssembly.primitiveRestartEnable = VK_FALSE;

    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are given, without rectangles, so dynamicStates has to include viewport and
    // scissor, and both must be set while recording before a draw.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    VkPipelineRasterizationStateCreateInfo rasterizer{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    rasterizer.depthClampEnable = VK_FALSE;
    rasterizer.rasterizerDiscardEnable = VK_FALSE;
    rasterizer.polygonMode = state.polygonMode;
    rasterizer.lineWidth = 1.0f;
    rasterizer.cullMode = state.cullMode;
    rasterizer.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // The bias factors stay zero here, so enabling the bias shifts depth only if it is also a
    // dynamic state set during recording.
    rasterizer.depthBiasEnable = state.depthBias ? VK_TRUE : VK_FALSE;

    VkPipelineMultisampleStateCreateInfo multisampling{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisampling.rasterizationSamples = state.samples;
    multisampling.sampleShadingEnable = VK_FALSE;

    VkPipelineDepthStencilStateCreateInfo depthStencil{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    // Vulkan writes no depth while the test is off, so depthWrite has an effect only together with
    // depthTest.
    depthStencil.depthTestEnable = state.depthTest ? VK_TRUE : VK_FALSE;
    depthStencil.depthWriteEnable = state.depthWrite ? VK_TRUE : VK_FALSE;
    depthStencil.depthCompareOp = state.depthCompare;
    depthStencil.depthBoundsTestEnable = VK_FALSE;
    depthStencil.stencilTestEnable = VK_FALSE;

    VkPipelineColorBlendStateCreateInfo blending{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blending.logicOpEnable = VK_FALSE;
    // Has to equal the number of colour attachments in subpass 0; an empty list suits a depth-only
    // pass.
    blending.attachmentCount = uint32_t(state.colorBlends.size());
    blending.pAttachments = state.colorBlends.data();

    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = uint32_t(state.dynamicStates.size());
    dynamic.pDynamicStates = state.dynamicStates.data();

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.flags = state.createFlags;
    // stages[1] is filled in either way, but with a count of 1 Vulkan never reads its null module.
    info.stageCount = fragmentModule != VK_NULL_HANDLE ? 2 : 1;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &inputAssembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &rasterizer;
    info.pMultisampleState = &multisampling;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamic;
    info.layout = layout;
    info.renderPass = renderPass;
    info.subpass = 0;
    info.basePipelineHandle = VK_NULL_HANDLE;
    // No pipeline cache is passed, so nothing is shared between calls at this level.
    return vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, pipeline);
}

} // namespace tavro
