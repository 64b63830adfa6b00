/*
 * Ties a temporary folder's life to an object: the constructor makes it on disk or throws, and the
 * destructor deletes it with everything inside.
 */
#include "tests/support/temp_folder.h"

#include <errno.h>
#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace lorvane::test {

namespace {

std::filesystem::path makeUniqueFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("lorvane-" + name + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return pattern;
}

} // namespace

TempFolder::TempFolder(const std::string& name) : path(makeUniqueFolder(name)) {}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace lorvane::test
