#include <cstdint>

#include <windows.h>

#include "platform/process_start.h"

namespace platform {

// Large pages on Windows need a privilege a viewer does not have; the heap
// stays as it is.
void useHugePagesForLargeBlocks(char**) {}

double secondsSinceProcessStart()
{
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return -1.0;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // FILETIME counts 100 ns steps.
    return double(ticks(now) - ticks(creation)) * 1e-7;
}

} // namespace platform
