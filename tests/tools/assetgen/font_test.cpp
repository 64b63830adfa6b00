// The credits font: the source's outlines under the file name the show
// opens, letter-spaced for the closing names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "tests/support/temp_folder.h"
#include "tools/assetgen/font.h"

namespace {

using lorvane::test::TempFolder;

const char* const kFontSource = LORVANE_FONT_SOURCE;

std::vector<unsigned char> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sum of the file's 32-bit words, which a sound font makes 0xB1B0AFBA.
uint32_t fileChecksum(const std::vector<unsigned char>& f)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < f.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < f.size() ? f[i + k] : 0u);
        sum += word;
    }
    return sum;
}

TEST(Font, KeepsTheSourcesOutlinesSpacesItsLettersAndHasAGlyphForEveryPrintableCharacter)
{
    TempFolder folder("font");
    assetgen::writeCreditsFont(kFontSource, folder.path / "fonts");

    std::vector<unsigned char> written = readAll(folder.path / "fonts" / "SFAlienEncounters-Italic.ttf");
    std::vector<unsigned char> source = readAll(kFontSource);
    ASSERT_EQ(written.size(), source.size());
    // The show reads at most 1 MiB of it.
    EXPECT_LE(written.size(), 1024u * 1024u);
    EXPECT_EQ(fileChecksum(written), 0xB1B0AFBAu);

    stbtt_fontinfo font, original;
    ASSERT_TRUE(stbtt_InitFont(&font, written.data(), stbtt_GetFontOffsetForIndex(written.data(), 0)));
    ASSERT_TRUE(stbtt_InitFont(&original, source.data(), stbtt_GetFontOffsetForIndex(source.data(), 0)));
    int wider = 0;
    // The credits use the printable ASCII range; 127-159 are control codes
    // that no font draws, and the baker gives them the missing-glyph shape.
    for (int c = 32; c < 127; ++c) {
        SCOPED_TRACE(c);
        const int glyph = stbtt_FindGlyphIndex(&font, c);
        EXPECT_NE(glyph, 0);
        EXPECT_EQ(glyph, stbtt_FindGlyphIndex(&original, c));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
        stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1);
        stbtt_GetGlyphBox(&original, glyph, &ox0, &oy0, &ox1, &oy1);
        EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({ox0, oy0, ox1, oy1}));
        int advance = 0, bearing = 0, oldAdvance = 0, oldBearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        stbtt_GetGlyphHMetrics(&original, glyph, &oldAdvance, &oldBearing);
        EXPECT_EQ(bearing, oldBearing);
        EXPECT_GT(advance, 0);
        wider += advance > oldAdvance;
    }
    // Letter-spaced: nearly every character is set wider than the source's.
    EXPECT_GT(wider, 80);
}

TEST(Font, RefusesASourceThatIsMissingLongerThanTheShowReadsOrNoFont)
{
    TempFolder folder("font-errors");
    const auto tooLong = folder.path / "long.ttf";
    {
        std::ofstream out(tooLong, std::ios::binary);
        std::vector<char> bytes(1024 * 1024 + 1, 0);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    const auto noFont = folder.path / "text.ttf";
    std::ofstream(noFont) << "not a font at all, just some words";
    for (const auto& source : {folder.path / "missing.ttf", tooLong, noFont}) {
        SCOPED_TRACE(source.string());
        EXPECT_THROW(assetgen::writeCreditsFont(source, folder.path / "fonts"), std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(folder.path / "fonts" / "SFAlienEncounters-Italic.ttf"));
    }
}

} // namespace
