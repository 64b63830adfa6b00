#pragma once
// Sampled textures: pixel blocks (encoded image files or raw pixels) turned
// into a device-local image with a full mip chain, or into a linear image the
// CPU keeps writing (the video frames).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"

namespace tavro {

// The one format rule: 1 channel is R8_SRGB, anything else R8G8B8A8_SRGB.
// Devices without sampled R8_SRGB images for the tiling (Mesa's lavapipe is
// one) get R8_UNORM instead of an invalid image.
VkFormat textureFormat(DeviceContext& context, uint16_t channels, VkImageTiling tiling);

// What a device offers for sampled images of one format with linear tiling,
// the tiling of host-written images.
struct LinearSupport {
    bool sampled = false;   // the format's linear features include SAMPLED_IMAGE
    bool creatable = false; // the image format query succeeded for the usage and flags
    VkImageFormatProperties limits{};
};
LinearSupport queryLinearSupport(DeviceContext& context, VkFormat format, VkImageUsageFlags usage,
                                 VkImageCreateFlags flags);

// Fits a host-written image to what the device offers: returns the mip level
// count it gets, or 0 when it cannot be made. note receives one line when the
// levels were cut or the image is refused, and stays empty otherwise.
int32_t fitLinearImage(const LinearSupport& support, int32_t width, int32_t height, int32_t layers,
                       int32_t mipLevels, std::string& note);

// Levels of a full mip chain: floor(log2(max(width, height))) + 1.
int32_t fullMipLevels(int32_t width, int32_t height);

struct Texture {
    int32_t mipLevels = 1;
    uint16_t channels = 4;
    int32_t layers = 1;
    // The size the caller gave; used only for raw blocks (0 = square). A
    // decoded size is not written back.
    int32_t width = 0;
    int32_t height = 0;
    // VK_IMAGE_VIEW_TYPE_MAX_ENUM until derived from the layer count.
    int32_t viewType = 0x7FFFFFFF;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED; // chosen when the image is made

    // Staged upload of one layer per block; ends in SHADER_READ_ONLY_OPTIMAL.
    // Returns false (callers ignore it).
    bool upload(DeviceContext& context, const std::vector<const void*>& blocks,
                const std::vector<size_t>& sizes);
    // Fills levels 1.. of every layer by blitting and moves all levels to
    // SHADER_READ_ONLY_OPTIMAL.
    bool generateMipmaps(DeviceContext& context, VkImage targetImage, VkFormat format, int32_t texWidth,
                         int32_t texHeight, uint32_t levels);
    VkImageView createView(DeviceContext& context);
    void destroy(DeviceContext& context);
};

// A linear, host-visible texture whose pixels the CPU rewrites in place. It
// is moved to the GENERAL layout once at creation; the pitches come from the
// driver, so rows are written where the shaders read them.
struct MappedTexture : Texture {
    void* mapped = nullptr;
    VkDeviceSize rowPitch = 0;   // 0: tightly packed rows
    VkDeviceSize arrayPitch = 0; // 0: tightly packed layers
    VkDeviceSize firstOffset = 0;

    // Returns false, after one line on standard error, when the device cannot
    // sample such a linear image; nothing is created then.
    bool createMappedImage(DeviceContext& context, const std::vector<const void*>& blocks,
                           const std::vector<size_t>& sizes);
    void fillMappedImage(DeviceContext& context, const std::vector<const void*>& blocks,
                         const std::vector<size_t>& sizes);
};

// Bytes of one full set of pixels: channels x height x width x layers.
inline uint64_t frameBytes(const Texture& texture)
{
    return uint64_t(texture.channels) * uint64_t(texture.height) * uint64_t(texture.width) *
           uint64_t(texture.layers);
}

// Copies one tightly packed frame (frameBytes of them) into the mapped image,
// row by row at the image's row pitch.
void writeMappedFrame(MappedTexture& texture, const uint8_t* pixels);

} // namespace tavro
