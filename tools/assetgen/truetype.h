#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// A TrueType font read whole, for the generator's own lettering (the video's
// cards) and for measuring lines as the show lays them out.
class TrueTypeFont {
public:
    // Throws std::runtime_error when the file cannot be read or is no font.
    explicit TrueTypeFont(const std::filesystem::path& path);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // Scale from font units to pixels for a line `pixelHeight` tall
    // (ascent to descent), as the show's atlas bake uses it.
    float scaleForPixelHeight(float pixelHeight) const;

    struct Glyph {
        int index = 0;
        int advance = 0;    // font units
        int x0 = 0, y0 = 0; // bitmap box at the given scale, y down
        int width = 0, height = 0;
    };
    Glyph glyph(int codepoint, float scale) const;

    // Coverage bitmap of `glyph` (width x height bytes).
    std::vector<uint8_t> coverage(const Glyph& glyph, float scale) const;

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    struct Info;
    std::unique_ptr<Info> info_;
};

} // namespace assetgen
