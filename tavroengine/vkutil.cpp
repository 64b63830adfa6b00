/*
 * Creates images and views, gives buffers and images their own memory, and records one-off upload
 * commands. createImage passes through allocateAndBind and allocateMemory to the choice of a
 * memory type. Layout changes and buffer copies run between beginSingleTimeCommands and
 * endSingleTimeCommands, which either submit and wait at once or, when context.uploads is set,
 * collect everything in one shared command buffer. An upload goes to TRANSFER_DST_OPTIMAL, is
 * copied, then goes to SHADER_READ_ONLY_OPTIMAL, in that order.
 */
#include "tavroengine/vkutil.h"

#include <vector>

#include "tavroengine/device_choice.h"
#include "tavroengine/fatal.h"
#include "tavroengine/resource_fatal_sites.h"

namespace tavro {

// Bit i of typeFilter allows memory type i, as in VkMemoryRequirements::memoryTypeBits: 0b101
// allows types 0 and 2. Having no match is fatal, so callers get a usable index without checking.
uint32_t findMemoryType(DeviceContext& context, uint32_t typeFilter, VkMemoryPropertyFlags properties)
{
    VkPhysicalDeviceMemoryProperties memoryProperties;
    vkGetPhysicalDeviceMemoryProperties(context.physicalDevice, &memoryProperties);
    const int chosen = chooseMemoryType(memoryProperties, typeFilter, properties);
    // Index 0 is a valid memory type; only a negative result means that none fits.
    if (chosen >= 0)
        return uint32_t(chosen);
    fatalError(fatal_sites::kFindMemoryType);
}

namespace {

VkDeviceMemory allocateMemory(DeviceContext& context, const VkMemoryRequirements& requirements,
                              VkMemoryPropertyFlags properties, bool preferLazy, const FatalSite& site)
{
    // -1 stands for no lazy type, either because none was asked for or because the device has
    // none. Unlike findMemoryType, this search may fail without being fatal.
    int lazy = -1;
    if (preferLazy) {
        VkPhysicalDeviceMemoryProperties memoryProperties;
        vkGetPhysicalDeviceMemoryProperties(context.physicalDevice, &memoryProperties);
        lazy = chooseMemoryType(memoryProperties, requirements.memoryTypeBits,
                                properties | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT);
    }
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = requirements.size;
    // A lazy result of 3 picks type 3; -1 falls back to an ordinary type with just the requested
    // properties.
    info.memoryTypeIndex =
        lazy >= 0 ? uint32_t(lazy) : findMemoryType(context, requirements.memoryTypeBits, properties);
    VkDeviceMemory memory = VK_NULL_HANDLE;
    checkVk(vkAllocateMemory(context.device, &info, nullptr, &memory), site);
    return memory;
}

} // namespace

VkDeviceMemory allocateAndBind(DeviceContext& context, VkBuffer buffer, VkMemoryPropertyFlags properties)
{
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(context.device, buffer, &requirements);
    VkDeviceMemory memory =
        allocateMemory(context, requirements, properties, false, fatal_sites::kAllocateBufferMemory);
    // The allocation serves this buffer alone, so offset 0 meets any alignment. The caller owns
    // the returned memory and must keep it for as long as the buffer is used.
    checkVk(vkBindBufferMemory(context.device, buffer, memory, 0), fatal_sites::kBindBufferMemory);
    return memory;
}

VkDeviceMemory allocateAndBind(DeviceContext& context, VkImage image, VkMemoryPropertyFlags properties, bool preferLazy,
                               void** mapped)
{
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(context.device, image, &requirements);
    VkDeviceMemory memory =
        allocateMemory(context, requirements, properties, preferLazy, fatal_sites::kAllocateImageMemory);
    // Mapping needs properties to include HOST_VISIBLE. Nothing here unmaps, so the pointer stays
    // valid until the caller unmaps or frees the memory.
    if (mapped)
        checkVk(vkMapMemory(context.device, memory, 0, requirements.size, 0, mapped), fatal_sites::kMapImageMemory);
    checkVk(vkBindImageMemory(context.device, image, memory, 0), fatal_sites::kBindImageMemory);
    return memory;
}

void imageBarrier(VkCommandBuffer commandBuffer, VkImage image, VkImageSubresourceRange range, VkImageLayout oldLayout,
                  VkImageLayout newLayout, VkPipelineStageFlags srcStages, VkAccessFlags srcAccess,
                  VkPipelineStageFlags dstStages, VkAccessFlags dstAccess)
{
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.oldLayout = oldLayout;
    barrier.newLayout = newLayout;
    // IGNORED on both sides means no queue family ownership transfer takes place.
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    barrier.srcAccessMask = srcAccess;
    barrier.dstAccessMask = dstAccess;
    vkCmdPipelineBarrier(commandBuffer, srcStages, dstStages, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

VkCommandBuffer beginSingleTimeCommands(DeviceContext& context)
{
    // There are three cases: without a batch each call gets a fresh command buffer; the first call
    // with a batch creates the shared one; later calls get that same buffer back. Three calls in
    // one batch thus leave commands at 3, which counts calls and not the Vulkan commands recorded.
    UploadBatch* batch = context.uploads;
    if (batch && batch->commandBuffer != VK_NULL_HANDLE) {
        batch->commands++;
        return batch->commandBuffer;
    }
    VkCommandBufferAllocateInfo allocInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandPool = context.commandPool;
    allocInfo.commandBufferCount = 1;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    checkVk(vkAllocateCommandBuffers(context.device, &allocInfo, &commandBuffer), fatal_sites::kAllocateOneOffCommands);

    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    checkVk(vkBeginCommandBuffer(commandBuffer, &beginInfo), fatal_sites::kBeginOneOffCommands);
    // The batch takes the buffer only once recording has begun, so a non-null handle there always
    // means one ready for commands.
    if (batch) {
        batch->commandBuffer = commandBuffer;
        batch->commands = 1;
    }
    return commandBuffer;
}

void endSingleTimeCommands(DeviceContext& context, VkCommandBuffer commandBuffer)
{
    // Batched: submitted with the rest by submitUploadBatch.
    if (context.uploads && context.uploads->commandBuffer == commandBuffer)
        return;
    // Outside a batch the work is finished on return. Inside one, the early return above leaves it
    // merely recorded, so buffers and images it uses must outlive the batch's execution.
    checkVk(vkEndCommandBuffer(commandBuffer), fatal_sites::kEndOneOffCommands);
    VkSubmitInfo submitInfo{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submitInfo.commandBufferCount = 1;
    submitInfo.pCommandBuffers = &commandBuffer;
    checkVk(vkQueueSubmit(context.graphicsQueue, 1, &submitInfo, VK_NULL_HANDLE), fatal_sites::kSubmitOneOffCommands);
    // No fence is used; waiting for the whole queue ensures that the command buffer is no longer
    // pending, which Vulkan requires before it is freed.
    checkVk(vkQueueWaitIdle(context.graphicsQueue), fatal_sites::kWaitForOneOffCommands);
    vkFreeCommandBuffers(context.device, context.commandPool, 1, &commandBuffer);
}

bool createImage(DeviceContext& context, uint32_t width, uint32_t height, uint32_t arrayLayers, uint32_t mipLevels,
                 VkSampleCountFlagBits samples, VkFormat format, VkImageTiling tiling, VkImageUsageFlags usage,
                 VkMemoryPropertyFlags memoryProperties, VkImage& image, VkDeviceMemory& memory, void** mapped,
                 VkImageCreateFlags flags)
{
    VkImageCreateInfo imageInfo{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    imageInfo.flags = flags;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.extent = {width, height, 1};
    imageInfo.mipLevels = mipLevels;
    imageInfo.arrayLayers = arrayLayers;
    imageInfo.format = format;
    imageInfo.tiling = tiling;
    // The image has no defined contents yet, and must be moved out of UNDEFINED before a copy or
    // shader can use it.
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    imageInfo.usage = usage;
    imageInfo.samples = samples;
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    checkVk(vkCreateImage(context.device, &imageInfo, nullptr, &image), fatal_sites::kCreateImage);

    // An attachment that lives only inside its render pass goes into lazily
    // allocated memory where the device offers it (tilers may then never
    // back it at all).
    const bool transient =
        (usage & VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT) && memoryProperties == VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    // The comparison above is exact: DEVICE_LOCAL together with HOST_VISIBLE doesn't ask for lazy
    // memory, which the host couldn't map. The caller owns both image and memory.
    memory = allocateAndBind(context, image, memoryProperties, transient, mapped);
    return true;
}

VkImageView createImageView(DeviceContext& context, VkImage image, VkFormat format, VkImageViewType viewType,
                            VkImageAspectFlags aspectMask, uint32_t baseArrayLayer, uint32_t layerCount,
                            uint32_t levelCount)
{
    VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    viewInfo.image = image;
    viewInfo.viewType = viewType;
    viewInfo.format = format;
    viewInfo.subresourceRange.aspectMask = aspectMask;
    // The view starts at the image's largest level but at any layer: baseArrayLayer 2 with
    // layerCount 1 shows layer 2 alone, while a cube view needs six layers.
    viewInfo.subresourceRange.baseMipLevel = 0;
    viewInfo.subresourceRange.levelCount = levelCount;
    viewInfo.subresourceRange.baseArrayLayer = baseArrayLayer;
    viewInfo.subresourceRange.layerCount = layerCount;
    VkImageView view = VK_NULL_HANDLE;
    checkVk(vkCreateImageView(context.device, &viewInfo, nullptr, &view), fatal_sites::kCreateImageView);
    return view;
}

namespace {

// One image barrier over the colour aspect of the given layers and levels,
// in a one-shot command buffer that has completed when this returns.
void changeLayout(DeviceContext& context, VkImage image, VkImageLayout oldLayout, VkImageLayout newLayout,
                  VkAccessFlags srcAccess, VkAccessFlags dstAccess, VkPipelineStageFlags srcStage,
                  VkPipelineStageFlags dstStage, uint32_t layerCount, uint32_t levelCount)
{
    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    imageBarrier(commandBuffer, image, {VK_IMAGE_ASPECT_COLOR_BIT, 0, levelCount, 0, layerCount}, oldLayout, newLayout,
                 srcStage, srcAccess, dstStage, dstAccess);
    // With an open upload batch the barrier is only recorded here and takes effect when the batch
    // is submitted.
    endSingleTimeCommands(context, commandBuffer);
}

} // namespace

bool transitionImageLayout(DeviceContext& context, VkImage image, VkFormat /*format*/, VkImageLayout oldLayout,
                           VkImageLayout newLayout, uint32_t layerCount, uint32_t levelCount)
{
    if (oldLayout == VK_IMAGE_LAYOUT_UNDEFINED && newLayout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL) {
        // Nothing earlier has to be waited for, as the old contents are discarded: hence no source
        // access and TOP_OF_PIPE.
        changeLayout(context, image, oldLayout, newLayout, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                     VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, layerCount, levelCount);
    } else if (oldLayout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL &&
               newLayout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) {
        // Makes the copied texels visible to fragment shaders; reads in other shader stages are
        // not covered by this barrier.
        changeLayout(context, image, oldLayout, newLayout, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                     VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, layerCount, levelCount);
    } else {
        fatalError(fatal_sites::kUnsupportedLayoutTransition);
    }
    return true;
}

void recordBufferToImageCopy(VkCommandBuffer commandBuffer, VkBuffer buffer, VkImage image, uint32_t width,
                             uint32_t height, uint32_t layerCount, uint32_t bytesPerPixel)
{
    std::vector<VkBufferImageCopy> regions(layerCount);
    for (uint32_t i = 0; i < layerCount; i++) {
        VkBufferImageCopy& region = regions[i];
        // Layer i starts after i whole layers: at 4 x 2 pixels of 4 bytes a layer takes 32 bytes,
        // so layer 3 starts at 96. The cast comes first to keep the product in 64 bits; layer 5 of
        // a 16384 x 16384 cube starts beyond 4 GiB.
        region.bufferOffset = VkDeviceSize(width) * i * height * bytesPerPixel;
        // Zero row length and image height tell Vulkan that rows and layers are packed to
        // imageExtent, matching the offsets above.
        region.bufferRowLength = 0;
        region.bufferImageHeight = 0;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, i, 1};
        region.imageOffset = {0, 0, 0};
        region.imageExtent = {width, height, 1};
    }
    // Vulkan reads the regions during this call, so the vector may go away afterwards, but the
    // buffer must last until the copy has executed. layerCount must be at least 1.
    vkCmdCopyBufferToImage(commandBuffer, buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, layerCount,
                           regions.data());
}

void copyBufferToImage(DeviceContext& context, VkBuffer buffer, VkImage image, uint32_t width, uint32_t height,
                       uint32_t layerCount, uint32_t bytesPerPixel)
{
    // The image must already have been moved to TRANSFER_DST_OPTIMAL; in a batch, that barrier
    // sits earlier in the same command buffer and so still comes before the copy.
    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    recordBufferToImageCopy(commandBuffer, buffer, image, width, height, layerCount, bytesPerPixel);
    endSingleTimeCommands(context, commandBuffer);
}

} // namespace tavro
