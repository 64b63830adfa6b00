#include "tools/assetgen/image_files.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

// Static, so a test or tool that links another copy of stb cannot clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

uint8_t linearToSrgb8(float linear)
{
    float c = linear <= 0.0f ? 0.0f : (linear >= 1.0f ? 1.0f : linear);
    float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return uint8_t(std::lround(s * 255.0f));
}

namespace {

// stb's own file writers ignore a failed write or close (a full disk leaves
// a cut file and success), so the images are encoded into memory and
// written by writeFile, which checks.
void appendTo(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

void writeFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Most of a small file is only written when the stream is closed, so
    // its state counts after close.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    }
}

void writePng(const std::filesystem::path& path, const RgbaImage& image)
{
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(appendTo, &bytes, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        throw std::runtime_error("cannot encode " + path.string());
    }
    writeFile(path, bytes.data(), bytes.size());
}

void writeJpeg(const std::filesystem::path& path, int width, int height, const uint8_t* rgb, int quality)
{
    std::vector<uint8_t> bytes;
    if (!stbi_write_jpg_to_func(appendTo, &bytes, width, height, 3, rgb, quality)) {
        throw std::runtime_error("cannot encode " + path.string());
    }
    writeFile(path, bytes.data(), bytes.size());
}

void makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    }
}

} // namespace assetgen
