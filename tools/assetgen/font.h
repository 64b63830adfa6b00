#pragma once
#include <filesystem>

namespace assetgen {

// The file name the show opens, whatever font it holds.
inline constexpr const char* kFontFileName = "SFAlienEncounters-Italic.ttf";

// Copies the TrueType font `source` to `fontsFolder`/SFAlienEncounters-Italic.ttf.
// Throws when the source is missing or larger than the 1 MiB the show reads.
void copyFont(const std::filesystem::path& source, const std::filesystem::path& fontsFolder);

} // namespace assetgen
