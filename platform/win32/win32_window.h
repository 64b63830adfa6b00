#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The window-error enumerator of the platform interface shares this name.
#undef CreateWindow

namespace platform {

struct Window {
    HWND hwnd = nullptr;
};

// The module this code is linked into: the window classes are registered for
// it, and the windows and the Vulkan surface are created with it.
HINSTANCE moduleHandle();

// The show's window while it exists, else nullptr: the sound output's
// cooperative level belongs to it.
HWND showWindowHandle();

} // namespace platform
