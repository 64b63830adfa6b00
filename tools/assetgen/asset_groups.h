#pragma once
#include <filesystem>
#include <iosfwd>

namespace assetgen {

// Generates every asset group into `assetsFolder` (sky/, scene/, video/,
// fonts/), printing one line per group to `progress`. Throws
// std::runtime_error when a file cannot be read or written.
void generateAll(const std::filesystem::path& assetsFolder, const std::filesystem::path& fontSource,
                 std::ostream& progress);

} // namespace assetgen
