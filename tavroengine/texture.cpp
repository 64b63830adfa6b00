/*
 * Turns pixel blocks into sampled images and streams new frames into existing ones.
 * Texture::upload reads each block through PixelBlock, packs the layers into one staging buffer,
 * copies them to the image and builds mipmaps for four channels. A MappedTexture keeps its staging
 * buffers for later frames: queueMappedFrame notes the pixels, stageMappedFrame writes them into
 * one frame's buffer, and recordMappedFrameCopy records the copy, in that order and with the same
 * frame number. Each path leaves the image in the shader-read-only layout.
 */
#include "tavroengine/texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb_image.h>

#include "tavroengine/fatal.h"
#include "tavroengine/resource_fatal_sites.h"
#include "tavroengine/vkutil.h"

namespace tavro {

namespace {

// Bytes of one texel of the image format: the staging layout and the copy
// follow the format, whatever channel count the caller gave.
uint32_t texelBytes(uint16_t channels);

// One pixel block, decoded when the image decoder accepts it, otherwise taken
// as raw pixels of the given size (or a square when the size is 0 x 0).
class PixelBlock {
public:
    // Decoding asks for four components whatever the block holds, hence the 4 in bytes. Raw pixels
    // are not copied: pixels then points into the caller's block, which has to outlive this
    // object.
    PixelBlock(const void* block, size_t size, int32_t recordWidth, int32_t recordHeight, uint16_t channels)
    {
        // Block sizes are 32-bit signed values to the decoder.
        const int decoderSize = int(std::min<size_t>(size, INT_MAX));
        int components = 0;
        if (block && size > 0)
            decoded =
                stbi_load_from_memory(static_cast<const stbi_uc*>(block), decoderSize, &width, &height, &components, 4);
        if (decoded) {
            pixels = decoded;
            bytes = size_t(width) * size_t(height) * 4;
            return;
        }
        pixels = static_cast<const uint8_t*>(block);
        // A null block counts as zero bytes, so copyLayer never reads through its pointer.
        bytes = block ? size : 0;
        if (recordWidth == 0 || recordHeight == 0) {
            // 1024 bytes with 4 channels are 256 pixels, a side of 16. 1000 bytes are 250 pixels,
            // and the root 15.8 is cut to 15, so the square never needs more than the block holds.
            // The max keeps a channel count of 0 from dividing by zero.
            const int32_t side = int32_t(std::sqrt(double(uint32_t(decoderSize) / std::max<uint16_t>(channels, 1))));
            width = side;
            height = side;
        } else {
            width = recordWidth;
            height = recordHeight;
        }
    }
    // Frees only what the decoder allocated; for raw pixels decoded is null and the call does
    // nothing.
    ~PixelBlock() { stbi_image_free(decoded); }
    // A copy would free the same decoded memory a second time.
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
    size_t bytes = 0;

private:
    stbi_uc* decoded = nullptr;
};

// Copies one layer's pixels into place. A block whose size differs from the
// first one would be read past its end (or leave stale bytes), so it is
// rejected: its layer stays black.
void copyLayer(uint8_t* destination, size_t layerBytes, size_t layer, const PixelBlock& block, int firstWidth,
               int firstHeight)
{
    // For a 16 x 16 layer of 1024 bytes, a block of the same size with only 1000 bytes fills 1000
    // and leaves 24 black. A block of another size copies nothing, even if its byte count would
    // match.
    const bool sameSize = block.width == firstWidth && block.height == firstHeight;
    const size_t available = sameSize ? std::min(block.bytes, layerBytes) : 0;
    // memcpy must not be given a null pointer, even for zero bytes.
    if (available > 0)
        std::memcpy(destination, block.pixels, available);
    // Staging memory starts with undefined contents, so whatever the block does not cover has to
    // be written too.
    std::memset(destination + available, 0, layerBytes - available);
    if (available < layerBytes)
        std::fprintf(stderr,
                     "Texture layer %zu: %i x %i pixels in %zu bytes do not fill a %i x %i layer, "
                     "the rest is black\n",
                     layer, block.width, block.height, block.bytes, firstWidth, firstHeight);
}

// Vulkan rejects images with a zero extent; a block too small to hold one
// pixel becomes a single black pixel.
void ensureExtent(int& width, int& height)
{
    if (width > 0 && height > 0)
        return;
    std::fprintf(stderr, "Texture: pixel block has no pixels (%i x %i), using 1 x 1\n", width, height);
    width = 1;
    height = 1;
}

VkImageSubresourceRange levelRange(uint32_t level, uint32_t layer)
{
    return {VK_IMAGE_ASPECT_COLOR_BIT, level, 1, layer, 1};
}

// Writes one layer whose rows are sourceRowBytes long into tightly packed
// rows (texel bytes x width). Each row gets as much of its source row as
// fits; whatever the source lacks stays zero, so a caller's block is never
// read past its end.
void writeLayerRows(uint8_t* destination, const Texture& texture, const uint8_t* pixels, size_t sourceRowBytes)
{
    // Rows are measured separately on both sides, because the source may pack its pixels
    // differently from the image format.
    const size_t rowBytes = size_t(texelBytes(texture.channels)) * size_t(texture.width);
    const size_t copied = std::min(rowBytes, sourceRowBytes);
    for (int32_t y = 0; y < texture.height; y++) {
        uint8_t* row = destination + size_t(y) * rowBytes;
        std::memcpy(row, pixels + size_t(y) * sourceRowBytes, copied);
        if (copied < rowBytes)
            std::memset(row + copied, 0, rowBytes - copied);
    }
}

VkImageSubresourceRange allLayers(const Texture& texture)
{
    return {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, uint32_t(texture.layers)};
}

} // namespace

namespace {
// Has to agree with textureFormat: one channel gives a one-byte format, any other count a
// four-byte one. If the two differed, staging sizes and buffer copies would no longer match the
// image.
uint32_t texelBytes(uint16_t channels)
{
    return channels == 1 ? 1 : 4;
}
} // namespace

VkFormat textureFormat(DeviceContext& context, uint16_t channels, VkImageTiling tiling)
{
    if (channels != 1)
        return VK_FORMAT_R8G8B8A8_SRGB;
    VkImageFormatProperties properties;
    // Asks for the same usage flags upload creates its image with; the mapped image uses a subset
    // of them.
    const VkResult supported =
        vkGetPhysicalDeviceImageFormatProperties(context.physicalDevice, VK_FORMAT_R8_SRGB, VK_IMAGE_TYPE_2D, tiling,
                                                 VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                                     VK_IMAGE_USAGE_SAMPLED_BIT,
                                                 0, &properties);
    // Both R8 formats take one byte per texel, so the fallback changes nothing in the staging
    // layout.
    if (supported == VK_SUCCESS)
        return VK_FORMAT_R8_SRGB;
    // The picture is then a little darker than intended: one line per image.
    std::fprintf(stderr, "R8_SRGB cannot be sampled with %s tiling on this device, R8_UNORM instead\n",
                 tiling == VK_IMAGE_TILING_LINEAR ? "linear" : "optimal");
    return VK_FORMAT_R8_UNORM;
}

// Counts the halvings of the longer side down to 1, plus the base level: 1920 x 1080 takes ten
// halvings and gives 11 levels. Zero or negative sizes count as 1 and give one level.
int32_t fullMipLevels(int32_t width, int32_t height)
{
    int32_t largest = std::max(std::max(width, height), 1);
    int32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        levels++;
    }
    return levels;
}

