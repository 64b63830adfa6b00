#pragma once
// Many frames on one small picture: each frame box-filtered to a tile and
// labelled, tiles in rows.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane {

struct SheetTile {
    std::vector<uint8_t> rgb; // tileWidth x tileHeight, RGB
    std::string label;
};

// The RGBA frame reduced by scale in each direction (mean of each block), RGB.
std::vector<uint8_t> reduceFrame(const std::vector<uint8_t>& rgba, int width, int height, int scale);

// Lays the tiles out in rows of `columns` on black, each label in white on a
// dark band in the tile's top-left corner, and writes a PNG. False when the
// file cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetTile>& tiles, int tileWidth, int tileHeight,
                       int columns);

} // namespace lorvane
