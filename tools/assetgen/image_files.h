#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

// An 8-bit RGBA picture, rows top to bottom. Everything the show loads as a
// texture is written with four channels: the loader warns about any other count.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 255) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Textures are sampled as sRGB, so linear colours are encoded on the way out.
uint8_t linearToSrgb8(float linear);

// Writes `size` bytes as the whole file. Throws std::runtime_error, naming
// the file and the reason, when any of it cannot be written (checked after
// the file is closed, so a full disk is caught too).
void writeFile(const std::filesystem::path& path, const void* data, size_t size);

// Both throw std::runtime_error when the file cannot be written.
void writePng(const std::filesystem::path& path, const RgbaImage& image);
void writeJpeg(const std::filesystem::path& path, int width, int height, const uint8_t* rgb, int quality);

// Creates the folder (and its parents); throws when that fails.
void makeFolder(const std::filesystem::path& folder);

} // namespace assetgen
