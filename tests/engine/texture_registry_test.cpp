// The registry's bookkeeping and the image file loader, without a GPU.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "tavroengine/texture.h"
#include "tavroengine/texturizer.h"
#include "tests/support/temp_folder.h"

using namespace tavro;
using testing::HasSubstr;

namespace {

// The headless flag is set in the constructor, before a test can register anything, because
// context stays default-constructed. The 64 pixel bytes are exactly one 4 x 4 image of four
// channels.
struct HeadlessRegistry : testing::Test {
    HeadlessRegistry() { registry.headless = true; }
    DeviceContext context;
    Texturizer registry;
    const std::vector<uint8_t> pixels = std::vector<uint8_t>(64, 200);
    uint32_t add2D(bool mapped = false)
    {
        return registry.createTexture(context, pixels.data(), pixels.size(), 4, 4, 4, 1, mapped);
    }
    // Six layers make the request a cube; all six point at the same 64 bytes.
    uint32_t addCube()
    {
        return registry.createTextureLayers(context, std::vector<const void*>(6, pixels.data()),
                                            std::vector<size_t>(6, pixels.size()), 4, 4, 4, 1, false);
    }
};

TEST_F(HeadlessRegistry, TwoIndexSpacesInRegistrationOrder)
{
    // Each index space counts from 0 on its own: the cube between the two 2D textures takes cube
    // index 0 and leaves 2D index 1 free.
    EXPECT_EQ(add2D(), 0u);
    EXPECT_EQ(addCube(), 0u);
    EXPECT_EQ(add2D(), 1u);
    // Mapped textures share the 2D index space; the video frame has no pixels yet.
    EXPECT_EQ(registry.createTexture(context, nullptr, 0, 512, 384, 4, 1, true), 2u);
    EXPECT_EQ(addCube(), 1u);
    // Three 2D image infos but two entries in textures2D: the mapped texture holds 2D index 2 yet
    // sits in mappedTextures. An index handed out counts along imageInfos2D, not textures2D.
    EXPECT_EQ(registry.imageInfos2D.size(), 3u);
    EXPECT_EQ(registry.imageInfosCube.size(), 2u);
    EXPECT_EQ(registry.textures2D.size(), 2u);
    EXPECT_EQ(registry.mappedTextures.size(), 1u);
    EXPECT_EQ(registry.texturesCube.size(), 2u);
    // Every image, the host-fed one too, is sampled in the read-only layout.
    for (const VkDescriptorImageInfo& info : registry.imageInfos2D)
        EXPECT_EQ(info.imageLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    // A 2-layer texture is an array, not a cube: 2D index space.
    EXPECT_EQ(registry.createTextureLayers(context, {pixels.data(), pixels.data()}, {64, 64}, 4, 4, 4, 1, false), 3u);
}

TEST_F(HeadlessRegistry, StagedRequestWithoutPixelsIsNoTexture)
{
    EXPECT_EQ(NoTexture, 20u);
    // A null pointer is refused here, whatever size is claimed, because the texture is not mapped;
    // a mapped one may start without pixels. The refusal must leave the lists empty, or later
    // indices would shift.
    EXPECT_EQ(registry.createTexture(context, nullptr, 100, 4, 4, 4, 1, false), NoTexture);
    EXPECT_EQ(registry.createTextureLayers(context, {}, {}, 4, 4, 4, 1, false), NoTexture);
    EXPECT_TRUE(registry.imageInfos2D.empty());
    EXPECT_TRUE(registry.textures2D.empty());
    EXPECT_TRUE(registry.requests.empty());
}

TEST_F(HeadlessRegistry, RequestsThatCannotMakeAnImageAreRefused)
{
    testing::internal::CaptureStderr();
    // No layer at all, even for a mapped texture, and blocks without sizes.
    EXPECT_EQ(registry.createTextureLayers(context, {}, {}, 4, 4, 4, 1, true), NoTexture);
    EXPECT_EQ(registry.createTextureLayers(context, {pixels.data(), pixels.data()}, {64}, 4, 4, 4, 1, false),
              NoTexture);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Texture request with 0 blocks and 0 sizes refused\n"
                                                      "Texture request with 2 blocks and 1 sizes refused\n");
    EXPECT_TRUE(registry.requests.empty());
    EXPECT_EQ(add2D(), 0u); // nothing was handed out
}

TEST_F(HeadlessRegistry, InitLeavesNoIndexSpaceEmpty)
{
    // With nothing registered, init adds one placeholder to each index space: first a 2D texture
    // 64 wide, then a cube of six layers. The size checks are ASSERTs because later lines index
    // into requests.
    registry.init(context);
    EXPECT_EQ(registry.samplerInfos.size(), 4u);
    ASSERT_EQ(registry.imageInfos2D.size(), 1u);
    ASSERT_EQ(registry.imageInfosCube.size(), 1u);
    ASSERT_EQ(registry.requests.size(), 2u);
    EXPECT_EQ(registry.requests[0].width, 64);
    EXPECT_FALSE(registry.requests[0].cube);
    EXPECT_TRUE(registry.requests[1].cube);
    EXPECT_EQ(registry.requests[1].layers, 6);
}

TEST_F(HeadlessRegistry, InitAddsNoPlaceholderWhereTexturesExist)
{
    add2D();
    addCube();
    // Both index spaces already hold an entry, so each must still count 1 after init; a needless
    // placeholder would make it 2.
    registry.init(context);
    EXPECT_EQ(registry.imageInfos2D.size(), 1u);
    EXPECT_EQ(registry.imageInfosCube.size(), 1u);
}

TEST(MipLevels, FullChainFromTheLargerSide)
{
    struct Case {
        int32_t width, height, levels;
    };
    // The level count is the whole part of log2 of the larger side, plus one: 300 x 200 gives 8 +
    // 1 = 9, and 1 x 3 gives 1 + 1 = 2.
    for (const Case& c : {Case{4096, 4096, 13}, Case{1024, 512, 11}, Case{300, 200, 9}, Case{1, 1, 1}, Case{64, 64, 7},
                          Case{1, 3, 2}}) {
        EXPECT_EQ(fullMipLevels(c.width, c.height), c.levels) << c.width << " x " << c.height;
    }
}

// A queued frame goes into the staging buffer of the frame in flight that
// stages it, layer after layer in tightly packed rows; a frame of three bytes
// a pixel fills each four-byte row as far as it reaches, and is never read
// past its own size. Nothing is written without a queued frame or into a
// buffer too small for the image.
TEST(MappedFrames, AQueuedFrameIsStagedLayerByLayerAndReadOnlyToItsOwnSize)
{
    MappedTexture texture;
    texture.width = 2;
    texture.height = 1;
    texture.channels = 3;
    texture.layers = 2;
    // A frame is 2 x 1 pixels x 3 channels x 2 layers = 12 bytes; staging takes four bytes a pixel
    // and so needs 16. The 0xEE fill below shows which bytes get written.
    ASSERT_EQ(frameBytes(texture), 12u);
    ASSERT_EQ(stagingBytes(texture), 16u);
    std::vector<uint8_t> first(16, 0xEE), second(16, 0xEE), small(15, 0xEE);
    texture.staging[0].mapped = first.data();
    texture.staging[0].size = first.size();
    texture.staging[1].mapped = second.data();
    texture.staging[1].size = second.size();

    EXPECT_FALSE(stageMappedFrame(texture, 0)); // nothing queued
    EXPECT_EQ(first, std::vector<uint8_t>(16, 0xEE));

    const std::vector<uint8_t> frame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    queueMappedFrame(texture, frame.data());
    EXPECT_TRUE(stageMappedFrame(texture, 1));
    // Each layer's row is eight bytes but gets six from the frame; the other two are zeroed, and
    // layer 1 starts at byte 8. Pixels are not widened one by one: the second pixel's first byte,
    // 4, directly follows 3.
    EXPECT_EQ(second, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    EXPECT_EQ(first, std::vector<uint8_t>(16, 0xEE));
    EXPECT_EQ(texture.stagedIn, 1u);
    // Asking for the wrong frame in flight must leave the frame staged, or the next call would
    // find nothing. The successful take also clears the queue.
    EXPECT_FALSE(takeStagedFrame(texture, 0)); // staged for the other frame in flight
    EXPECT_TRUE(takeStagedFrame(texture, 1));
    EXPECT_EQ(texture.queued, nullptr);

    queueMappedFrame(texture, frame.data());
    // Slot 0 now offers 15 bytes where 16 are needed: the copy is refused whole, not cut short,
    // and nothing counts as staged although a frame is queued.
    texture.staging[0].mapped = small.data();
    texture.staging[0].size = small.size();
    EXPECT_FALSE(stageMappedFrame(texture, 0));
    EXPECT_EQ(small, std::vector<uint8_t>(15, 0xEE));
    EXPECT_FALSE(takeStagedFrame(texture, 0));
}

class ImageFiles : public testing::Test {
protected:
    const lorvane::test::TempFolder folder{"images"};

    std::string writePng(const char* name, int width, int height, int components)
    {
        std::vector<uint8_t> pixels(size_t(width) * height * components);
        // Byte i holds i * 7 modulo 256, so a loaded value points back to its source byte.
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = uint8_t(i * 7);
        const std::string path = (folder.path / name).string();
        stbi_write_png(path.c_str(), width, height, components, pixels.data(), width * components);
        return path;
    }
};

TEST_F(ImageFiles, ThreeChannelsAreWidenedWithOpaqueAlpha)
{
    const std::string path = writePng("lorvane-rgb.png", 512, 512, 3);
    std::vector<uint8_t> out;
    int32_t width = 0, height = 0, channels = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadImageFile(path.c_str(), out, width, height, channels));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path + ": channel number is 3\n" + path + ": assuming alpha channel\n");
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(out.size(), 512u * 512u * 4u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], 21); // second pixel's red: source byte 3
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out.back(), 255);
}