bool Texture::upload(DeviceContext& context, const std::vector<const void*>& blocks, const std::vector<size_t>& sizes)
{
    layers = int32_t(blocks.size());
    // Every block needs its size; without one nothing is created and the image handle stays as it
    // was.
    if (blocks.empty() || sizes.size() < blocks.size())
        return false;

    // The first block sets the size of all layers. The record's own width and height serve only as
    // the raw size and are not updated here.
    PixelBlock first(blocks[0], sizes[0], width, height, channels);
    int texWidth = first.width;
    int texHeight = first.height;
    // Works on copies, so an empty first block keeps its real size, fails copyLayer's size
    // comparison against 1 x 1 and becomes the black pixel.
    ensureExtent(texWidth, texHeight);
    const size_t layerBytes = size_t(texelBytes(channels)) * size_t(texWidth) * size_t(texHeight);
    // With another channel count mipLevels keeps the value it had, and the image, the transitions
    // and the view all use that value.
    if (channels == 4)
        mipLevels = fullMipLevels(texWidth, texHeight);

    Buffer staging;
    const VkDeviceSize stagingSize = VkDeviceSize(layers) * layerBytes;
    // Host-coherent memory needs no explicit flush between writing the pixels and the copy.
    staging.createBuffer(context, stagingSize, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    void* mappedStaging = nullptr;
    checkVk(vkMapMemory(context.device, staging.memory, 0, stagingSize, 0, &mappedStaging),
            fatal_sites::kMapTextureStaging);
    uint8_t* destination = static_cast<uint8_t*>(mappedStaging);
    copyLayer(destination, layerBytes, 0, first, texWidth, texHeight);
    for (size_t i = 1; i < blocks.size(); i++) {
        PixelBlock block(blocks[i], sizes[i], width, height, channels);
        copyLayer(destination + i * layerBytes, layerBytes, i, block, texWidth, texHeight);
    }
    vkUnmapMemory(context.device, staging.memory);

    format = textureFormat(context, channels, VK_IMAGE_TILING_OPTIMAL);
    // Transfer source usage is there for the mipmap blits, which read the image itself. Six layers
    // get the cube flag because createView makes a cube view of them by default.
    createImage(context, uint32_t(texWidth), uint32_t(texHeight), uint32_t(layers), uint32_t(mipLevels),
                VK_SAMPLE_COUNT_1_BIT, format, VK_IMAGE_TILING_OPTIMAL,
                VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, image, memory, nullptr,
                layers == 6 ? VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT : 0);
    // Covers every mip level, since generateMipmaps expects each one to start in the transfer
    // destination layout.
    transitionImageLayout(context, image, format, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          uint32_t(layers), uint32_t(mipLevels));
    copyBufferToImage(context, staging.buffer, image, uint32_t(texWidth), uint32_t(texHeight), uint32_t(layers),
                      texelBytes(channels));
    releaseStaging(context, staging);

    // generateMipmaps moves each level to the shader-read-only layout itself, so only the other
    // branch needs a transition.
    if (channels == 4)
        generateMipmaps(context, image, VK_FORMAT_R8G8B8A8_SRGB, texWidth, texHeight, uint32_t(mipLevels));
    else
        transitionImageLayout(context, image, format, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, uint32_t(layers), uint32_t(mipLevels));
    return false;
}

// Fills levels 1 and up of each layer by blitting every level from the one above it at half the
// size. On entry all levels must be in the transfer destination layout with level 0 filled. The
// layer count comes from this texture, so targetImage needs at least that many layers.
bool Texture::generateMipmaps(DeviceContext& context, VkImage targetImage, VkFormat format, int32_t texWidth,
                              int32_t texHeight, uint32_t levels)
{
    VkFormatProperties properties;
    vkGetPhysicalDeviceFormatProperties(context.physicalDevice, format, &properties);
    // Vulkan allows a blit with a linear filter only from a format that has this feature.
    if (!(properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT))
        fatalError(fatal_sites::kNoLinearBlit);

    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    for (uint32_t layer = 0; layer < uint32_t(layers); layer++) {
        int32_t w = texWidth;
        int32_t h = texHeight;
        for (uint32_t level = 1; level < levels; level++) {
            // Waits until the copy or the previous blit has finished writing this level before the
            // next blit reads it.
            imageBarrier(commandBuffer, targetImage, levelRange(level - 1, layer), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT);

            VkImageBlit blit{};
            // The first corner of both boxes stays at zero from the initialiser. A 5 x 3 image
            // goes to 2 x 1 and then 1 x 1; the max keeps the shorter side at 1, as an empty box
            // would write nothing.
            blit.srcOffsets[1] = {w, h, 1};
            blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level - 1, layer, 1};
            blit.dstOffsets[1] = {std::max(w / 2, 1), std::max(h / 2, 1), 1};
            blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1};
            vkCmdBlitImage(commandBuffer, targetImage, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, targetImage,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);

            // No later blit reads this level, so it can go to the shaders now.
            imageBarrier(commandBuffer, targetImage, levelRange(level - 1, layer), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
            if (w > 1)
                w /= 2;
            if (h > 1)
                h /= 2;
        }
        // The last level is never a blit source, so it is still a transfer destination here. With
        // a single level the loop above does not run, and this barrier alone makes level 0
        // readable.
        imageBarrier(commandBuffer, targetImage, levelRange(levels - 1, layer), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    }
    endSingleTimeCommands(context, commandBuffer);
    return true;
}

VkImageView Texture::createView(DeviceContext& context)
{
    if (image == VK_NULL_HANDLE)
        fatalError(fatal_sites::kViewOfNoImage);
    // VK_IMAGE_VIEW_TYPE_MAX_ENUM marks a type nobody chose. A six-layer texture meant as a plain
    // array has to set its type before this call, or it becomes a cube. The choice is kept for
    // later calls.
    if (viewType == VK_IMAGE_VIEW_TYPE_MAX_ENUM)
        viewType = layers == 1   ? VK_IMAGE_VIEW_TYPE_2D
                   : layers == 6 ? VK_IMAGE_VIEW_TYPE_CUBE
                                 : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    if (format == VK_FORMAT_UNDEFINED)
        format = textureFormat(context, channels, VK_IMAGE_TILING_OPTIMAL);
    view = createImageView(context, image, format, VkImageViewType(viewType), VK_IMAGE_ASPECT_COLOR_BIT, 0,
                           uint32_t(layers), uint32_t(mipLevels));
    return view;
}

// The view goes before its image and the image before the memory bound to it, and the GPU must be
// done with all three. Vulkan ignores null handles on destruction, so a second call does nothing.
void Texture::destroy(DeviceContext& context)
{
    vkDestroyImageView(context.device, view, nullptr);
    vkDestroyImage(context.device, image, nullptr);
    vkFreeMemory(context.device, memory, nullptr);
    view = VK_NULL_HANDLE;
    image = VK_NULL_HANDLE;
    memory = VK_NULL_HANDLE;
}

bool MappedTexture::createMappedImage(DeviceContext& context, const std::vector<const void*>& blocks,
                                      const std::vector<size_t>& sizes)
{
    layers = int32_t(blocks.size());
    const bool hasPixels = !blocks.empty() && !sizes.empty() && blocks[0] && sizes[0] > 0;
    if (hasPixels) {
        int components = 0;
        int infoWidth = 0;
        int infoHeight = 0;
        // Reads only the size from the block's header. A size found there replaces the one in the
        // record; the square guess is used only when there is neither.
        if (stbi_info_from_memory(static_cast<const stbi_uc*>(blocks[0]), int(std::min<size_t>(sizes[0], INT_MAX)),
                                  &infoWidth, &infoHeight, &components)) {
            width = infoWidth;
            height = infoHeight;
        } else if (width == 0 || height == 0) {
            PixelBlock raw(blocks[0], sizes[0], 0, 0, channels);
            width = raw.width;
            height = raw.height;
        }
    }
    // The CPU writes frames of exactly this size, so the record holds the
    // image's real size.
    ensureExtent(width, height);
    // Later copies write level 0 only, so smaller levels would go on showing an old frame.
    mipLevels = 1;
    format = textureFormat(context, channels, VK_IMAGE_TILING_OPTIMAL);
    createImage(context, uint32_t(width), uint32_t(height), uint32_t(layers), 1, VK_SAMPLE_COUNT_1_BIT, format,
                VK_IMAGE_TILING_OPTIMAL, VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, image, memory, nullptr,
                layers == 6 ? VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT : 0);
    // Has to follow the settling of width, height and layers, which stagingBytes reads. Each frame
    // in flight has its own buffer, so writing one frame's pixels does not disturb a copy still
    // reading another's.
    const uint64_t bytes = stagingBytes(*this);
    for (MappedBuffer& buffer : staging)
        buffer.createMapped(context, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);

    // The first contents go through the first staging buffer, with the
    // start-up uploads; the first frame in flight writes it again only after
    // its fence, which comes after them.
    uint8_t* first = static_cast<uint8_t*>(staging[0].mapped);
    const size_t layerBytes = size_t(bytes) / size_t(layers);
    if (hasPixels) {
        for (size_t i = 0; i < size_t(layers); i++) {
            // A block without a matching size is passed as null and its layer becomes black;
            // upload refuses such input instead.
            PixelBlock block(i < sizes.size() ? blocks[i] : nullptr, i < sizes.size() ? sizes[i] : 0, width, height,
                             channels);
            copyLayer(first + i * layerBytes, layerBytes, i, block, width, height);
        }
    } else {
        std::memset(first, 0, size_t(bytes));
    }
    transitionImageLayout(context, image, format, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          uint32_t(layers), 1);
    copyBufferToImage(context, staging[0].buffer, image, uint32_t(width), uint32_t(height), uint32_t(layers),
                      texelBytes(channels));
    // recordMappedFrameCopy names this layout as the old one in its first barrier, so the image
    // has to be left in it.
    transitionImageLayout(context, image, format, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, uint32_t(layers), 1);
    return true;
}

// Clearing queued and stagedIn keeps a later call from recording a copy out of a destroyed buffer.
// The queued pixels belong to the caller and are not freed.
void MappedTexture::destroy(DeviceContext& context)
{
    Texture::destroy(context);
    for (MappedBuffer& buffer : staging)
        buffer.destroy(context);
    queued = nullptr;
    stagedIn = kNotStaged;
}

// The product is taken in 64 bits. One 1920 x 1080 layer with four channels needs 8,294,400 bytes.
uint64_t stagingBytes(const Texture& texture)
{
    return uint64_t(texelBytes(texture.channels)) * uint64_t(texture.width) * uint64_t(texture.height) *
           uint64_t(texture.layers);
}

// Only the pointer is kept, so the pixels must stay valid and unchanged until they are staged. A
// frame queued earlier and not yet copied is dropped, and resetting stagedIn keeps its old bytes
// from being taken for the new ones.
void queueMappedFrame(MappedTexture& texture, const uint8_t* pixels)
{
    texture.queued = pixels;
    texture.stagedIn = kNotStaged;
}

bool stageMappedFrame(MappedTexture& texture, uint32_t frame)
{
    if (!texture.queued || frame >= texture.staging.size())
        return false;
    MappedBuffer& buffer = texture.staging[frame];
    // An unmapped buffer, or one too small for the texture's present size, is refused before
    // anything is written.
    if (!buffer.mapped || buffer.size < stagingBytes(texture))
        return false;
    // A frame is frameBytes long: channels bytes per pixel, as it was decoded.
    const size_t sourceRowBytes = size_t(texture.channels) * size_t(texture.width);
    const size_t sourceLayerBytes = sourceRowBytes * size_t(texture.height);
    const size_t layerBytes = size_t(stagingBytes(texture)) / size_t(std::max(texture.layers, 1));
    uint8_t* destination = static_cast<uint8_t*>(buffer.mapped);
    for (int32_t layer = 0; layer < texture.layers; layer++)
        writeLayerRows(destination + size_t(layer) * layerBytes, texture,
                       texture.queued + size_t(layer) * sourceLayerBytes, sourceRowBytes);
    // The frame stays queued until it is taken. Staging it again for another frame moves this
    // mark, and only the latest buffer can then be copied from.
    texture.stagedIn = frame;
    return true;
}

// Succeeds at most once per queued picture, and only for the frame whose buffer received it, so
// one picture is not copied twice.
bool takeStagedFrame(MappedTexture& texture, uint32_t frame)
{
    if (!texture.queued || texture.stagedIn != frame)
        return false;
    texture.queued = nullptr;
    texture.stagedIn = kNotStaged;
    return true;
}

// Has to be recorded outside a render pass, where Vulkan allows buffer-to-image copies, and before
// the passes that sample the image.
bool recordMappedFrameCopy(MappedTexture& texture, VkCommandBuffer commandBuffer, uint32_t frame)
{
    // The image is tested first, so without one the queued frame is not used up.
    if (texture.image == VK_NULL_HANDLE || !takeStagedFrame(texture, frame))
        return false;
    // The earlier frames' fragment shaders are done with the image before
    // the copy overwrites it (submission order makes theirs part of the
    // first scope), and the copy is done before this frame's passes sample.
    imageBarrier(commandBuffer, texture.image, allLayers(texture), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0,
                 VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    recordBufferToImageCopy(commandBuffer, texture.staging[frame].buffer, texture.image, uint32_t(texture.width),
                            uint32_t(texture.height), uint32_t(texture.layers), texelBytes(texture.channels));
    // Makes the copied pixels visible to the fragment shaders and restores the layout the next
    // call starts from.
    imageBarrier(commandBuffer, texture.image, allLayers(texture), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT,
                 VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    return true;
}

} // namespace tavro
