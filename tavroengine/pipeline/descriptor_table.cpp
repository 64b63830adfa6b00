/*
 * Expands a set's table into the structures Vulkan takes for its layout and its pool, one element
 * per row in table order.
 */
#include "tavroengine/pipeline/descriptor_table.h"

namespace tavro {

std::vector<VkDescriptorSetLayoutBinding> layoutBindings(std::span<const DescriptorBinding> table)
{
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const DescriptorBinding& entry : table)
        bindings.push_back(vkinit::binding(entry.binding, entry.type, entry.count, entry.stages));
    return bindings;
}

std::vector<VkDescriptorPoolSize> poolSizes(std::span<const DescriptorBinding> table, uint32_t setCount)
{
    std::vector<VkDescriptorPoolSize> sizes;
    // Rows of the same type stay separate entries, since Vulkan adds up their counts when creating
    // the pool.
    for (const DescriptorBinding& entry : table)
        sizes.push_back({entry.type, entry.count * setCount});
    return sizes;
}

} // namespace tavro
