#pragma once
// The fixed-function state of one graphics pipeline. Its defaults are what
// every pipeline of the engine shares (dynamic viewport and scissor, fill,
// line width 1, counter-clockwise front faces, no depth or blending); each
// pipeline changes only what its kind needs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

namespace tavro {

// One embedded SPIR-V module: its words and their size in bytes.
struct ShaderCode {
    const uint32_t* words = nullptr;
    uint32_t byteSize = 0;
};

struct PipelineState {
    ShaderCode vertexShader;
    ShaderCode fragmentShader; // words == nullptr: vertex stage only
    // Specialisation constants, held by the state itself so that it can be
    // handed on by value: entries into data, for the stages named.
    VkShaderStageFlags specializedStages = 0;
    std::vector<VkSpecializationMapEntry> specializationEntries;
    std::vector<std::byte> specializationData;

    std::vector<VkVertexInputBindingDescription> vertexBindings;
    std::vector<VkVertexInputAttributeDescription> vertexAttributes;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPolygonMode polygonMode = VK_POLYGON_MODE_FILL;
    VkCullModeFlags cullMode = VK_CULL_MODE_NONE;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    bool depthTest = false;
    bool depthWrite = false;
    VkCompareOp depthCompare = VK_COMPARE_OP_LESS;
    bool depthBias = false;                                       // its values then come from vkCmdSetDepthBias
    std::vector<VkPipelineColorBlendAttachmentState> colorBlends; // one per colour attachment
    std::vector<VkDynamicState> dynamicStates{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    // Such as CAPTURE_STATISTICS for a tool that reads the driver's shader
    // statistics (asking for them without it is invalid).
    VkPipelineCreateFlags createFlags = 0;
};

constexpr VkColorComponentFlags kWriteRGB =
    VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT;
constexpr VkColorComponentFlags kWriteRGBA = kWriteRGB | VK_COLOR_COMPONENT_A_BIT;

// Alpha blending when `blend` is set: colour = src × srcAlpha + dst × (1 − srcAlpha),
// alpha = src.
VkPipelineColorBlendAttachmentState colorBlend(bool blend, VkColorComponentFlags writeMask);

// The SceneVertex layout (binding 0, stride 76); all seven attributes, or
// only the position for the depth-only pipelines.
void sceneVertexInput(PipelineState& state, bool positionOnly);

// The state both shadow pipelines draw with: positions only, front faces
// culled, depth tested (less or equal) and written, no colour.
PipelineState shadowCasterState(ShaderCode vertexShader, ShaderCode fragmentShader);

// The stages' specialisation constants: entries into a copy of `data`.
void specialize(PipelineState& state, VkShaderStageFlags stages, std::span<const VkSpecializationMapEntry> entries,
                const void* data, size_t size);

// Creates the pipeline for subpass 0 of renderPass from modules made of the
// state's shader code.
VkResult createGraphicsPipelineObject(VkDevice device, const PipelineState& state, VkShaderModule vertexModule,
                                      VkShaderModule fragmentModule, VkPipelineLayout layout, VkRenderPass renderPass,
                                      VkPipeline* pipeline);

} // namespace tavro
