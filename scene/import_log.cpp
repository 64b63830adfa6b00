#include "scene/import_log.h"

#include <cstdarg>

namespace tavro {

void reportLine(ImportLog* log, FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    std::fputs(text.c_str(), stream);
    // Progress on stdout and problems on stderr stay in the order they happened.
    std::fflush(stream);
    if (log)
        log->lines.push_back(text);
}

} // namespace tavro
