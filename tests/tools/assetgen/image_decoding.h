#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// The tests read back what the generator wrote with stb_image, the decoder
// the show uses.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;            // as stored in the file
    std::vector<uint8_t> pixels; // `channels` bytes per pixel; empty when unreadable
};

DecodedImage decodeImage(const std::filesystem::path& path);

// Reads only the header; false when the file is not an image stb can read.
bool readImageSize(const std::filesystem::path& path, int& width, int& height, int& channels);
