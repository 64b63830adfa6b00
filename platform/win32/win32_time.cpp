/*
 * Reads the performance counter as raw ticks and ticks per second; a tick difference divided by
 * the frequency gives seconds. Sleeping takes milliseconds.
 */
#include "platform/win32/win32_window.h"

#include "platform/platform.h"

namespace platform {

uint64_t systemCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return uint64_t(count.QuadPart);
}

uint64_t systemFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return uint64_t(frequency.QuadPart);
}

void systemSleepMilliseconds(uint32_t ms)
{
    Sleep(ms);
}

} // namespace platform
