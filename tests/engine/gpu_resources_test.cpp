// Buffers, textures and the registry on a real device, with the validation
// layer watching every call (the fixture fails on any message).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "tavroengine/texturizer.h"
#include "tavroengine/vkutil.h"
#include "tests/support/headless_vulkan.h"
#include "tests/support/temp_folder.h"

using namespace tavro;

namespace {

// Exercises uploads, memory type search, layout changes and the texture registry against the
// device in the fixture's context, which is passed to the calls under test. Single buffers and
// textures come first, then Texturizer, which keeps textures, samplers and their descriptor infos
// in lists addressed by index. Two kinds of failure are told apart: fatal ones end the process and
// run as death tests, while recoverable ones print to stderr, which is captured and compared.
// Tests that make GPU objects release them with destroy(context) before they return.
class GpuResources : public lorvane::test::GpuTest {};

TEST_F(GpuResources, StagedUploadLandsInADeviceLocalBuffer)
{
    std::vector<uint32_t> values(1000);
    // The multiplier is odd, so the low 32 bits differ for each index: 0 gives 0 and 1 gives
    // 2654435761. A shifted, repeated or cut-off copy therefore cannot compare equal.
    for (size_t i = 0; i < values.size(); i++)
        values[i] = uint32_t(i * 2654435761u);
    const VkDeviceSize bytes = values.size() * sizeof(uint32_t);
    // The transfer source usage is for the check, not the upload: readBack has to copy out of
    // memory that the CPU may not be able to map.
    Buffer buffer = uploadStaged(context, values.data(), bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    EXPECT_EQ(buffer.size, bytes);
    const std::vector<uint8_t> back = readBack(buffer.buffer, bytes);
    EXPECT_EQ(std::memcmp(back.data(), values.data(), bytes), 0);
    buffer.destroy(context);
}

TEST_F(GpuResources, MemoryTypeSearch)
{
    VkPhysicalDeviceMemoryProperties properties;
    vkGetPhysicalDeviceMemoryProperties(context.physicalDevice, &properties);
    // Properties 0 take the first type the filter allows.
    const uint32_t last = properties.memoryTypeCount - 1;
    // Bit i of the filter allows memory type i. With every bit set and no property asked for, type
    // 0 already matches; with only the last bit set, the search has to pass over all the types
    // before it.
    EXPECT_EQ(findMemoryType(context, ~0u, 0), 0u);
    EXPECT_EQ(findMemoryType(context, 1u << last, 0), last);
    const uint32_t local = findMemoryType(context, ~0u, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    EXPECT_TRUE(properties.memoryTypes[local].propertyFlags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
}

TEST_F(GpuResources, NoMatchingMemoryTypeIsFatal)
{
    // The threadsafe style starts the test binary again and runs this test from its beginning in
    // the child, instead of only forking a process that may already have driver threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A filter of 0 allows no memory type, so the search fails on any device, whatever properties
    // are asked for. The expected text includes the trailing vkutil:21, so a change to that suffix
    // breaks this test too.
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY"); // the message box must fail at once, not wait for OK
            findMemoryType(context, 0, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT);
        },
        "tavro::findMemoryType failed to find suitable memory type!\n\ntavroengine/vkutil:21");
}

TEST_F(GpuResources, UnsupportedLayoutTransitionIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Texture texture;
    const std::vector<uint8_t> pixels(16, 255);
    // The texture needs a real image before the death statement. The child process runs this
    // upload again for itself, as it starts the test from the top.
    texture.upload(context, {pixels.data()}, {pixels.size()});
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            transitionImageLayout(context, texture.image, VK_FORMAT_R8G8B8A8_SRGB, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                  VK_IMAGE_LAYOUT_GENERAL, 1, 1);
        },
        "tavro::transitionImageLayout unsupported layout transition!\n\ntavroengine/vkutil:135");
    // The fatal call ran only in the child, so the parent still owns its texture here and has to
    // release it.
    texture.destroy(context);
}

