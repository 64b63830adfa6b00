#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

#include "platform/process_start.h"

namespace platform {

void useHugePagesForLargeBlocks(char** argv)
{
    const std::optional<std::string> tunables = tunablesWithHugePages(std::getenv("GLIBC_TUNABLES"));
    if (!tunables)
        return;
    // Set before the re-run, so the program that comes back sees it named
    // and goes on: there is never a second re-run.
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    // By its real path rather than /proc/self/exe, which would rename the
    // process to "exe" for ps, top and the window manager.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || size_t(length) >= sizeof path - 1)
        return;
    path[length] = '\0';
    execv(path, argv);
    // Still here: the program could not be run again; it goes on as it is.
}

double secondsSinceProcessStart()
{
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. The
    // name in field 2 may hold spaces and parentheses, so count from its end.
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file)
        return -1.0;
    char line[1024] = {};
    const size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[length] = '\0';
    const char* field = std::strrchr(line, ')');
    if (!field)
        return -1.0;
    unsigned long long startTicks = 0;
    // After the name: state (3) and 18 more fields before the start time.
    if (std::sscanf(field + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &startTicks) != 1)
        return -1.0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    const double sinceBoot = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    return sinceBoot - double(startTicks) / double(ticksPerSecond);
}

} // namespace platform
