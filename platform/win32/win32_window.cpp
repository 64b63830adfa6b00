#include "platform/win32/win32_window.h"

#include "platform/platform.h"
#include "platform/win32/window_messages.h"

namespace platform {

namespace {

// Never assigned: the class is registered with, and the window and the
// surface are created for, the null module handle.
HINSTANCE moduleInstance = nullptr;

// Set once createWindow switched the display; the fatal-error path reads it
// to give the user their desktop back.
bool displayModeSwitched = false;

// Where the window procedure stores key presses while pumpMessages runs.
int* keyTarget = nullptr;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (windowMessageAction(message, wParam)) {
    case MessageAction::Validate:
        ValidateRect(hwnd, nullptr);
        break;
    case MessageAction::DestroyAndQuit:
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        break;
    case MessageAction::Quit:
        PostQuitMessage(0);
        break;
    case MessageAction::StoreKey:
        if (keyTarget)
            *keyTarget = int(wParam);
        break;
    case MessageAction::PassOn:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool registerWindowClass(const char* name)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = moduleInstance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = name;
    windowClass.hIconSm = LoadIcon(nullptr, IDI_WINLOGO);
    return RegisterClassExA(&windowClass) != 0;
}

bool switchDisplayMode(uint32_t width, uint32_t height)
{
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

} // namespace

WindowResult createWindow(const char* title, uint32_t width, uint32_t height)
{
    WindowResult result;
    if (!registerWindowClass(title)) {
        result.error = WindowError::VideoSystem;
        result.errorCode = int(GetLastError());
        return result;
    }

    const uint32_t screenWidth = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    const uint32_t screenHeight = uint32_t(GetSystemMetrics(SM_CYSCREEN));
    if (needsDisplayModeSwitch(screenWidth, screenHeight, width, height)) {
        if (!switchDisplayMode(width, height)) {
            result.error = WindowError::DisplayMode;
            return result;
        }
        displayModeSwitched = true;
    }

    RECT rect{0, 0, LONG(width), LONG(height)};
    AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_APPWINDOW);

    HWND hwnd = CreateWindowExA(0, title, title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                moduleInstance, nullptr);
    if (!hwnd) {
        result.error = WindowError::CreateWindow;
        return result;
    }

    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    ShowCursor(FALSE);

    result.window = new Window{hwnd};
    return result;
}

void restoreDisplayMode()
{
    if (displayModeSwitched)
        ChangeDisplaySettingsA(nullptr, 0);
    displayModeSwitched = false;
}

void destroyWindow(Window* window)
{
    restoreDisplayMode();
    if (!window)
        return;
    if (IsWindow(window->hwnd))
        DestroyWindow(window->hwnd);
    delete window;
}

bool windowExists(const Window* window) { return window && IsWindow(window->hwnd); }

void clientSize(const Window* window, uint32_t& width, uint32_t& height)
{
    width = 0;
    height = 0;
    RECT rect{};
    if (windowExists(window) && !IsIconic(window->hwnd) && GetClientRect(window->hwnd, &rect)) {
        width = uint32_t(rect.right - rect.left);
        height = uint32_t(rect.bottom - rect.top);
    }
}

bool pumpMessages(Window* window, int* lastKey)
{
    keyTarget = lastKey;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                keyTarget = nullptr;
                return true;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // A minimised window shows nothing: sleep in the message queue until
        // it comes back instead of rendering into the void.
        if (!windowExists(window) || !IsIconic(window->hwnd))
            break;
        WaitMessage();
    }
    keyTarget = nullptr;
    return false;
}

} // namespace platform
