#pragma once
// The texture and sampler registry. Textures get small index numbers in two
// index spaces (six-layer cube textures, and all others). The pipelines pick
// single entries of the registry's image and sampler infos: the scene
// pipeline (the credits too) writes one descriptor set per material with that
// material's maps and sampler (instanced_pipeline.h), the sky pipeline one
// with its cube.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"
#include "tavroengine/texture.h"
#include "tavroengine/texture_slots.h"

namespace tavro {

// One registration as it was asked for; kept so that tools and tests can see
// what the registry was given, also when it runs without a GPU.
struct TextureRequest {
    uint32_t index = NoTexture;
    bool cube = false;
    bool mapped = false;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t channels = 0;
    int32_t layers = 0;
    int32_t mipLevels = 0;
    size_t firstBlockBytes = 0;
};

// One face image of the sky cube: its file and what loading it found.
struct SkyboxFace {
    std::string path;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
};

class Texturizer {
public:
    std::vector<Texture> textures2D;
    std::vector<MappedTexture> mappedTextures;
    std::vector<Texture> texturesCube;
    std::vector<VkSampler> samplers;
    std::vector<VkDescriptorImageInfo> imageInfos2D;
    std::vector<VkDescriptorImageInfo> imageInfosCube;
    std::vector<VkDescriptorImageInfo> samplerInfos;

    // Without a GPU (tools, tests of the import): requests are recorded and
    // given indices in the same order, but no image or sampler is made.
    bool headless = false;
    std::vector<TextureRequest> requests;

    uint32_t createTexture(DeviceContext& context, const void* data, size_t size, int32_t width, int32_t height,
                           uint16_t channels, int32_t mipLevels, bool mapped);
    uint32_t createTextureLayers(DeviceContext& context, const std::vector<const void*>& blocks,
                                 const std::vector<size_t>& sizes, int32_t width, int32_t height, uint16_t channels,
                                 int32_t mipLevels, bool mapped);
    // filter: LINEAR, or NEAREST (with nearest mip selection) for a format the
    // device cannot filter.
    void createSampler(DeviceContext& context, VkSampler& out, bool compare, VkFilter filter = VK_FILTER_LINEAR);
    void createColorSampler(DeviceContext& context, VkSampler& out);
    void createSamplers(DeviceContext& context);

    // The mapped textures' queued frames (texture.h): written into the
    // staging buffers of `frame` once its fence was waited for, and copied
    // into their images by that frame's command buffer, before its passes.
    void stageMappedFrames(uint32_t frame);
    void recordMappedFrameCopies(VkCommandBuffer commandBuffer, uint32_t frame);

    // After every texture was registered: samplers, and a placeholder in any
    // empty index space so that no descriptor array is empty.
    void init(DeviceContext& context);
    void destroy(DeviceContext& context);

    // Builds the sky cube from six faces given in the order front, back, top,
    // bottom, left, right. Any empty path disables the sky (skyboxEnabled
    // false, nothing made). Returns the cube's texture index, or NoCubeTexture.
    uint32_t loadSkybox(DeviceContext& context, std::vector<SkyboxFace>& faces, bool& skyboxEnabled);
};

// One warning of loadImageFile: the file, and the text printed after "path: ".
struct ImageWarning {
    std::string path;
    std::string text;
};

// Decodes an image file into out (see the .cpp for the warnings and the rule
// for a reused buffer). Returns false when the file cannot be read or decoded.
// The warnings go to standard error, or into warnings when it is given (a
// caller loading many files can then summarise them).
bool loadImageFile(const char* path, std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& channels,
                   std::vector<ImageWarning>* warnings = nullptr);

// The warnings loadImageFile gives about an image of this size and number of
// components (the ones that come from the file, not from the buffer): a
// loader that reads only the header can give them before decoding.
void imageFileWarnings(const char* path, int32_t width, int32_t height, int32_t components,
                       std::vector<ImageWarning>* warnings);

} // namespace tavro
