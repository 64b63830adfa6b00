/*
 * Loads a font file whole and serves glyph metrics and coverage bitmaps through stb_truetype. The
 * constructor fills bytes_ before it initialises the stb record in info_, which keeps pointing
 * into that buffer, so the bytes must stay put and unchanged. A glyph's box depends on the scale,
 * so the same scale has to go to glyph and then to coverage.
 */
#include "tools/assetgen/truetype.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// Static, so the show's own copy of stb_truetype (linked beside this in the
// tests) cannot clash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace assetgen {

struct TrueTypeFont::Info {
    stbtt_fontinfo font{};
};

TrueTypeFont::TrueTypeFont(const std::filesystem::path& path) : info_(std::make_unique<Info>())
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read font " + path.string());
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file under 16 bytes is kept from stb's header parsing; its -1 takes the same throw as a
    // failed lookup.
    const int start = bytes_.size() >= 16 ? stbtt_GetFontOffsetForIndex(bytes_.data(), 0) : -1;
    if (start < 0 || !stbtt_InitFont(&info_->font, bytes_.data(), start))
        throw std::runtime_error("font " + path.string() + " is not a TrueType font");
}

// Defined here because unique_ptr needs the complete Info to delete it.
TrueTypeFont::~TrueTypeFont() = default;

float TrueTypeFont::scaleForPixelHeight(float pixelHeight) const
{
    return stbtt_ScaleForPixelHeight(&info_->font, pixelHeight);
}

TrueTypeFont::Glyph TrueTypeFont::glyph(int codepoint, float scale) const
{
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&info_->font, codepoint);
    int bearing = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info_->font, g.index, &g.advance, &bearing);
    stbtt_GetGlyphBitmapBox(&info_->font, g.index, scale, scale, &g.x0, &g.y0, &x1, &y1);
    g.width = x1 - g.x0;
    g.height = y1 - g.y0;
    return g;
}

std::vector<uint8_t> TrueTypeFont::coverage(const Glyph& glyph, float scale) const
{
    std::vector<uint8_t> pixels(size_t(glyph.width) * size_t(glyph.height));
    // An empty box, as a space has, returns an empty vector without asking stb to draw.
    if (!pixels.empty())
        stbtt_MakeGlyphBitmap(&info_->font, pixels.data(), glyph.width, glyph.height, glyph.width, scale, scale,
                              glyph.index);
    return pixels;
}

} // namespace assetgen
