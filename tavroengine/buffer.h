#pragma once
#include <vulkan/vulkan.h>

namespace tavro {

// The four handles every resource operation needs. The engine owns it
// (filled after device creation); resource operations take it by reference.
struct DeviceContext {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue graphicsQueue = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
};

} // namespace tavro
