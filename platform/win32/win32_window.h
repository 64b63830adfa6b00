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

} // namespace platform
