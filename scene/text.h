#pragma once
// The credits: timed lines of text drawn with a baked TrueType atlas. Each
// line is one instance and one primitive of the scene; its glyph quads exist
// only while the line is on screen and go through the dynamic buffers.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace tavro {

class Scene;
struct Primitive;

// The file the credits are drawn with, relative to the working folder.
constexpr const char* kCreditsFontPath = "assets/fonts/SFAlienEncounters-Italic.ttf";

// Atlas and glyph range the font is baked into.
constexpr int kFontAtlasSide = 4096;
constexpr float kFontPixelHeight = 512.0f;
constexpr int kFirstBakedChar = 32;
constexpr int kBakedCharCount = 128;

// One timed line: shown from start to start + duration (ms), its origin (the
// left end of the baseline) at (x, y) in clip space, scale clip units per
// font pixel.
struct TextEntry {
    float start = 0.0f;
    float duration = 0.0f;
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    int32_t primitive = -1;
};

// One glyph of the atlas: its rectangle in atlas pixels, the offset of that
// rectangle from the pen, and how far the pen moves (font pixels).
struct BakedChar {
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float xoff = 0.0f, yoff = 0.0f, xadvance = 0.0f;
};

// The font atlas as the GPU takes it: RGBA, every channel the glyph coverage,
// with the glyphs' records; or why there is none.
struct BakedFont {
    std::string path;
    std::vector<unsigned char> pixels; // kFontAtlasSide squared, 4 bytes each
    BakedChar chars[kBakedCharCount]{};
    int fitted = 0;      // characters that fit the atlas
    std::string problem; // set when the font could not be used
};

// Reads and bakes the font at path. Touches nothing but its result, so it
// may run on a thread of its own.
BakedFont bakeFontAtlas(const std::string& path);

// Appends the glyph quads of text for primitive to the scene's vertex and
// index lists and returns the primitive's index.
uint32_t buildTextMesh(Scene& scene, Primitive& primitive, const std::string& text);

} // namespace tavro
