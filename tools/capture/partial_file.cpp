/*
 * Holds the output under the final name plus ".part", which create() opens empty, until keep()
 * renames it over the final name or discard() unlinks it.
 */
#include "tools/capture/partial_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace capture {

PartialFile::PartialFile(std::string finalPath) : final_(std::move(finalPath)), partial_(final_ + ".part") {}

bool PartialFile::create(std::string& error)
{
    struct stat info;
    // Checked here because the partial file beside a folder of that name would open without
    // trouble, and only the rename in keep() would fail, after the whole capture.
    if (stat(final_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot write " + final_ + ": it is a folder";
        return false;
    }
    const int fd = open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + final_ + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

bool PartialFile::keep(std::string& error)
{
    if (std::rename(partial_.c_str(), final_.c_str()) == 0)
        return true;
    error = "cannot name the finished file " + final_ + ": " + std::strerror(errno) + " (it is " + partial_ + ")";
    return false;
}

void PartialFile::discard()
{
    unlink(partial_.c_str());
}

} // namespace capture
