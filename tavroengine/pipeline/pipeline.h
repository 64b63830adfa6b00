#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/descriptor_table.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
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

    VkPipeline pipeline = VK_NULL_HANDLE;
    IRenderPass* owner = nullptr;
    bool enabled = true;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    Engine* engine = nullptr;
    // Added to the pipeline's own create flags (a tool that reads the
    // driver's statistics asks for them here).
    VkPipelineCreateFlags extraCreateFlags = 0;
};

// What a pipeline's set-up needs besides its state: the tables of its
// descriptor sets in set order, as many as it has (set 0 is allocated once
// per frame in flight into descriptorSets), its push constants (size 0:
// none) and its fatal sites.
struct PipelinePlan {
    std::array<std::span<const DescriptorBinding>, 2> sets{};
    VkPushConstantRange pushConstants{};
    PipelineSites sites;
};

// The set-up every pipeline of the engine shares, in one sequence: init
// attaches to the pass, makes the pipeline's own resources, the set
// layouts, the pipeline layout and the pipeline, then the pool, the frame
// sets and their writes; destroy undoes it in reverse. A pipeline supplies
// its plan and the hooks below, nothing of the sequence itself.
class GraphicsPipeline : public IPipeline {
public:
    void init(IRenderPass* owner) final;
    void destroy() final;
    void createPipelineObjects() final;

    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    // One layout per table of the plan, in set order.
    std::vector<VkDescriptorSetLayout> setLayouts;
    // Set 0 of frame f (when the plan has sets).
    VkDescriptorSet descriptorSets[MAX_FRAMES_IN_FLIGHT]{};

protected:
    explicit GraphicsPipeline(const PipelinePlan& plan) : plan(plan) {}

    // The shaders and the fixed-function state.
    virtual PipelineState describe() = 0;
    // How many sets of plan.sets[set] the pool must hold: one per frame in
    // flight for set 0 unless a pipeline says otherwise.
    virtual uint32_t setCount(size_t set) const;
    // Writes descriptorSets (and allocates and writes any further sets from
    // the pool); the pool and the frame sets exist by then.
    virtual void writeSets() {}
    // Buffers and the like the pipeline owns beside its Vulkan objects:
    // made before them, destroyed after them.
    virtual void createResources() {}
    virtual void destroyResources() {}

    // Allocates `count` sets of one layout from the pool into sets[0..count-1].
    void allocateSets(VkDescriptorSetLayout layout, uint32_t count, VkDescriptorSet* sets);
    void updateSets(std::span<const VkWriteDescriptorSet> writes);

private:
    VkShaderModule createShaderModule(const ShaderCode& code);
    void createSetLayouts();
    void buildPipeline(const PipelineState& state);
    void createPool();

    const PipelinePlan& plan;
};

} // namespace tavro
