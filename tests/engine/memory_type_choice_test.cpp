// The memory type an allocation gets, on memory-type lists shaped like the
// ones the major desktop drivers report.
#include <initializer_list>

#include <gtest/gtest.h>

#include "tavroengine/device_choice.h"

namespace {

using tavro::chooseMemoryType;

constexpr VkMemoryPropertyFlags L = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags V = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags C = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags H = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

VkPhysicalDeviceMemoryProperties typesOf(std::initializer_list<VkMemoryPropertyFlags> flags)
{
    VkPhysicalDeviceMemoryProperties memory{};
    for (VkMemoryPropertyFlags f : flags) {
        memory.memoryTypes[memory.memoryTypeCount].propertyFlags = f;
        memory.memoryTypes[memory.memoryTypeCount].heapIndex = (f & L) ? 0 : 1;
        memory.memoryTypeCount++;
    }
    return memory;
}

// A discrete NVIDIA card: a type without properties first, then video
// memory, system memory, cached system memory, and the resizable BAR window.
const VkPhysicalDeviceMemoryProperties kNvidiaDiscrete = typesOf({0, L, V | C, V | C | H, L | V | C});
// A discrete AMD card: video memory, system memory, the BAR window, cached
// system memory.
const VkPhysicalDeviceMemoryProperties kAmdDiscrete = typesOf({L, V | C, L | V | C, V | C | H});
// An Intel integrated GPU: one heap, every type device-local.
const VkPhysicalDeviceMemoryProperties kIntelIntegrated = typesOf({L, L | V | C, L | V | C | H});
// A driver that lists its host types first.
const VkPhysicalDeviceMemoryProperties kHostTypesFirst = typesOf({V | C, V | C | H, L});
// Mesa's CPU driver: one type that has everything.
const VkPhysicalDeviceMemoryProperties kLavapipe = typesOf({L | V | C | H});

constexpr uint32_t kAnyType = ~0u;

TEST(MemoryTypeChoice, ExactMatchFirstThenTheFirstTypeThatHasTheProperties)
{
    struct Case {
        const char* what;
        const VkPhysicalDeviceMemoryProperties& memory;
        uint32_t filter;
        VkMemoryPropertyFlags properties;
        int expected;
    } cases[] = {
        // Render targets, textures, shadow layers.
        {"NVIDIA: device-local image", kNvidiaDiscrete, kAnyType, L, 1},
        {"AMD: device-local image", kAmdDiscrete, kAnyType, L, 0},
        {"Intel: device-local image", kIntelIntegrated, kAnyType, L, 0},
        {"host types listed first: device-local image", kHostTypesFirst, kAnyType, L, 2},
        {"CPU driver: device-local image", kLavapipe, kAnyType, L, 0},
        // Per-frame data and staging: plain system memory, not the small BAR.
        {"NVIDIA: mapped buffer", kNvidiaDiscrete, kAnyType, V | C, 2},
        {"AMD: mapped buffer", kAmdDiscrete, kAnyType, V | C, 1},
        {"Intel: mapped buffer, only shared memory has it", kIntelIntegrated, kAnyType, V | C, 1},
        {"CPU driver: mapped buffer", kLavapipe, kAnyType, V | C, 0},
        // The image's own list of allowed types decides before any preference.
        {"NVIDIA: only the BAR allowed", kNvidiaDiscrete, 1u << 4, L, 4},
        {"AMD: video memory not allowed", kAmdDiscrete, (1u << 1) | (1u << 2), L, 2},
        // Asking for nothing: the type that has nothing, where there is one.
        {"NVIDIA: no properties asked for", kNvidiaDiscrete, kAnyType, 0, 0},
        {"AMD: no properties asked for", kAmdDiscrete, kAnyType, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseMemoryType(c.memory, c.filter, c.properties), c.expected) << c.what;
}

TEST(MemoryTypeChoice, NoneWhenNoAllowedTypeHasTheProperties)
{
    EXPECT_EQ(chooseMemoryType(kHostTypesFirst, (1u << 0) | (1u << 1), L), -1);
    EXPECT_EQ(chooseMemoryType(kAmdDiscrete, 0, 0), -1);
    EXPECT_EQ(chooseMemoryType(kIntelIntegrated, kAnyType, V | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT), -1);
    // Bits past the driver's count are never taken.
    EXPECT_EQ(chooseMemoryType(kLavapipe, 1u << 1, 0), -1);
}

} // namespace
