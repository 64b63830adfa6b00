/*
 * Reads image files back through stb_image, either whole or header only; STB_IMAGE_STATIC keeps
 * the decoder's functions private to this source file.
 */
#include "tests/tools/assetgen/image_decoding.h"

#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

DecodedImage decodeImage(const std::filesystem::path& path)
{
    DecodedImage image;
    // The final 0 keeps the file's own channel count instead of converting.
    unsigned char* data = stbi_load(path.string().c_str(), &image.width, &image.height, &image.channels, 0);
    if (data) {
        image.pixels.assign(data, data + size_t(image.width) * size_t(image.height) * size_t(image.channels));
        stbi_image_free(data);
    }
    return image;
}

bool readImageSize(const std::filesystem::path& path, int& width, int& height, int& channels)
{
    return stbi_info(path.string().c_str(), &width, &height, &channels) != 0;
}
