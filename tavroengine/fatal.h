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

// The text shown: format and arguments into 1024 bytes, then "%s\n%s:%i" with
// file and line into 2048 bytes.
std::string formatFatalMessage(const char* file, int line, const char* format, ...)
    TAVRO_PRINTF_FORMAT(3, 4);

[[noreturn]] void fatalError(const char* file, int line, const char* format, ...)
    TAVRO_PRINTF_FORMAT(3, 4);

// The one Vulkan result check: anything but VK_SUCCESS is fatal, reported as
// format (containing one %s) with the qualified name.
inline void checkVk(VkResult result, const char* file, int line, const char* format,
                    const char* qualifiedName)
{
    if (result != VK_SUCCESS)
        fatalError(file, line, format, qualifiedName);
}

} // namespace tavro
