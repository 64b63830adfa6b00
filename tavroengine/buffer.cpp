#include "tavroengine/buffer.h"

#include <cstring>

#include "tavroengine/fatal.h"
#include "tavroengine/vkutil.h"

namespace tavro {

namespace {
const char* const kFile = "tavroengine/buffer";
const char* const kCreateBuffer = "tavro::Buffer::createBuffer";
} // namespace

bool Buffer::createBuffer(DeviceContext& context, VkDeviceSize size, VkBufferUsageFlags usage,
                          VkMemoryPropertyFlags properties)
{
    VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    bufferInfo.size = size;
    bufferInfo.usage = usage;
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    checkVk(vkCreateBuffer(context.device, &bufferInfo, nullptr, &buffer), kFile, 17,
            "%s failed to create buffer!\n", kCreateBuffer);

    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(context.device, buffer, &requirements);
    VkMemoryAllocateInfo allocInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocInfo.allocationSize = requirements.size;
    allocInfo.memoryTypeIndex = findMemoryType(context, requirements.memoryTypeBits, properties);
    checkVk(vkAllocateMemory(context.device, &allocInfo, nullptr, &memory), kFile, 30,
            "%s failed to allocate buffer memory!\n", kCreateBuffer);
    checkVk(vkBindBufferMemory(context.device, buffer, memory, 0), kFile, 32, "%s failed to bind buffer memory!\n",
            kCreateBuffer);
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
    createBuffer(context, size, usage,
                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    checkVk(vkMapMemory(context.device, memory, 0, size, 0, &mapped), kFile, 50, "%s failed to map memory!\n",
            "tavro::MappedBuffer::createMapped");
    return true;
}

void MappedBuffer::destroy(DeviceContext& context)
{
    Buffer::destroy(context);
    mapped = nullptr;
}

void copyBuffer(DeviceContext& context, VkBuffer src, VkBuffer dst, VkDeviceSize size)
{
    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    VkBufferCopy region{0, 0, size};
    vkCmdCopyBuffer(commandBuffer, src, dst, 1, &region);
    endSingleTimeCommands(context, commandBuffer);
}

Buffer uploadStaged(DeviceContext& context, const void* data, VkDeviceSize size,
                    VkBufferUsageFlags usage)
{
    Buffer staging;
    staging.createBuffer(context, size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    void* mapped = nullptr;
    checkVk(vkMapMemory(context.device, staging.memory, 0, size, 0, &mapped), kFile, 75,
            "%s failed to map memory!\n", "tavro::uploadStaged");
    std::memcpy(mapped, data, size_t(size));
    vkUnmapMemory(context.device, staging.memory);

    Buffer destination;
    destination.createBuffer(context, size, usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                             VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    copyBuffer(context, staging.buffer, destination.buffer, size);
    staging.destroy(context);
    return destination;
}

} // namespace tavro
