#pragma once
// Text for the wide-character API: Windows' own UTF-16 from the program's
// UTF-8.
#include <string>

#include "platform/win32/win32_window.h"

namespace platform {

inline std::wstring widenUtf8(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(size_t(length - 1));
    return wide;
}

} // namespace platform
