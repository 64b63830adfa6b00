#pragma once
// A frame of the video being drawn: display colours (0-1, as the JPEG holds
// them) and shapes with soft edges. Every edge is blended over a pixel and a
// half or more, and nothing is thinner than a few pixels: the screens show
// the frames small and unfiltered, where a one-pixel line breaks into noise.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/truetype.h"

namespace assetgen {

struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
Colour mix(Colour a, Colour b, float t);
Colour scaled(Colour c, float k);

class VideoCanvas {
public:
    VideoCanvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Top to bottom gradient.
    void fillVertical(Colour top, Colour bottom);
    // Blends `colour` over pixel (x, y) by `alpha` (0-1); outside is ignored.
    void blend(int x, int y, Colour colour, float alpha);
    // Adds light (for glows).
    void add(int x, int y, Colour colour, float amount);

    void disc(float cx, float cy, float radius, Colour colour, float alpha = 1.0f);
    // A ring between radius - thickness / 2 and radius + thickness / 2, from
    // angle `from` to `to` (radians, clockwise from up) when they differ.
    void ring(float cx, float cy, float radius, float thickness, Colour colour, float alpha = 1.0f, float from = 0.0f,
              float to = 0.0f);
    void rectangle(float x0, float y0, float x1, float y1, Colour colour, float alpha = 1.0f);
    // A soft additive halo around (cx, cy), falling to nothing at `radius`.
    void glow(float cx, float cy, float radius, Colour colour, float strength);

    // Writes `text` with its centre at x = cx and its baseline at y, in a
    // line `pixelHeight` tall (narrowed to fit `maxWidth`). Returns the width
    // drawn.
    float text(const TrueTypeFont& font, const std::string& text, float cx, float baseline, float pixelHeight,
               float maxWidth, Colour colour, float alpha = 1.0f);

    // Display colours to bytes, three a pixel.
    void toRgb(std::vector<uint8_t>& rgb) const;

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

} // namespace assetgen
