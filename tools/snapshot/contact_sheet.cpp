/*
 * Averages RGBA frames down to RGB tiles and pastes the captioned tiles into one PNG. reduceFrame
 * makes a tile from a frame; the caller collects the tiles and hands them to writeContactSheet
 * with the one tile size they share. That function works out the grid, copies each tile row by row
 * and has drawLabel paint over the copied pixels before the PNG is written.
 */
#include "tools/snapshot/contact_sheet.h"

#include <algorithm>

#include <stb_easy_font.h>
#include <stb_image_write.h>

namespace lorvane {

namespace {

// The label's pixels: stb_easy_font's quads (one unit = one pixel) filled in.
void drawLabel(std::vector<uint8_t>& rgb, int width, int height, int x0, int y0, const std::string& label)
{
    // stb_easy_font writes 16 bytes per vertex, three floats and four colour bytes, so this layout
    // must match it exactly.
    struct Vertex {
        float x, y, z;
        unsigned char color[4];
    };
    static Vertex vertices[4 * 1000];
    unsigned char white[4] = {255, 255, 255, 255};
    const int quads =
        stb_easy_font_print(0.0f, 0.0f, const_cast<char*>(label.c_str()), white, vertices, int(sizeof vertices));
    // Three pixels of margin on each side; the text starts at x0 + 3.
    const int bandWidth = stb_easy_font_width(const_cast<char*>(label.c_str())) + 6;
    const auto put = [&](int x, int y, uint8_t value) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* pixel = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        pixel[0] = pixel[1] = pixel[2] = value;
    };
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < bandWidth; x++)
            put(x0 + x, y0 + y, 0);
    for (int q = 0; q < quads; q++) {
        const Vertex* v = &vertices[q * 4];
        // Corners 0 and 2 of a quad are its top left and bottom right.
        for (int y = int(v[0].y); y < int(v[2].y); y++)
            for (int x = int(v[0].x); x < int(v[2].x); x++)
                put(x0 + 3 + x, y0 + 2 + y, 255);
    }
}

} // namespace

std::vector<uint8_t> reduceFrame(const std::vector<uint8_t>& rgba, int width, int height, int scale)
{
    // Leftover columns and rows are dropped: 1366 pixels at scale 3 give 455, from the first 1365.
    const int w = width / scale, h = height / scale;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++)
                        sum += rgba[(size_t(y * scale + dy) * size_t(width) + size_t(x * scale + dx)) * 4 + size_t(c)];
                out[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(sum / (scale * scale));
            }
    return out;
}

bool writeContactSheet(const std::string& path, const std::vector<SheetTile>& tiles, int tileWidth, int tileHeight,
                       int columns)
{
    if (tiles.empty() || columns <= 0)
        return false;
    // Rounded up: 5 tiles in 4 columns need (5 + 3) / 4 = 2 rows.
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    const int width = columns * tileWidth, height = rows * tileHeight;
    std::vector<uint8_t> sheet(size_t(width) * size_t(height) * 3, 0);
    for (size_t i = 0; i < tiles.size(); i++) {
        const int x0 = int(i % size_t(columns)) * tileWidth, y0 = int(i / size_t(columns)) * tileHeight;
        const SheetTile& tile = tiles[i];
        // The row copies below rely on this size. A tile that differs leaves its cell black and
        // unlabelled, but still takes up its place.
        if (tile.rgb.size() != size_t(tileWidth) * size_t(tileHeight) * 3)
            continue;
        for (int y = 0; y < tileHeight; y++)
            std::copy_n(&tile.rgb[size_t(y) * size_t(tileWidth) * 3], size_t(tileWidth) * 3,
                        &sheet[(size_t(y0 + y) * size_t(width) + size_t(x0)) * 3]);
        drawLabel(sheet, width, height, x0, y0, tile.label);
    }
    return stbi_write_png(path.c_str(), width, height, 3, sheet.data(), width * 3) != 0;
}

} // namespace lorvane
