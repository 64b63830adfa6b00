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
    while (ShowCursor(TRUE) < 0) {}
    // In front of the show's full-screen window, which has no say over it.
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

void exitAfterFatalError()
{
    // Everything the user needs to know was in the box, and the display mode
    // was given back before it. ExitProcess would now run every DLL's detach
    // code while the sound feeder, the video decoder and the driver's own
    // threads may hold locks that code waits for (a hang instead of an
    // exit); TerminateProcess ends all threads at once, with the failure
    // code.
    TerminateProcess(GetCurrentProcess(), 1);
    // It returns only once the termination has begun; nothing of the
    // program runs past here.
    for (;;)
        Sleep(INFINITE);
}

} // namespace platform
