#pragma once
// Every failure of a Vulkan or window operation ends the program the same way:
// the message (first line from the operation's format and its qualified name,
// then the source file and line the operation is known by) in a message box
// captioned "Oh noh", then the process ends with a failure. There is no
// recovery and no cleanup; the only thing put right first is the display mode,
// so the user is never left at the show's resolution.

#include <string>

#include <vulkan/vulkan.h>

#include "platform/printf_format.h"

namespace tavro {

// One place the program can fail, as the user is told of it. The line is the
// one the operation is known by, a fixed number rather than where the call
// sits today, so a message stays the same when the code around it moves. Each
// component lists its sites in one table (see the *_fatal_sites.h headers).
struct FatalSite {
    const char* file; // source path without extension
    int line;
    const char* name;   // qualified name for the format's leading %s; null when the message has none
    const char* format; // printf format; after the name, the caller's arguments
};

namespace detail {
// The text shown: format and arguments into 1024 bytes, then "%s\n%s:%i" with
// file and line into 2048 bytes.
std::string formatFatalMessageAt(const char* file, int line, const char* format, ...) TAVRO_PRINTF_FORMAT(3, 4);
[[noreturn]] void fatalErrorAt(const char* file, int line, const char* format, ...) TAVRO_PRINTF_FORMAT(3, 4);
} // namespace detail

// A site's format is data, not a literal the compiler could check against the
// arguments; the tables' test checks every format against the arguments its
// callers give.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif

template <typename... Args>
std::string formatFatalMessage(const FatalSite& site, Args... args)
{
    if (site.name)
        return detail::formatFatalMessageAt(site.file, site.line, site.format, site.name, args...);
    return detail::formatFatalMessageAt(site.file, site.line, site.format, args...);
}

template <typename... Args>
[[noreturn]] void fatalError(const FatalSite& site, Args... args)
{
    if (site.name)
        detail::fatalErrorAt(site.file, site.line, site.format, site.name, args...);
    detail::fatalErrorAt(site.file, site.line, site.format, args...);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The one Vulkan result check: anything but VK_SUCCESS is fatal.
inline void checkVk(VkResult result, const FatalSite& site)
{
    if (result != VK_SUCCESS)
        fatalError(site);
}

} // namespace tavro
