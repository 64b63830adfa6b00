// The credits font: copied unchanged under the file name the show opens.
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

std::vector<unsigned char> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Font, IsCopiedUnchangedAndHasAGlyphForEveryPrintableCharacter) {
    TempFolder folder("font");
    assetgen::copyFont(kFontSource, folder.path / "fonts");

    std::vector<unsigned char> copy = readAll(folder.path / "fonts" / "SFAlienEncounters-Italic.ttf");
    ASSERT_EQ(copy, readAll(kFontSource));
    // The show reads at most 1 MiB of it.
    EXPECT_LE(copy.size(), 1024u * 1024u);

    stbtt_fontinfo font;
    ASSERT_TRUE(stbtt_InitFont(&font, copy.data(), stbtt_GetFontOffsetForIndex(copy.data(), 0)));
    // The credits use the printable ASCII range; 127-159 are control codes
    // that no font draws, and the baker gives them the missing-glyph shape.
    for (int c = 32; c < 127; ++c) EXPECT_NE(stbtt_FindGlyphIndex(&font, c), 0) << "character " << c;
}

TEST(Font, RefusesASourceThatIsMissingOrLongerThanTheShowReads) {
    TempFolder folder("font-errors");
    const auto tooLong = folder.path / "long.ttf";
    {
        std::ofstream out(tooLong, std::ios::binary);
        std::vector<char> bytes(1024 * 1024 + 1, 0);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    for (const auto& source : {folder.path / "missing.ttf", tooLong}) {
        SCOPED_TRACE(source.string());
        EXPECT_THROW(assetgen::copyFont(source, folder.path / "fonts"), std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(folder.path / "fonts" / "SFAlienEncounters-Italic.ttf"));
    }
}

} // namespace
