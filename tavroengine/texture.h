#pragma once
#include <cstdint>

#include <vulkan/vulkan.h>

namespace tavro {

struct Texture {
    int32_t mipLevels = 1;
    uint16_t channels = 4;
    int32_t layers = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t viewType = 0x7FFFFFFF;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
};

// A linear texture whose pixels the CPU rewrites in place.
struct MappedTexture : Texture {
    void* mapped = nullptr;
};

// Bytes of one full set of pixels: channels x height x width x layers.
inline uint64_t frameBytes(const Texture& texture)
{
    return uint64_t(texture.channels) * uint64_t(texture.height) * uint64_t(texture.width) *
           uint64_t(texture.layers);
}

// Copies one tightly packed frame (frameBytes of them) into the mapped image.
void writeMappedFrame(MappedTexture& texture, const uint8_t* pixels);

} // namespace tavro
