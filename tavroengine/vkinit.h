/*
 * Fills Vulkan description structures and returns them by value; it makes no Vulkan objects and
 * checks no arguments. Attachments, a subpass and its dependencies feed renderPassInfo, bindings
 * feed setLayoutInfo, and the write builders fill entries for a descriptor update. Most results
 * keep the pointers they were given, so the arrays behind them must live until the Vulkan call
 * that reads the structure. Fields not assigned are zero or null.
 */
#pragma once
// Small create-info builders: every render pass, framebuffer and descriptor of
// the engine is described through these, so each fills its structures one way.
#include <cstdint>

#include <vulkan/vulkan.h>

namespace tavro::vkinit {

// An attachment that starts UNDEFINED and has no stencil.
inline VkAttachmentDescription attachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load,
                                          VkAttachmentStoreOp store, VkImageLayout finalLayout)
{
    VkAttachmentDescription description{};
    description.format = format;
    description.samples = samples;
    description.loadOp = load;
    description.storeOp = store;
    description.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    description.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // UNDEFINED lets the driver drop what the image held before the pass, so load may be CLEAR or
    // DONT_CARE but not LOAD, which Vulkan forbids with this layout.
    description.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    description.finalLayout = finalLayout;
    return description;
}

inline VkSubpassDescription graphicsSubpass(uint32_t colorCount, const VkAttachmentReference* colors,
                                            const VkAttachmentReference* resolves, const VkAttachmentReference* depth)
{
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorCount;
    subpass.pColorAttachments = colors;
    // The array has no count of its own: when not null it must hold colorCount references, one per
    // colour attachment. Resolves and depth may be null for a pass without them.
    subpass.pResolveAttachments = resolves;
    subpass.pDepthStencilAttachment = depth;
    return subpass;
}

// A dependency between subpass 0 and what comes before (srcSubpass EXTERNAL)
// or after it (dstSubpass EXTERNAL) in the same command buffer.
inline VkSubpassDependency dependency(uint32_t srcSubpass, uint32_t dstSubpass, VkPipelineStageFlags srcStages,
                                      VkPipelineStageFlags dstStages, VkAccessFlags srcAccess, VkAccessFlags dstAccess)
{
    // dependencyFlags stays 0, so the dependency covers the whole framebuffer and not just
    // matching pixel regions.
    VkSubpassDependency dependency{};
    dependency.srcSubpass = srcSubpass;
    dependency.dstSubpass = dstSubpass;
    dependency.srcStageMask = srcStages;
    dependency.dstStageMask = dstStages;
    dependency.srcAccessMask = srcAccess;
    dependency.dstAccessMask = dstAccess;
    return dependency;
}

inline VkRenderPassCreateInfo renderPassInfo(uint32_t attachmentCount, const VkAttachmentDescription* attachments,
                                             const VkSubpassDescription* subpass, uint32_t dependencyCount,
                                             const VkSubpassDependency* dependencies)
{
    VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = attachmentCount;
    info.pAttachments = attachments;
    // Exactly one subpass, so the pointer is to a single description and the dependencies can only
    // link subpass 0 with EXTERNAL or itself.
    info.subpassCount = 1;
    info.pSubpasses = subpass;
    info.dependencyCount = dependencyCount;
    info.pDependencies = dependencies;
    return info;
}

inline VkFramebufferCreateInfo framebufferInfo(VkRenderPass renderPass, uint32_t viewCount, const VkImageView* views,
                                               uint32_t width, uint32_t height)
{
    VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    info.renderPass = renderPass;
    // View i stands for attachment i of the render pass, so the count and order must match the
    // ones given to renderPassInfo.
    info.attachmentCount = viewCount;
    info.pAttachments = views;
    info.width = width;
    info.height = height;
    info.layers = 1;
    return info;
}

inline VkDescriptorSetLayoutBinding binding(uint32_t number, VkDescriptorType type, uint32_t count,
                                            VkShaderStageFlags stages)
{
    // The fields are filled by position; the last one, null, means no immutable samplers, so
    // samplers have to come from descriptor writes.
    return VkDescriptorSetLayoutBinding{number, type, count, stages, nullptr};
}

inline VkDescriptorSetLayoutCreateInfo setLayoutInfo(uint32_t bindingCount,
                                                     const VkDescriptorSetLayoutBinding* bindings)
{
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = bindingCount;
    info.pBindings = bindings;
    return info;
}

inline VkDescriptorPoolCreateInfo poolInfo(uint32_t maxSets, uint32_t sizeCount, const VkDescriptorPoolSize* sizes)
{
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // maxSets limits the sets, while the sizes limit the descriptors of all sets together: two
    // sets with three samplers each need maxSets 2 and a sampler count of 6. With no flags set,
    // sets can't be freed singly, only by resetting or destroying the pool.
    info.maxSets = maxSets;
    info.poolSizeCount = sizeCount;
    info.pPoolSizes = sizes;
    return info;
}

// Both sets of a pipeline (one per frame in flight) from one layout.
inline VkDescriptorSetAllocateInfo setAllocateInfo(VkDescriptorPool pool, uint32_t count,
                                                   const VkDescriptorSetLayout* layouts)
{
    VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    info.descriptorPool = pool;
    info.descriptorSetCount = count;
    // Vulkan reads one layout per set, so for two sets alike the array must hold the same handle
    // twice.
    info.pSetLayouts = layouts;
    return info;
}

inline VkWriteDescriptorSet imageWrite(VkDescriptorSet set, uint32_t binding, VkDescriptorType type, uint32_t count,
                                       const VkDescriptorImageInfo* images)
{
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.dstBinding = binding;
    write.dstArrayElement = 0;
    write.descriptorType = type;
    // Fills elements 0 to count - 1 of the binding; images must hold that many entries and type
    // must match the layout's binding.
    write.descriptorCount = count;
    write.pImageInfo = images;
    return write;
}

inline VkWriteDescriptorSet bufferWrite(VkDescriptorSet set, uint32_t binding, const VkDescriptorBufferInfo* buffer)
{
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.dstBinding = binding;
    write.dstArrayElement = 0;
    write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    write.descriptorCount = 1;
    write.pBufferInfo = buffer;
    return write;
}

constexpr VkPushConstantRange pushRange(VkShaderStageFlags stages, uint32_t size)
{
    // The range starts at offset 0; Vulkan wants size to be a multiple of 4 and not zero.
    return VkPushConstantRange{stages, 0, size};
}

// A layout with at most one set layout and one push-constant range (either may be absent).
inline VkPipelineLayoutCreateInfo pipelineLayoutInfo(const VkDescriptorSetLayout* setLayout,
                                                     const VkPushConstantRange* range)
{
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    // The count follows from the pointer, so passing null is how a caller leaves the part out.
    info.setLayoutCount = setLayout ? 1 : 0;
    info.pSetLayouts = setLayout;
    info.pushConstantRangeCount = range ? 1 : 0;
    info.pPushConstantRanges = range;
    return info;
}

} // namespace tavro::vkinit
