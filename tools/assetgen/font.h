#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace assetgen {

// The file name the show opens, whatever font it holds.
inline constexpr const char* kFontFileName = "SFAlienEncounters-Italic.ttf";

// Writes the credits font to `fontsFolder`/SFAlienEncounters-Italic.ttf: the
// TrueType font `source` with its advance widths set so the show's closing
// names sit centred where the show places them (see credit_spacing.h);
// outlines and everything else unchanged. Throws when the source is missing,
// no TrueType font, or larger than the 1 MiB the show reads.
void writeCreditsFont(const std::filesystem::path& source, const std::filesystem::path& fontsFolder);

// `font` (a whole TrueType file) with the advance widths of the given glyphs
// replaced and its checksums made right again. Throws std::runtime_error
// when the tables it needs are missing or short.
std::vector<uint8_t> withAdvanceWidths(std::vector<uint8_t> font, const std::map<int, int>& advanceByGlyph);

} // namespace assetgen
