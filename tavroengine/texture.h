#pragma once
// Sampled textures: pixel blocks (encoded image files or raw pixels) turned
// into a device-local image with a full mip chain, or into one whose pixels
// the CPU keeps replacing through staging buffers (the video frames).
#include <array>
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
    bool upload(DeviceContext& context, const std::vector<const void*>& blocks, const std::vector<size_t>& sizes);
    // Fills levels 1.. of every layer by blitting and moves all levels to
    // SHADER_READ_ONLY_OPTIMAL.
    bool generateMipmaps(DeviceContext& context, VkImage targetImage, VkFormat format, int32_t texWidth,
                         int32_t texHeight, uint32_t levels);
    VkImageView createView(DeviceContext& context);
    void destroy(DeviceContext& context);
};

// No frame in flight: a MappedTexture's queued frame is not staged yet.
constexpr uint32_t kNotStaged = UINT32_MAX;

// A device-local texture whose pixels the CPU replaces while the show runs.
// The CPU never writes the image, which frames in flight may be sampling: a
// new frame is queued, written into the staging buffer of a frame in flight
// whose fence has been waited for, and copied into the image by that frame's
// own command buffer before any pass reads it. So no frame waits for the
// other one. One mip level: the frames fill level 0 only.
struct MappedTexture : Texture {
    // One host-visible buffer per frame in flight, mapped for the whole run:
    // the layers one after another, rows tightly packed (texel bytes x width).
    std::array<MappedBuffer, MAX_FRAMES_IN_FLIGHT> staging{};
    // The frame to show next (frameBytes of tightly packed pixels that stay
    // valid for the run), until a frame's record copies it; null: the image
    // is up to date.
    const uint8_t* queued = nullptr;
    // The frame in flight whose staging buffer holds the queued frame.
    uint32_t stagedIn = kNotStaged;

    // The image (in SHADER_READ_ONLY_OPTIMAL) and the staging buffers; the
    // first contents come from the blocks, or are zero without any.
    bool createMappedImage(DeviceContext& context, const std::vector<const void*>& blocks,
                           const std::vector<size_t>& sizes);
    void destroy(DeviceContext& context);
};

// Bytes of one staging buffer: texel bytes x width x height x layers.
uint64_t stagingBytes(const Texture& texture);

// The frame to show from the next drawn frame on; replaces one queued
// before that was not copied yet.
void queueMappedFrame(MappedTexture& texture, const uint8_t* pixels);

// Once the fence of `frame` (a frame in flight) has been waited for: writes
// the queued frame into that frame's staging buffer, row by row. Returns
// whether it wrote (a frame was queued and the buffer is mapped).
bool stageMappedFrame(MappedTexture& texture, uint32_t frame);

// Whether `frame`'s staging buffer holds the queued frame; if so the frame is
// taken (the image will be up to date once that frame's copy ran).
bool takeStagedFrame(MappedTexture& texture, uint32_t frame);

// Into `frame`'s command buffer, before any pass: copies a frame staged for
// it (takeStagedFrame) into the image, ordered after the earlier frames'
// reads and before this frame's. Returns whether it recorded a copy.
bool recordMappedFrameCopy(MappedTexture& texture, VkCommandBuffer commandBuffer, uint32_t frame);

// Bytes of one full set of pixels: channels x height x width x layers.
inline uint64_t frameBytes(const Texture& texture)
{
    return uint64_t(texture.channels) * uint64_t(texture.height) * uint64_t(texture.width) * uint64_t(texture.layers);
}

} // namespace tavro
