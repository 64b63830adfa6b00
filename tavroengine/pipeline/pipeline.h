#pragma once
#include <cstdint>
#include <span>

#include <vulkan/vulkan.h>

#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/descriptor_table.h"
#include "tavroengine/pipeline/pipeline_state.h"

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
    // Every pipeline does nothing here unless it was built (pipeline not
    // null): decided by what was made, not by the enabled flag, so one
    // switched off after its init still releases its objects before the
    // device goes, and a second call finds nothing to release.
    virtual void destroy() = 0;
    // The set layouts, the pipeline layout and the pipeline: the part of
    // init that needs neither memory nor another pass's images, so a device
    // that only compiles (a driver without its hardware) can make it too.
    // init makes it first.
    virtual void createPipelineObjects() = 0;

    // code: SPIR-V words with entry point "main"; byteSize: their size in bytes.
    VkShaderModule createShaderModule(const uint32_t* code, uint32_t byteSize);

    VkPipeline pipeline = VK_NULL_HANDLE;
    IRenderPass* owner = nullptr;
    bool enabled = true;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    Engine* engine = nullptr;
    // Added to the pipeline's own create flags (a tool that reads the
    // driver's statistics asks for them here).
    VkPipelineCreateFlags extraCreateFlags = 0;

protected:
    // Remembers the owner and its engine (the first step of every init).
    void attach(IRenderPass* owner);

    // The shape every pipeline shares: shader modules from the state's code,
    // the layout, the pipeline for subpass 0 of the owner's render pass, then
    // the modules are destroyed again (fragment first).
    void buildPipeline(const PipelineState& state, const VkPipelineLayoutCreateInfo& layoutInfo,
                       const FatalSite& layoutSite, const FatalSite& pipelineSite);

    // Descriptor plumbing from the pipeline's set tables; a failure is
    // reported at the pipeline's own site.
    VkDescriptorSetLayout createSetLayout(std::span<const DescriptorBinding> table, const FatalSite& site);
    VkDescriptorPool createPool(uint32_t maxSets, std::span<const VkDescriptorPoolSize> sizes, const FatalSite& site);
    // Allocates one set per frame in flight into sets[0..1].
    void allocateSets(VkDescriptorPool pool, VkDescriptorSetLayout layout, VkDescriptorSet* sets,
                      const FatalSite& site);
    // Allocates `count` sets of one layout into sets[0..count-1].
    void allocateSets(VkDescriptorPool pool, VkDescriptorSetLayout layout, uint32_t count, VkDescriptorSet* sets,
                      const FatalSite& site);

    // vkDestroyPipeline and vkDestroyPipelineLayout; handles become null.
    void destroyPipelineAndLayout();
    // The pool (and with it the sets), then the set layout; handles become null.
    void destroyDescriptors(VkDescriptorPool& pool, VkDescriptorSetLayout& layout);
};

} // namespace tavro
