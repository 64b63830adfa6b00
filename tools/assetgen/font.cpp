#include "tools/assetgen/font.h"

#include <stdexcept>

#include "tools/assetgen/image_files.h"

namespace assetgen {

void copyFont(const std::filesystem::path& source, const std::filesystem::path& fontsFolder) {
    std::error_code error;
    auto size = std::filesystem::file_size(source, error);
    if (error) throw std::runtime_error("cannot read font " + source.string() + ": " + error.message());
    // The show reads at most 1 MiB of the font; a longer file would be cut.
    if (size > 1024 * 1024) throw std::runtime_error("font " + source.string() + " is larger than 1 MiB");
    makeFolder(fontsFolder);
    std::filesystem::copy_file(source, fontsFolder / kFontFileName,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("cannot copy font " + source.string() + ": " + error.message());
}

} // namespace assetgen
