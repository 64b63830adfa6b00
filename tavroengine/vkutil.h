#pragma once
// Free functions for memory types, one-shot command buffers and images.
#include <cstdint>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"

namespace tavro {

uint32_t findMemoryType(DeviceContext& context, uint32_t typeFilter, VkMemoryPropertyFlags properties);

// Dedicated memory of a type with `properties` for the buffer, bound to it
// at offset 0.
VkDeviceMemory allocateAndBind(DeviceContext& context, VkBuffer buffer, VkMemoryPropertyFlags properties);
// The same for an image. With preferLazy the memory is of a lazily
// allocated type where the device offers one; with `mapped` not null it is
// mapped whole into *mapped.
VkDeviceMemory allocateAndBind(DeviceContext& context, VkImage image, VkMemoryPropertyFlags properties, bool preferLazy,
                               void** mapped);

// The one image barrier of the engine: orders srcAccess in srcStages before
// dstAccess in dstStages on the given subresources and moves them from
// oldLayout to newLayout (equal layouts: no transition).
void imageBarrier(VkCommandBuffer commandBuffer, VkImage image, VkImageSubresourceRange range, VkImageLayout oldLayout,
                  VkImageLayout newLayout, VkPipelineStageFlags srcStages, VkAccessFlags srcAccess,
                  VkPipelineStageFlags dstStages, VkAccessFlags dstAccess);

VkCommandBuffer beginSingleTimeCommands(DeviceContext& context);
void endSingleTimeCommands(DeviceContext& context, VkCommandBuffer commandBuffer);

bool createImage(DeviceContext& context, uint32_t width, uint32_t height, uint32_t arrayLayers, uint32_t mipLevels,
                 VkSampleCountFlagBits samples, VkFormat format, VkImageTiling tiling, VkImageUsageFlags usage,
                 VkMemoryPropertyFlags memoryProperties, VkImage& image, VkDeviceMemory& memory, void** mapped,
                 VkImageCreateFlags flags);

VkImageView createImageView(DeviceContext& context, VkImage image, VkFormat format, VkImageViewType viewType,
                            VkImageAspectFlags aspectMask, uint32_t baseArrayLayer, uint32_t layerCount,
                            uint32_t levelCount);

// Moves layers 0..layerCount-1 and levels 0..levelCount-1 of a colour image
// between layouts. Only UNDEFINED -> TRANSFER_DST_OPTIMAL and
// TRANSFER_DST_OPTIMAL -> SHADER_READ_ONLY_OPTIMAL are supported; any other
// pair is fatal. `format` is accepted and ignored.
bool transitionImageLayout(DeviceContext& context, VkImage image, VkFormat format, VkImageLayout oldLayout,
                           VkImageLayout newLayout, uint32_t layerCount, uint32_t levelCount);

// Records the copy of tightly packed layers (one after another in the
// buffer) into mip level 0 of an image in TRANSFER_DST_OPTIMAL layout.
void recordBufferToImageCopy(VkCommandBuffer commandBuffer, VkBuffer buffer, VkImage image, uint32_t width,
                             uint32_t height, uint32_t layerCount, uint32_t bytesPerPixel);

// The same copy as a one-off command; returns when done (or when the open
// upload batch is submitted).
void copyBufferToImage(DeviceContext& context, VkBuffer buffer, VkImage image, uint32_t width, uint32_t height,
                       uint32_t layerCount, uint32_t bytesPerPixel);

} // namespace tavro