TEST_F(ImageFiles, NotSquareStillLoads)
{
    const std::string path = writePng("lorvane-wide.png", 256, 128, 4);
    std::vector<uint8_t> out;
    int32_t width = 0, height = 0, channels = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadImageFile(path.c_str(), out, width, height, channels));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": width 256 is not equal to height 128\n");
    EXPECT_EQ(out.size(), 256u * 128u * 4u);
}

TEST_F(ImageFiles, ReusedShorterBufferIsFilledOnlyToItsLength)
{
    const std::string path = writePng("lorvane-big.png", 8, 8, 3);
    // A vector that is not empty keeps its length: 8 x 8 pixels of four bytes need 256, but only
    // 40 are filled, ten whole pixels. Byte 39 is the tenth pixel's alpha.
    std::vector<uint8_t> out(40, 1);
    int32_t width = 0, height = 0, channels = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadImageFile(path.c_str(), out, width, height, channels));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(path + ": image size 256 is larger than 40\n"));
    EXPECT_EQ(out.size(), 40u);
    EXPECT_EQ(out[39], 255);
}

TEST_F(ImageFiles, MissingFileFailsSilently)
{
    std::vector<uint8_t> out;
    int32_t width = 0, height = 0, channels = 0;
    testing::internal::CaptureStderr();
    // Unlike the loads above, this one prints nothing, so the false result is the caller's only
    // sign of failure.
    EXPECT_FALSE(loadImageFile("/nonexistent/face.png", out, width, height, channels));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
