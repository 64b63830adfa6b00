#pragma once
// Free functions for memory types, one-shot command buffers and images.
#include <cstdint>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"

namespace tavro {

uint32_t findMemoryType(DeviceContext& context, uint32_t typeFilter, VkMemoryPropertyFlags properties);

VkCommandBuffer beginSingleTimeCommands(DeviceContext& context);
void endSingleTimeCommands(DeviceContext& context, VkCommandBuffer commandBuffer);

bool createImage(DeviceContext& context, uint32_t width, uint32_t height, uint32_t arrayLayers,
                 uint32_t mipLevels, VkSampleCountFlagBits samples, VkFormat format,
                 VkImageTiling tiling, VkImageUsageFlags usage, VkMemoryPropertyFlags memoryProperties,
                 VkImage& image, VkDeviceMemory& memory, void** mapped, VkImageCreateFlags flags);

VkImageView createImageView(DeviceContext& context, VkImage image, VkFormat format,
                            VkImageViewType viewType, VkImageAspectFlags aspectMask,
                            uint32_t baseArrayLayer, uint32_t layerCount, uint32_t levelCount);

} // namespace tavro
