/*
 * Builds and tears down the Vulkan objects that the engine's graphics pipelines have in common,
 * with the derived class supplying a plan and the hooks. init stores the pass and engine that the
 * later steps read, then goes from resources through layouts and pipeline to the pool and the
 * descriptor sets. setLayouts ties the steps together: it feeds the pipeline layout, drives the
 * pool sizing, and when empty ends init before the pool. The plan is held by reference, so it has
 * to outlive the pipeline.
 */
#include "tavroengine/pipeline/pipeline.h"

#include <vector>

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

void GraphicsPipeline::init(IRenderPass* pass)
{
    owner = pass;
    engine = pass->engine;
    createResources();
    createPipelineObjects();
    if (setLayouts.empty())
        return;
    createPool();
    allocateSets(setLayouts[0], MAX_FRAMES_IN_FLIGHT, descriptorSets);
    writeSets();
}

void GraphicsPipeline::createPipelineObjects()
{
    // The pipeline layout is made from setLayouts, so these come first. Both steps read engine and
    // the second reads owner->renderPass; a caller that skips init has to set both fields itself.
    createSetLayouts();
    buildPipeline(describe());
}

void GraphicsPipeline::destroy()
{
    if (pipeline == VK_NULL_HANDLE)
        return;
    VkDevice device = engine->deviceContext.device;
    vkDestroyPipeline(device, pipeline, nullptr);
    vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
    // This null is what makes a second call return at the test above.
    pipeline = VK_NULL_HANDLE;
    pipelineLayout = VK_NULL_HANDLE;
    // The pool takes its sets with it.
    vkDestroyDescriptorPool(device, descriptorPool, nullptr);
    descriptorPool = VK_NULL_HANDLE;
    for (VkDescriptorSetLayout layout : setLayouts)
        vkDestroyDescriptorSetLayout(device, layout, nullptr);
    setLayouts.clear();
    destroyResources();
}

// The base ignores the set index, so a pipeline whose second table needs another count has to
// override this, or the pool is sized wrongly for it.
uint32_t GraphicsPipeline::setCount(size_t) const
{
    return MAX_FRAMES_IN_FLIGHT;
}

VkShaderModule GraphicsPipeline::createShaderModule(const ShaderCode& code)
{
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = code.byteSize;
    info.pCode = code.words;
    VkShaderModule module = VK_NULL_HANDLE;
    checkVk(vkCreateShaderModule(engine->deviceContext.device, &info, nullptr, &module),
            fatal_sites::kCreateShaderModule);
    return module;
}

void GraphicsPipeline::createSetLayouts()
{
    setLayouts.clear();
    for (std::span<const DescriptorBinding> table : plan.sets) {
        // Stopping at the first empty table keeps setLayouts[i] matched to plan.sets[i], which
        // createPool relies on. It also means a plan without tables never dereferences its null
        // setLayout site.
        if (table.empty())
            break;
        const std::vector<VkDescriptorSetLayoutBinding> bindings = layoutBindings(table);
        VkDescriptorSetLayoutCreateInfo info = vkinit::setLayoutInfo(uint32_t(bindings.size()), bindings.data());
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        checkVk(vkCreateDescriptorSetLayout(engine->deviceContext.device, &info, nullptr, &layout),
                *plan.sites.setLayout);
        setLayouts.push_back(layout);
    }
}

// Shader modules from the state's code, the layout, the pipeline for
// subpass 0 of the owner's render pass, then the modules are destroyed
// again (fragment first).
void GraphicsPipeline::buildPipeline(const PipelineState& state)
{
    VkDevice device = engine->deviceContext.device;
    VkShaderModule vertexModule = createShaderModule(state.vertexShader);
    VkShaderModule fragmentModule = VK_NULL_HANDLE;
    // Without fragment code the module stays null, and createGraphicsPipelineObject then builds a
    // vertex-only pipeline.
    if (state.fragmentShader.words)
        fragmentModule = createShaderModule(state.fragmentShader);

    const bool pushes = plan.pushConstants.size != 0;
    VkPipelineLayoutCreateInfo layoutInfo = vkinit::pipelineLayoutInfo(setLayouts.empty() ? nullptr : setLayouts.data(),
                                                                       pushes ? &plan.pushConstants : nullptr);
    layoutInfo.setLayoutCount = uint32_t(setLayouts.size());
    checkVk(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &pipelineLayout), *plan.sites.layout);
    // The state is const, so the extra flags are ORed into a copy and those chosen by describe
    // stay set.
    PipelineState flagged = state;
    flagged.createFlags |= extraCreateFlags;
    checkVk(createGraphicsPipelineObject(device, flagged, vertexModule, fragmentModule, pipelineLayout,
                                         owner->renderPass, &pipeline),
            *plan.sites.pipeline);

    if (fragmentModule != VK_NULL_HANDLE)
        vkDestroyShaderModule(device, fragmentModule, nullptr);
    vkDestroyShaderModule(device, vertexModule, nullptr);
}

// One pool for every set the pipeline allocates: per table, its sizes
// times the number of its sets.
void GraphicsPipeline::createPool()
{
    std::vector<VkDescriptorPoolSize> sizes;
    uint32_t maxSets = 0;
    // Sizes are appended without merging; Vulkan adds up entries of the same type. With 2 sets for
    // table 0 and 5 for table 1, maxSets ends at 7.
    for (size_t set = 0; set < setLayouts.size(); set++) {
        const uint32_t count = setCount(set);
        const std::vector<VkDescriptorPoolSize> tableSizes = poolSizes(plan.sets[set], count);
        sizes.insert(sizes.end(), tableSizes.begin(), tableSizes.end());
        maxSets += count;
    }
    VkDescriptorPoolCreateInfo info = vkinit::poolInfo(maxSets, uint32_t(sizes.size()), sizes.data());
    checkVk(vkCreateDescriptorPool(engine->deviceContext.device, &info, nullptr, &descriptorPool), *plan.sites.pool);
}

void GraphicsPipeline::allocateSets(VkDescriptorSetLayout layout, uint32_t count, VkDescriptorSet* sets)
{
    // Vulkan wants one layout per set, so the same handle is repeated count times.
    const std::vector<VkDescriptorSetLayout> layouts(count, layout);
    VkDescriptorSetAllocateInfo info = vkinit::setAllocateInfo(descriptorPool, count, layouts.data());
    checkVk(vkAllocateDescriptorSets(engine->deviceContext.device, &info, sets), *plan.sites.sets);
}

void GraphicsPipeline::updateSets(std::span<const VkWriteDescriptorSet> writes)
{
    vkUpdateDescriptorSets(engine->deviceContext.device, uint32_t(writes.size()), writes.data(), 0, nullptr);
}

} // namespace tavro
