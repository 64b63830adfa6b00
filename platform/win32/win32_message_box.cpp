#include <cstdio>

#include "platform/win32/win32_window.h"

#include "platform/platform.h"

namespace platform {

void showMessageBox(const char* caption, const char* text)
{
    // A console or a log catching standard error keeps the text too.
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    MessageBoxA(nullptr, text, caption, MB_OK);
}

} // namespace platform
