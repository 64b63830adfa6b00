#pragma once
// How the show's process starts: where its large heap blocks live, and how
// long ago the system started it.
#include <cstring>
#include <optional>
#include <string>

namespace platform {

// What GLIBC_TUNABLES (currently `current`, or unset) must become for glibc's
// malloc to ask for transparent huge pages for its large blocks, or nothing
// when it already names that tunable: a value the user chose is kept.
inline std::optional<std::string> tunablesWithHugePages(const char* current)
{
    constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";
    if (!current || !*current)
        return std::string(kHugePages);
    if (std::strstr(current, "glibc.malloc.hugetlb="))
        return std::nullopt;
    return std::string(current) + ":" + kHugePages;
}

// On Linux, when GLIBC_TUNABLES does not name the huge-page tunable yet, runs
// the program again in this process (same arguments, same environment plus
// the tunable), so that every large block of the heap, the CPU Vulkan
// driver's images and buffers among them, is backed by 2 MiB pages: touching
// a fresh 4 KiB page costs a fault, and start-up touches hundreds of
// megabytes. glibc reads its tunables only when a program starts. Returns
// when nothing needs doing or the re-run failed (the show then starts as it
// is). Call it first thing in main, before any thread starts. Elsewhere it
// does nothing.
void useHugePagesForLargeBlocks(char** argv);

// Seconds since the system started this process, before any of the
// program's own code ran (and before the re-run above); negative when the
// system cannot tell.
double secondsSinceProcessStart();

} // namespace platform
