#pragma once
// A descriptor set written down once. The set layout, the pool sizes and the
// writes all follow from one table per set, so they cannot disagree; what
// can be checked while compiling (distinct bindings, a write's binding and
// kind, each binding written once) is checked then, instead of showing as a
// validation error at run time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/vkinit.h"

namespace tavro {

struct DescriptorBinding {
    uint32_t binding;
    VkDescriptorType type;
    uint32_t count;
    VkShaderStageFlags stages;
};

template <size_t N>
using DescriptorTable = std::array<DescriptorBinding, N>;

constexpr bool takesImages(VkDescriptorType type)
{
    return type == VK_DESCRIPTOR_TYPE_SAMPLER || type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER ||
           type == VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE || type == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE ||
           type == VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT;
}

template <size_t N>
constexpr bool bindingsAreDistinct(const DescriptorTable<N>& table)
{
    for (size_t i = 0; i < N; i++)
        for (size_t j = i + 1; j < N; j++)
            if (table[i].binding == table[j].binding)
                return false;
    return true;
}

// The table's entry for a binding number; a number the table lacks does not
// compile where this is evaluated while compiling.
template <size_t N>
constexpr DescriptorBinding entryOf(const DescriptorTable<N>& table, uint32_t binding)
{
    for (const DescriptorBinding& entry : table)
        if (entry.binding == binding)
            return entry;
    throw "the set has no such binding";
}

std::vector<VkDescriptorSetLayoutBinding> layoutBindings(std::span<const DescriptorBinding> table);

// What setCount sets of the table take from a pool: per binding, its type
// and setCount times its count.
std::vector<VkDescriptorPoolSize> poolSizes(std::span<const DescriptorBinding> table, uint32_t setCount);

// One write to a binding of a set, the binding number kept in its type so
// that the writes of a whole set can be checked while compiling.
template <uint32_t Binding>
struct BindingWrite {
    VkWriteDescriptorSet write;
};

// One write of images (or samplers) to a binding of the table, with the
// table's type and count.
template <const auto& Table, uint32_t Binding>
BindingWrite<Binding> imageWrite(VkDescriptorSet set, const VkDescriptorImageInfo* images)
{
    constexpr DescriptorBinding entry = entryOf(Table, Binding);
    static_assert(takesImages(entry.type), "this binding takes no images");
    return {vkinit::imageWrite(set, Binding, entry.type, entry.count, images)};
}

// One uniform buffer to a binding of the table.
template <const auto& Table, uint32_t Binding>
BindingWrite<Binding> bufferWrite(VkDescriptorSet set, const VkDescriptorBufferInfo* buffer)
{
    constexpr DescriptorBinding entry = entryOf(Table, Binding);
    static_assert(entry.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER && entry.count == 1,
                  "this binding is not one uniform buffer");
    return {vkinit::bufferWrite(set, Binding, buffer)};
}

// True when every binding of the table is among `written` exactly once.
template <size_t N, size_t W>
constexpr bool writesEachBindingOnce(const DescriptorTable<N>& table, const std::array<uint32_t, W>& written)
{
    for (const DescriptorBinding& entry : table) {
        size_t times = 0;
        for (uint32_t binding : written)
            times += binding == entry.binding ? 1 : 0;
        if (times != 1)
            return false;
    }
    return true;
}

// The writes of a whole set, one per binding of its table; a table with a
// binding number twice, or a set written with a binding missing or with one
// binding written twice, does not compile.
template <const auto& Table, uint32_t... Bindings>
std::array<VkWriteDescriptorSet, sizeof...(Bindings)> wholeSetWrites(BindingWrite<Bindings>... writes)
{
    static_assert(bindingsAreDistinct(Table), "a binding number twice in the set's table");
    static_assert(sizeof...(Bindings) == std::size(Table), "one write per binding of the set");
    static_assert(sizeof...(Bindings) != std::size(Table) ||
                      writesEachBindingOnce(Table, std::array<uint32_t, sizeof...(Bindings)>{Bindings...}),
                  "each binding of the set written once");
    return {writes.write...};
}

} // namespace tavro