TEST_F(GpuResources, TextureShapesAndMipLevels)
{
    struct Case {
        const char* what;
        size_t blocks;
        size_t blockBytes;
        int32_t width, height;
        uint16_t channels;
        int32_t mipArgument;
        int32_t mipLevels;
        VkImageViewType viewType;
    };
    // An argument of 1 still yields the full chain: 16 x 16 gives 16, 8, 4, 2, 1, so 5 levels, and
    // 8 x 4 gives 4 from its longer side. Asking for 5 levels on 1 x 1 is cut to 1. The raw case
    // has 4096 one-byte pixels, hence 64 x 64, and keeps the 3 levels asked for although 7 would
    // fit.
    const Case cases[] = {
        {"1 x 1 four channels: one level, no blit", 1, 4, 1, 1, 4, 5, 1, VK_IMAGE_VIEW_TYPE_2D},
        {"cube of 16 x 16", 6, 16 * 16 * 4, 16, 16, 4, 1, 5, VK_IMAGE_VIEW_TYPE_CUBE},
        {"two layers make an array", 2, 8 * 4 * 4, 8, 4, 4, 1, 4, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
        {"raw single channel, square from its size", 1, 4096, 0, 0, 1, 3, 3, VK_IMAGE_VIEW_TYPE_2D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels(c.blockBytes, 90);
        Texture texture;
        texture.width = c.width;
        texture.height = c.height;
        texture.channels = c.channels;
        // mipLevels goes in as a request and comes out as the number of levels made, so it must be
        // set before upload and compared after it.
        texture.mipLevels = c.mipArgument;
        // The number of blocks is the number of layers, and it decides the view type: one makes a
        // plain 2D view, two an array, six a cube. All blocks share one pixel buffer, as only the
        // shape matters here.
        texture.upload(context, std::vector<const void*>(c.blocks, pixels.data()),
                       std::vector<size_t>(c.blocks, pixels.size()));
        texture.createView(context);
        EXPECT_EQ(texture.mipLevels, c.mipLevels);
        EXPECT_EQ(texture.layers, int32_t(c.blocks));
        EXPECT_EQ(texture.viewType, c.viewType);
        EXPECT_NE(texture.view, VK_NULL_HANDLE);
        texture.destroy(context);
    }
}

// Write callback for stb_image_write. It appends, so the result is whole even if the encoder
// delivers its output in several pieces.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST_F(GpuResources, DecodedSizeWinsButTheRecordKeepsTheCallersSize)
{
    std::vector<uint8_t> rgba(32 * 8 * 4, 128);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(appendBytes, &png, 32, 8, 4, rgba.data(), 32 * 4);
    Texture texture;
    texture.width = 5;
    texture.height = 7;
    texture.upload(context, {png.data()}, {png.size()});
    // The level count tells which size was used: 32 x 8 gives 32, 16, 8, 4, 2, 1, so 6 levels,
    // while the 5 x 7 set by the caller would give 3.
    EXPECT_EQ(texture.mipLevels, 6); // from 32 x 8
    EXPECT_EQ(texture.width, 5);
    EXPECT_EQ(texture.height, 7);
    texture.destroy(context);
}

TEST_F(GpuResources, LayersOfDifferentSizesAreRejected)
{
    const std::vector<uint8_t> big(8 * 8 * 4, 1);
    const std::vector<uint8_t> small(4 * 4 * 4, 2);
    Texture texture;
    testing::internal::CaptureStderr();
    // Both blocks are raw pixels, so their sizes follow from their byte counts: 256 / 4 is 64
    // pixels, or 8 x 8, and 64 / 4 is 16, or 4 x 4. The first layer sets the size, and the message
    // counts layers from 0. The upload warns and goes on, so there is still a texture to destroy.
    texture.upload(context, {big.data(), small.data()}, {big.size(), small.size()});
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Texture layer 1: 4 x 4 pixels in 64 bytes do not fill a 8 x 8 layer, the rest is black"),
              std::string::npos)
        << printed;
    texture.destroy(context);
}

TEST_F(GpuResources, RegistryOnTheDevice)
{
    Texturizer registry;
    registry.init(context);
    ASSERT_EQ(registry.samplers.size(), 4u);
    ASSERT_EQ(registry.samplerInfos.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_NE(registry.samplers[i], VK_NULL_HANDLE);
        // samplerInfos runs parallel to samplers: entry i must hold the handle of sampler i. The
        // cube infos and cube textures are paired by index in the same way below.
        EXPECT_EQ(registry.samplerInfos[i].sampler, registry.samplers[i]);
    }
    ASSERT_EQ(registry.textures2D.size(), 1u);
    // init itself registers one 2D and one cube texture. Seven levels is the full chain of an
    // image whose longer side is 64 to 127 pixels.
    EXPECT_EQ(registry.textures2D[0].mipLevels, 7);
    ASSERT_EQ(registry.texturesCube.size(), 1u);
    EXPECT_EQ(registry.imageInfosCube[0].imageView, registry.texturesCube[0].view);
    registry.destroy(context);
    EXPECT_TRUE(registry.samplers.empty());
    EXPECT_TRUE(registry.imageInfos2D.empty());
}

// Host-fed textures: a device-local image of one level in the layout the
// shaders read, and a mapped staging buffer per frame in flight, the first
// holding the first contents. Every shape is made, and a queued frame is
// staged and copied by a frame's command buffer, with the validation layer
// (synchronization included) silent; one channel becomes R8_UNORM with a note
// where R8_SRGB cannot be sampled.
TEST_F(GpuResources, HostFedTexturesTakeTheirFramesThroughAStagingBufferPerFrameInFlight)
{
    VkImageFormatProperties properties{};
    // Support for sampling R8_SRGB differs between devices, so the test asks this one and derives
    // the expected format and the expected message from the answer.
    const bool srgbR8 =
        vkGetPhysicalDeviceImageFormatProperties(context.physicalDevice, VK_FORMAT_R8_SRGB, VK_IMAGE_TYPE_2D,
                                                 VK_IMAGE_TILING_OPTIMAL,
                                                 VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                                     VK_IMAGE_USAGE_SAMPLED_BIT,
                                                 0, &properties) == VK_SUCCESS;
    struct Case {
        const char* what;
        uint16_t channels;
        int32_t layers;
        int32_t mipLevels;
        bool pixels;
    };
    const Case cases[] = {
        {"one level of one layer, no pixels", 4, 1, 1, false},
        {"several levels asked for", 4, 1, 4, true},
        {"an array", 4, 2, 1, true},
        {"a cube", 4, 6, 1, true},
        {"one channel", 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texturizer registry;
        const std::vector<uint8_t> frame(size_t(8 * 8 * c.channels), 9);
        // The capture covers only the creation, so that the fallback note is the one thing that
        // may be printed. It has to be ended before the next pass of the loop starts another.
        testing::internal::CaptureStderr();
        const uint32_t index =
            registry.createTextureLayers(context,
                                         std::vector<const void*>(size_t(c.layers), c.pixels ? frame.data() : nullptr),
                                         std::vector<size_t>(size_t(c.layers), c.pixels ? frame.size() : 0), 8, 8,
                                         c.channels, c.mipLevels, true);
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_NE(index, NoTexture);
        ASSERT_EQ(registry.mappedTextures.size(), 1u);
        MappedTexture& made = registry.mappedTextures[0];
        EXPECT_EQ(made.mipLevels, 1);
        const bool fellBack = c.channels == 1 && !srgbR8;
        EXPECT_EQ(made.format, c.channels == 4 ? VK_FORMAT_R8G8B8A8_SRGB
                               : fellBack      ? VK_FORMAT_R8_UNORM
                                               : VK_FORMAT_R8_SRGB);
        EXPECT_EQ(printed.empty(), !fellBack) << printed;
        // Six layers are filed as a cube, and the returned index counts within that list; the
        // two-layer array stays in the 2D list.
        auto& infos = c.layers == 6 ? registry.imageInfosCube : registry.imageInfos2D;
        EXPECT_EQ(infos[index].imageLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        for (const MappedBuffer& staging : made.staging) {
            EXPECT_NE(staging.mapped, nullptr);
            EXPECT_EQ(staging.size, stagingBytes(made));
        }
        const auto* first = static_cast<const uint8_t*>(made.staging[0].mapped);
        // A texture made with null pixels must start with zeroed staging memory, not with whatever
        // the allocation held.
        EXPECT_EQ(std::vector<uint8_t>(first, first + stagingBytes(made)),
                  std::vector<uint8_t>(size_t(stagingBytes(made)), c.pixels ? 9 : 0));

        // A frame for frame in flight 1, copied by its command buffer.
        const std::vector<uint8_t> next(size_t(frameBytes(made)), 200);
        // The queue keeps the pointer and not a copy of the pixels, so the frame must stay alive
        // until it has been staged.
        queueMappedFrame(made, next.data());
        ASSERT_TRUE(stageMappedFrame(made, 1));
        const auto* second = static_cast<const uint8_t*>(made.staging[1].mapped);
        EXPECT_EQ(std::vector<uint8_t>(second, second + stagingBytes(made)),
                  std::vector<uint8_t>(size_t(stagingBytes(made)), 200));
        VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
        // Frame in flight 0 has nothing to copy: the queued frame was staged for 1 only, and the
        // first contents in staging buffer 0 do not count as a waiting frame.
        EXPECT_FALSE(recordMappedFrameCopy(made, commandBuffer, 0));
        EXPECT_TRUE(recordMappedFrameCopy(made, commandBuffer, 1));
        EXPECT_FALSE(recordMappedFrameCopy(made, commandBuffer, 1)); // copied once
        // The recorded copy refers to the staging buffer and the image, so the commands are
        // finished before the registry destroys both.
        endSingleTimeCommands(context, commandBuffer);
        registry.destroy(context);
    }
}

TEST_F(GpuResources, SkyboxIsAlwaysASixLayerCube)
{
    std::vector<uint8_t> face(16 * 16 * 4, 77);
    const lorvane::test::TempFolder temp("sky");
    const std::string folder = temp.path.string() + "/";
    std::vector<SkyboxFace> faces(6);
    const char* names[] = {"front", "back", "top", "bottom", "left", "right"};
    for (size_t i = 0; i < 6; i++) {
        faces[i].path = folder + "lorvane-sky-" + names[i] + ".png";
        // The bottom face has another size; the back face is missing.
        const int side = i == 3 ? 8 : 16;
        // The smaller face uses the same pixel buffer: 8 x 8 reads only its first 256 bytes, with
        // a row stride of 32.
        if (i != 1)
            stbi_write_png(faces[i].path.c_str(), side, side, 4, face.data(), side * 4);
    }
    std::remove(faces[1].path.c_str());
    // init is not called, so no built-in cube takes a place and the sky gets index 0.
    Texturizer registry;
    bool enabled = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(registry.loadSkybox(context, faces, enabled), 0u);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(faces[1].path + ": sky face replaced by a 16 x 16 placeholder"), std::string::npos);
    EXPECT_NE(printed.find(faces[3].path + ": sky face replaced by a 16 x 16 placeholder"), std::string::npos);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(registry.texturesCube.size(), 1u);
    EXPECT_EQ(registry.texturesCube[0].layers, 6);
    EXPECT_EQ(registry.texturesCube[0].viewType, VK_IMAGE_VIEW_TYPE_CUBE);
    // loadSkybox writes the size it found back into the caller's face records.
    EXPECT_EQ(faces[0].width, 16u);

    // An empty path is treated differently from a file that cannot be used: instead of a
    // placeholder for one face, the whole sky is refused and the caller's enabled flag is cleared.
    faces[2].path.clear();
    EXPECT_EQ(registry.loadSkybox(context, faces, enabled), NoCubeTexture);
    EXPECT_FALSE(enabled);
    registry.destroy(context);
}

TEST_F(GpuResources, NonSquareSkyFaceBecomesThePlaceholder)
{
    // A wide front face must not become the reference: the cube is made from
    // the square faces, and the front is grey.
    const lorvane::test::TempFolder temp("sky");
    const std::string folder = temp.path.string() + "/";
    std::vector<SkyboxFace> faces(6);
    const char* names[] = {"front", "back", "top", "bottom", "left", "right"};
    for (size_t i = 0; i < 6; i++) {
        faces[i].path = folder + "lorvane-square-" + names[i] + ".png";
        // Only the front face is 16 x 8. Its width equals that of the others, so the height alone
        // gives it away.
        const int width = 16, height = i == 0 ? 8 : 16;
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 90);
        stbi_write_png(faces[i].path.c_str(), width, height, 4, pixels.data(), width * 4);
    }
    Texturizer registry;
    bool enabled = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(registry.loadSkybox(context, faces, enabled), 0u);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The loader's own warning about the shape, then the replacement.
    EXPECT_EQ(printed, faces[0].path + ": width 16 is not equal to height 8\n" + faces[0].path +
                           ": sky face replaced by a 16 x 16 placeholder\n");
    ASSERT_EQ(registry.texturesCube.size(), 1u);
    EXPECT_EQ(registry.texturesCube[0].layers, 6);
    registry.destroy(context);
}

} // namespace
