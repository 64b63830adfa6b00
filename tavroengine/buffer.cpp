/*
 * Creates and frees Vulkan buffers together with their memory, and moves CPU data into
 * device-local memory through a staging copy. An upload fills a host-visible buffer, records a
 * copy and then gives the staging buffer up. Whether that buffer dies at once or waits depends on
 * context.uploads, which openUploadBatch sets and submitUploadBatch clears.
 */
#include "tavroengine/buffer.h"

#include <cstring>

#include "tavroengine/fatal.h"
#include "tavroengine/resource_fatal_sites.h"
#include "tavroengine/vkutil.h"

namespace tavro {

// The handles are overwritten unconditionally, so call this on an empty or destroyed Buffer;
// otherwise the previous buffer and memory leak.
bool Buffer::createBuffer(DeviceContext& context, VkDeviceSize size, VkBufferUsageFlags usage,
                          VkMemoryPropertyFlags properties)
{
    VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    bufferInfo.size = size;
    bufferInfo.usage = usage;
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    checkVk(vkCreateBuffer(context.device, &bufferInfo, nullptr, &buffer), fatal_sites::kCreateBuffer);

    memory = allocateAndBind(context, buffer, properties);
    this->size = size;
    return true;
}

void Buffer::destroy(DeviceContext& context)
{
    vkDestroyBuffer(context.device, buffer, nullptr);
    vkFreeMemory(context.device, memory, nullptr);
    buffer = VK_NULL_HANDLE;
    memory = VK_NULL_HANDLE;
    size = 0;
}

bool MappedBuffer::createMapped(DeviceContext& context, VkDeviceSize size, VkBufferUsageFlags usage)
{
    createBuffer(context, size, usage, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    checkVk(vkMapMemory(context.device, memory, 0, size, 0, &mapped), fatal_sites::kMapMappedBuffer);
    return true;
}

// Hides Buffer::destroy rather than overriding it: called through a Buffer reference, the base
// version runs and mapped keeps a dangling pointer.
void MappedBuffer::destroy(DeviceContext& context)
{
    Buffer::destroy(context);
    mapped = nullptr;
}

void openUploadBatch(DeviceContext& context, UploadBatch& batch)
{
    context.uploads = &batch;
}

void submitUploadBatch(DeviceContext& context)
{
    UploadBatch* batch = context.uploads;
    if (!batch)
        return;
    // Cleared before the command buffer is ended, so that ending it really submits instead of
    // deferring to the batch again.
    context.uploads = nullptr;
    if (batch->commandBuffer != VK_NULL_HANDLE)
        endSingleTimeCommands(context, batch->commandBuffer);
    // Only after the wait, since the recorded copies read from these buffers.
    for (Buffer& staging : batch->staging)
        staging.destroy(context);
    *batch = UploadBatch{};
}

void releaseStaging(DeviceContext& context, Buffer& staging)
{
    if (context.uploads)
        context.uploads->staging.push_back(staging);
    else
        staging.destroy(context);
    // The batch holds a copy of the same handles, so the caller's are cleared to leave one owner.
    staging = Buffer{};
}

void copyBuffer(DeviceContext& context, VkBuffer src, VkBuffer dst, VkDeviceSize size)
{
    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    VkBufferCopy region{0, 0, size};
    vkCmdCopyBuffer(commandBuffer, src, dst, 1, &region);
    endSingleTimeCommands(context, commandBuffer);
}

// data must hold at least size bytes, and size must not be 0, which Vulkan forbids for a buffer.
// With a batch open the destination has its contents only after submitUploadBatch. The caller owns
// the returned buffer.
Buffer uploadStaged(DeviceContext& context, const void* data, VkDeviceSize size, VkBufferUsageFlags usage)
{
    Buffer staging;
    staging.createBuffer(context, size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    void* mapped = nullptr;
    checkVk(vkMapMemory(context.device, staging.memory, 0, size, 0, &mapped), fatal_sites::kMapStagingBuffer);
    std::memcpy(mapped, data, size_t(size));
    vkUnmapMemory(context.device, staging.memory);

    Buffer destination;
    destination.createBuffer(context, size, usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                             VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    copyBuffer(context, staging.buffer, destination.buffer, size);
    releaseStaging(context, staging);
    return destination;
}

} // namespace tavro
