#include "tools/assetgen/image_files.h"

#include <cmath>
#include <stdexcept>
#include <string>

// Static, so a test or tool that links another copy of stb cannot clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

uint8_t linearToSrgb8(float linear) {
    float c = linear <= 0.0f ? 0.0f : (linear >= 1.0f ? 1.0f : linear);
    float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return uint8_t(std::lround(s * 255.0f));
}

void writePng(const std::filesystem::path& path, const RgbaImage& image) {
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4,
                        image.pixels.data(), image.width * 4)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeJpeg(const std::filesystem::path& path, int width, int height,
               const uint8_t* rgb, int quality) {
    if (!stbi_write_jpg(path.string().c_str(), width, height, 3, rgb, quality)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    }
}

} // namespace assetgen
