#pragma once
#include <cstdint>

#include <vulkan/vulkan.h>

namespace tavro {

class Engine;
class IRenderPass;

// A graphics pipeline in one render pass's list: initialised against that
// pass's VkRenderPass, recorded inside it, destroyed at shutdown.
class IPipeline {
public:
    virtual ~IPipeline() = default;

    virtual void init(IRenderPass* owner) = 0;
    virtual bool record(VkCommandBuffer commandBuffer, uint32_t index) = 0;
    virtual void destroy() = 0;

    // code: SPIR-V words with entry point "main"; byteSize: their size in bytes.
    VkShaderModule createShaderModule(const uint32_t* code, uint32_t byteSize);

    VkPipeline pipeline = VK_NULL_HANDLE;
    IRenderPass* owner = nullptr;
    bool enabled = true;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    Engine* engine = nullptr;
};

} // namespace tavro
