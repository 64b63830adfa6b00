#include "tavroengine/pipeline/pipeline.h"

#include <vector>

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

VkShaderModule IPipeline::createShaderModule(const uint32_t* code, uint32_t byteSize)
{
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = byteSize;
    info.pCode = code;
    VkShaderModule module = VK_NULL_HANDLE;
    checkVk(vkCreateShaderModule(engine->deviceContext.device, &info, nullptr, &module),
            fatal_sites::kCreateShaderModule);
    return module;
}

void IPipeline::attach(IRenderPass* pass)
{
    owner = pass;
    engine = pass->engine;
}

void IPipeline::buildPipeline(const PipelineState& state, const VkPipelineLayoutCreateInfo& layoutInfo,
                              const FatalSite& layoutSite, const FatalSite& pipelineSite)
{
    VkDevice device = engine->deviceContext.device;
    VkShaderModule vertexModule = createShaderModule(state.vertexShader.words, state.vertexShader.byteSize);
    VkShaderModule fragmentModule = VK_NULL_HANDLE;
    if (state.fragmentShader.words)
        fragmentModule = createShaderModule(state.fragmentShader.words, state.fragmentShader.byteSize);

    checkVk(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &pipelineLayout), layoutSite);
    PipelineState flagged = state;
    flagged.createFlags |= extraCreateFlags;
    checkVk(createGraphicsPipelineObject(device, flagged, vertexModule, fragmentModule, pipelineLayout,
                                         owner->renderPass, &pipeline),
            pipelineSite);

    if (fragmentModule != VK_NULL_HANDLE)
        vkDestroyShaderModule(device, fragmentModule, nullptr);
    vkDestroyShaderModule(device, vertexModule, nullptr);
}

VkDescriptorSetLayout IPipeline::createSetLayout(std::span<const DescriptorBinding> table, const FatalSite& site)
{
    const std::vector<VkDescriptorSetLayoutBinding> bindings = layoutBindings(table);
    VkDescriptorSetLayoutCreateInfo info = vkinit::setLayoutInfo(uint32_t(bindings.size()), bindings.data());
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    checkVk(vkCreateDescriptorSetLayout(engine->deviceContext.device, &info, nullptr, &layout), site);
    return layout;
}

VkDescriptorPool IPipeline::createPool(uint32_t maxSets, std::span<const VkDescriptorPoolSize> sizes,
                                       const FatalSite& site)
{
    VkDescriptorPoolCreateInfo info = vkinit::poolInfo(maxSets, uint32_t(sizes.size()), sizes.data());
    VkDescriptorPool pool = VK_NULL_HANDLE;
    checkVk(vkCreateDescriptorPool(engine->deviceContext.device, &info, nullptr, &pool), site);
    return pool;
}

void IPipeline::allocateSets(VkDescriptorPool pool, VkDescriptorSetLayout layout, VkDescriptorSet* sets,
                             const FatalSite& site)
{
    allocateSets(pool, layout, MAX_FRAMES_IN_FLIGHT, sets, site);
}

void IPipeline::allocateSets(VkDescriptorPool pool, VkDescriptorSetLayout layout, uint32_t count,
                             VkDescriptorSet* sets, const FatalSite& site)
{
    const std::vector<VkDescriptorSetLayout> layouts(count, layout);
    VkDescriptorSetAllocateInfo info = vkinit::setAllocateInfo(pool, count, layouts.data());
    checkVk(vkAllocateDescriptorSets(engine->deviceContext.device, &info, sets), site);
}

void IPipeline::destroyPipelineAndLayout()
{
    VkDevice device = engine->deviceContext.device;
    vkDestroyPipeline(device, pipeline, nullptr);
    vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
    pipeline = VK_NULL_HANDLE;
    pipelineLayout = VK_NULL_HANDLE;
}

void IPipeline::destroyDescriptors(VkDescriptorPool& pool, VkDescriptorSetLayout& layout)
{
    VkDevice device = engine->deviceContext.device;
    vkDestroyDescriptorPool(device, pool, nullptr);
    vkDestroyDescriptorSetLayout(device, layout, nullptr);
    pool = VK_NULL_HANDLE;
    layout = VK_NULL_HANDLE;
}

} // namespace tavro
