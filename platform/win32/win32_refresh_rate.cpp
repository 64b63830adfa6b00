// The refresh rate of the monitor the window is on, as its current display
// mode has it.
#include "platform/win32/win32_window.h"

#include "platform/platform.h"

namespace platform {

uint32_t refreshRate(const Window* window)
{
    // Without a window: the primary monitor (a null device name).
    MONITORINFOEXW monitor{};
    monitor.cbSize = sizeof monitor;
    const wchar_t* device = nullptr;
    if (window && window->hwnd && GetMonitorInfoW(MonitorFromWindow(window->hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor))
        device = monitor.szDevice;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode))
        return 0;
    // 0 and 1 stand for the hardware's default rate, which the system does
    // not name.
    return mode.dmDisplayFrequency > 1 ? uint32_t(mode.dmDisplayFrequency) : 0;
}

} // namespace platform
