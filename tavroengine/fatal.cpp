/*
 * Builds the text of a fatal error through one shared formatter, so the string returned to a
 * caller matches what the message box shows before the program ends.
 */
#include "tavroengine/fatal.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace tavro {

namespace {

std::string formatFatalMessageV(const char* file, int line, const char* format, va_list args)
{
    char message[1024];
    // An overlong message is cut to 1023 characters, which leaves 1024 in the second buffer for
    // the newline, file and line.
    std::vsnprintf(message, sizeof message, format, args);
    char text[2048];
    std::snprintf(text, sizeof text, "%s\n%s:%i", message, file, line);
    return text;
}

} // namespace

namespace detail {

std::string formatFatalMessageAt(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatFatalMessageV(file, line, format, args);
    va_end(args);
    return text;
}

void fatalErrorAt(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatFatalMessageV(file, line, format, args);
    va_end(args);

    platform::restoreDisplayMode();
    platform::showMessageBox("Oh noh", text.c_str());
    platform::exitAfterFatalError();
}

} // namespace detail

} // namespace tavro
