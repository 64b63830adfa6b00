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
    // The show hid the cursor; the box needs it. ShowCursor counts, so it is
    // called until the count says shown.
    while (ShowCursor(TRUE) < 0) {
    }
    // In front of the show's full-screen window, which has no say over it.
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

void exitAfterFatalError()
{
    // Everything the user needs to know was in the box: a normal exit with a
    // failure code, and nothing of the program runs any more.
    ExitProcess(1);
}

} // namespace platform
