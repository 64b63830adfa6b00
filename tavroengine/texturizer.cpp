/*
 * Registers textures and samplers and hands out the indices by which the rest of the program
 * refers to them. A request is logged, stored as a plain or a mapped texture and given an entry in
 * one of two descriptor lists, whose length before the entry is its index. A small decoder turns
 * image files into pixel blocks, which the sky loader makes uniform and registers as one six-layer
 * cube. In headless mode the lists and indices are kept but no device object is made. Samplers and
 * placeholders are set up by init, mapped frames are staged before their copies are recorded, and
 * destroy releases everything.
 */
#include "tavroengine/texturizer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <stb_image.h>

#include "platform/printf_format.h"
#include "tavroengine/fatal.h"
#include "tavroengine/resource_fatal_sites.h"

namespace tavro {

namespace {

constexpr int32_t kPlaceholderSide = 64;
constexpr size_t kPlaceholderBytes = size_t(kPlaceholderSide) * kPlaceholderSide * 4;

// A mid-grey opaque face: the placeholders' pixels carry no meaning.
std::vector<uint8_t> placeholderPixels(size_t bytes)
{
    return std::vector<uint8_t>(bytes, 128);
}

// Starting point for every sampler except the colour one. Comparison is on here, so a caller that
// wants plain lookups has to switch it off.
VkSamplerCreateInfo clampedSamplerInfo()
{
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.anisotropyEnable = VK_TRUE;
    // 1.0 is the lowest value Vulkan accepts while anisotropy is enabled and adds no extra probes.
    info.maxAnisotropy = 1.0f;
    info.compareEnable = VK_TRUE;
    // The reference value stands on the left of the comparison: a reference of 0.7 against a
    // stored depth of 0.5 gives 1, a reference of 0.3 gives 0.
    info.compareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
    info.mipLodBias = 0.0f;
    info.minLod = 0.0f;
    info.maxLod = 1.0f;
    info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

} // namespace

// One block means one layer, so the index always belongs to the 2D space. A null pointer is
// accepted only for a mapped texture.
uint32_t Texturizer::createTexture(DeviceContext& context, const void* data, size_t size, int32_t width, int32_t height,
                                   uint16_t channels, int32_t mipLevels, bool mapped)
{
    return createTextureLayers(context, {data}, {size}, width, height, channels, mipLevels, mapped);
}

uint32_t Texturizer::createTextureLayers(DeviceContext& context, const std::vector<const void*>& blocks,
                                         const std::vector<size_t>& sizes, int32_t width, int32_t height,
                                         uint16_t channels, int32_t mipLevels, bool mapped)
{
    // A plain texture needs pixels at once, so a missing first block is turned down without a
    // message. A mapped one may start with a null block, since its frames can be queued later.
    if (!mapped && (blocks.empty() || blocks[0] == nullptr))
        return NoTexture;
    // An image needs at least one layer, and every layer its size.
    if (blocks.empty() || sizes.size() != blocks.size()) {
        std::fprintf(stderr, "Texture request with %zu blocks and %zu sizes refused\n", blocks.size(), sizes.size());
        return NoTexture;
    }
    // The block count alone selects the index space: six blocks make a cube, any other number goes
    // to the 2D list.
    const bool cube = blocks.size() == 6;
    // The index counts descriptor entries, not texture records, because mapped and plain textures
    // share a space but are stored in separate lists. After plain, mapped, plain, the third
    // texture has index 2 yet sits at position 1 of textures2D. Code that needs the record can't
    // use the index to find it.
    const uint32_t index = uint32_t(cube ? imageInfosCube.size() : imageInfos2D.size());

    Texture record;
    record.mipLevels = mipLevels;
    record.channels = channels;
    record.layers = int32_t(blocks.size());
    record.width = width;
    record.height = height;
    record.viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;

    TextureRequest request;
    request.index = index;
    request.cube = cube;
    request.mapped = mapped;
    request.width = width;
    request.height = height;
    request.channels = channels;
    request.layers = record.layers;
    request.mipLevels = mipLevels;
    request.firstBlockBytes = sizes.empty() ? 0 : sizes[0];
    requests.push_back(request);

    // Stays null in headless mode. The entry is pushed all the same, so indices come out as they
    // would with a device.
    VkImageView view = VK_NULL_HANDLE;
    if (mapped) {
        MappedTexture mappedRecord;
        // Copies only the base part. The staging buffers, the queued frame and stagedIn keep their
        // defaults, so nothing counts as queued yet.
        static_cast<Texture&>(mappedRecord) = record;
        mappedTextures.push_back(mappedRecord);
        if (!headless) {
            MappedTexture& stored = mappedTextures.back();
            // Refused (with its line printed): no image, so no index either.
            if (!stored.createMappedImage(context, blocks, sizes)) {
                // The record was added before the image was tried, so it has to go again;
                // otherwise the per-frame loops would visit a texture that has no index.
                mappedTextures.pop_back();
                return NoTexture;
            }
            view = stored.createView(context);
        }
    } else {
        std::vector<Texture>& list = cube ? texturesCube : textures2D;
        list.push_back(record);
        if (!headless) {
            Texture& stored = list.back();
            stored.upload(context, blocks, sizes);
            view = stored.createView(context);
        }
    }

    (cube ? imageInfosCube : imageInfos2D).push_back({VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
    return index;
}

void Texturizer::createSampler(DeviceContext& context, VkSampler& out, bool compare, VkFilter filter)
{
    VkSamplerCreateInfo info = clampedSamplerInfo();
    if (!compare) {
        info.compareEnable = VK_FALSE;
        info.compareOp = VK_COMPARE_OP_ALWAYS;
    }
    // All three settings change together: with a linear mipmap mode left in place, a lookup could
    // still blend texels of two levels.
    if (filter != VK_FILTER_LINEAR) {
        info.magFilter = filter;
        info.minFilter = filter;
        info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    }
    checkVk(vkCreateSampler(context.device, &info, nullptr, &out), fatal_sites::kCreateSampler);
}

void Texturizer::createColorSampler(DeviceContext& context, VkSampler& out)
{
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(context.physicalDevice, &properties);
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    // A CPU driver filters anisotropically at a cost of minutes per frame (a
    // ground seen at a grazing angle takes up to 16 trilinear probes for
    // every texture the shader may pick); there it filters trilinearly.
    const bool cpuDevice = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
    info.anisotropyEnable = cpuDevice ? VK_FALSE : VK_TRUE;
    info.maxAnisotropy = cpuDevice ? 1.0f : properties.limits.maxSamplerAnisotropy;
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.mipLodBias = 0.0f;
    info.minLod = 0.0f;
    // Lookups stop at level 11, the last level of a chain for sides of 2048 to 4095. A 4096 pixel
    // image has 13 levels, and its 1 x 1 level 12 is never read.
    info.maxLod = 11.0f;
    info.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
    info.unnormalizedCoordinates = VK_FALSE;
    checkVk(vkCreateSampler(context.device, &info, nullptr, &out), fatal_sites::kCreateColorSampler);
}

void Texturizer::createSamplers(DeviceContext& context)
{
    // Gives every sampler index a null handle first, so the list has its full length in headless
    // mode too and the constants are valid positions below.
    samplers.assign(kSamplerCount, VK_NULL_HANDLE);
    if (headless)
        return;
    // The shadow maps are sampled with a depth comparison: a linear filter
    // then weighs the comparisons' results, which devices do whether or not
    // they filter the format's depths themselves.
    createSampler(context, samplers[kShadowMapSampler], true);
    // The shadow cubes' sampler reads 16-bit depths without a comparison and
    // the shader compares them itself: always the nearest texel, also where
    // the device could filter D16 (AMD can, Mesa's CPU driver cannot), so
    // that every device draws the same shadow edges. Filtered depths would
    // be averages of occluder distances, not a softer edge.
    createSampler(context, samplers[kShadowCubeSampler], false, VK_FILTER_NEAREST);
    createColorSampler(context, samplers[kColorSampler]);
    createSampler(context, samplers[kBrightSampler], false);
}

// Call it once before a matching destroy: a second call would overwrite the sampler handles and
// append their entries again. Textures may be registered earlier; a placeholder is added only to a
// space that is still empty, where it takes index 0.
void Texturizer::init(DeviceContext& context)
{
    createSamplers(context);
    // Keeps the order of samplers, so the sampler constants index this list as well.
    for (VkSampler sampler : samplers)
        samplerInfos.push_back({sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});

    const std::vector<uint8_t> pixels = placeholderPixels(kPlaceholderBytes);
    if (imageInfos2D.empty())
        createTexture(context, pixels.data(), pixels.size(), kPlaceholderSide, kPlaceholderSide, 4, 1, false);
    if (imageInfosCube.empty()) {
        // All six faces point at the same grey pixels, which must outlive the call.
        const std::vector<const void*> faces(6, pixels.data());
        const std::vector<size_t> sizes(6, pixels.size());
        createTextureLayers(context, faces, sizes, kPlaceholderSide, kPlaceholderSide, 4, 1, false);
    }
}

// Call it with a frame whose fence has been waited for, since the staging buffer written here may
// otherwise still be read by the device. Textures with nothing queued are left alone.
void Texturizer::stageMappedFrames(uint32_t frame)
{
    for (MappedTexture& texture : mappedTextures)
        stageMappedFrame(texture, frame);
}

// Takes the same frame number as the staging call before it: a picture staged for frame 1 is not
// copied by frame 0's command buffer.
void Texturizer::recordMappedFrameCopies(VkCommandBuffer commandBuffer, uint32_t frame)
{
    for (MappedTexture& texture : mappedTextures)
        recordMappedFrameCopy(texture, commandBuffer, frame);
}

// The device must have finished with all these objects. Every index handed out earlier becomes
// meaningless, because both spaces start again at 0.
void Texturizer::destroy(DeviceContext& context)
{
    if (!headless) {
        for (Texture& texture : textures2D)
            texture.destroy(context);
        for (Texture& texture : texturesCube)
            texture.destroy(context);
        for (MappedTexture& texture : mappedTextures)
            texture.destroy(context);
        for (VkSampler sampler : samplers)
            vkDestroySampler(context.device, sampler, nullptr);
    }
    textures2D.clear();
    texturesCube.clear();
    mappedTextures.clear();
    imageInfos2D.clear();
    imageInfosCube.clear();
    samplerInfos.clear();
    samplers.clear();
}

namespace {

// Prints "path: text" on standard error, or keeps it for the caller.
TAVRO_PRINTF_FORMAT(3, 4)
void imageWarning(std::vector<ImageWarning>* warnings, const char* path, const char* format, ...)
{
    // Longer messages are cut to 255 characters plus the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (warnings)
        warnings->push_back({path, text});
    else
        std::fprintf(stderr, "%s: %s\n", path, text);
}

} // namespace

// Only reports; loading goes on whatever it finds. A 640 x 480 RGB file yields all three messages.
void imageFileWarnings(const char* path, int32_t width, int32_t height, int32_t components,
                       std::vector<ImageWarning>* warnings)
{
    if (components != 4)
        imageWarning(warnings, path, "channel number is %i", components);
    if (width != height)
        imageWarning(warnings, path, "width %i is not equal to height %i", width, height);
    if (components == 3)
        imageWarning(warnings, path, "assuming alpha channel");
}

// The caller's buffer sets the limit: an empty one grows to the image's size, a larger one shrinks
// to it, and a smaller one keeps its size and gets only the part that fits. On failure the buffer
// is untouched.
bool loadImageFile(const char* path, std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& channels,
                   std::vector<ImageWarning>* warnings)
{
    int components = 0;
    // The final 0 keeps the file's own channel count, which the RGB widening below depends on.
    stbi_uc* pixels = stbi_load(path, &width, &height, &components, 0);
    if (!pixels)
        return false;

    imageFileWarnings(path, width, height, components, warnings);
    // RGB is widened to four channels because textureFormat offers no three-byte format. The size
    // below is that of the widened image: 2 x 2 RGB pixels are 12 bytes in and 16 out.
    channels = components == 3 ? 4 : components;

    const size_t size = size_t(width) * size_t(height) * size_t(channels);
    if (out.empty()) {
        out.resize(size);
    } else if (out.size() < size) {
        imageWarning(warnings, path, "image size %lu is larger than %lu", (unsigned long)size,
                     (unsigned long)out.size());
    } else {
        out.resize(size);
    }
    const size_t capacity = out.size();

    if (components == 3) {
        const size_t sourceBytes = size_t(width) * size_t(height) * 3;
        size_t d = 0;
        // Both bounds are tested for a whole pixel, so a short buffer ends on a pixel boundary:
        // with 10 bytes of room, two pixels are written and the last two bytes stay as they were.
        for (size_t s = 0; s + 3 <= sourceBytes && d + 4 <= capacity; s += 3, d += 4) {
            out[d] = pixels[s];
            out[d + 1] = pixels[s + 1];
            out[d + 2] = pixels[s + 2];
            out[d + 3] = 255;
        }
    } else {
        // The channel count is unchanged on this path, so size is also the number of decoded
        // bytes.
        std::memcpy(out.data(), pixels, std::min(capacity, size));
    }
    stbi_image_free(pixels);
    return true;
}

// Expects the faces as front, back, top, bottom, left, right. The flag is only ever cleared, for a
// wrong count or an empty path; files that fail to load leave it set and give grey faces instead.
uint32_t Texturizer::loadSkybox(DeviceContext& context, std::vector<SkyboxFace>& faces, bool& skyboxEnabled)
{
    if (faces.size() != 6)
        skyboxEnabled = false;
    for (const SkyboxFace& face : faces)
        if (face.path.empty())
            skyboxEnabled = false;
    if (!skyboxEnabled)
        return NoCubeTexture;

    // Cube layers +X, -X, +Y, -Y, +Z, -Z are right, left, top, bottom, front, back.
    const size_t loadOrder[6] = {5, 4, 2, 3, 0, 1};
    std::vector<uint8_t> pixels[6];
    bool loaded[6] = {};
    for (size_t i : loadOrder) {
        int32_t width = 0, height = 0, channels = 0;
        loaded[i] = loadImageFile(faces[i].path.c_str(), pixels[i], width, height, channels);
        // A failed face keeps the size its caller gave, which is why usable tests loaded before
        // comparing sizes.
        if (loaded[i]) {
            faces[i].width = uint32_t(width);
            faces[i].height = uint32_t(height);
            faces[i].channels = uint32_t(channels);
        }
    }

    // A cube image needs six square layers of one size: a face that failed,
    // is not square or differs from the reference face (front, or the first
    // usable one) becomes a grey face of the reference size.
    bool usable[6] = {};
    for (size_t i = 0; i < 6; i++)
        usable[i] = loaded[i] && faces[i].width == faces[i].height;
    size_t reference = 0;
    if (!usable[0])
        for (size_t i : loadOrder)
            if (usable[i]) {
                reference = i;
                break;
            }
    // With no usable face at all, reference is still 0 and unusable, so the whole sky becomes 64 x
    // 64 grey with four channels.
    uint32_t width = usable[reference] ? faces[reference].width : kPlaceholderSide;
    uint32_t height = usable[reference] ? faces[reference].height : kPlaceholderSide;
    uint32_t channels = usable[reference] ? faces[reference].channels : 4;
    for (size_t i : loadOrder) {
        // With a 1024 x 1024 RGBA front, a 512 x 512 left face is replaced by 1024 x 1024 x 4 =
        // 4194304 grey bytes. An RGB face of the right size fits, since loading made it four
        // channels.
        const bool fits =
            usable[i] && faces[i].width == width && faces[i].height == height && faces[i].channels == channels;
        if (!fits) {
            std::fprintf(stderr, "%s: sky face replaced by a %u x %u placeholder\n", faces[i].path.c_str(), width,
                         height);
            pixels[i] = placeholderPixels(size_t(width) * height * channels);
        }
    }

    std::vector<const void*> blocks;
    std::vector<size_t> sizes;
    // Pushing in load order makes faces[5], the right one, layer 0. The pointers are collected
    // only after the replacements, which give a face's vector new storage.
    for (size_t i : loadOrder) {
        blocks.push_back(pixels[i].data());
        sizes.push_back(pixels[i].size());
    }
    return createTextureLayers(context, blocks, sizes, int32_t(width), int32_t(height), uint16_t(channels), 10, false);
}

} // namespace tavro
