#include "platform/win32/win32_window.h"

#include <mmsystem.h>

#include "platform/platform.h"
#include "platform/win32/window_messages.h"

namespace platform {

namespace {

// The show's mode, when the screen needed switching for it at start-up.
bool showModeWanted = false;
uint32_t showModeWidth = 0;
uint32_t showModeHeight = 0;
// Set while the show's mode is the current one; the fatal-error path reads it
// to give the user their desktop back.
bool displayModeSwitched = false;

// Whether the show's application has the activation: only then are the
// screen saver and the monitor's power-down refused.
bool applicationActive = false;

HWND theShowWindow = nullptr;

// Sleep() lasts a whole scheduler tick (about 15.6 ms) unless the process
// asks for a finer timer; the frame-rate cap needs milliseconds.
constexpr UINT kTimerResolutionMs = 1;
bool timerResolutionSet = false;

// Where the window procedure stores key presses while pumpMessages runs.
int* keyTarget = nullptr;

// A quit seen by keepResponsive, for the next pumpMessages to report.
bool quitKept = false;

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

// Alt-Tab away from a show that switched the display must not leave the
// desktop at the show's resolution.
void followActivation(HWND hwnd, bool activated)
{
    applicationActive = activated;
    switch (displayModeStepOnActivation(activated, showModeWanted, displayModeSwitched)) {
    case DisplayModeStep::Keep:
        break;
    case DisplayModeStep::RestoreDesktopAndMinimise:
        ChangeDisplaySettingsA(nullptr, 0);
        displayModeSwitched = false;
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case DisplayModeStep::SwitchToShowMode:
        // When the mode cannot be had again the show goes on in a window of
        // the desktop's mode; the swapchain follows the window's size.
        displayModeSwitched = switchDisplayMode(showModeWidth, showModeHeight);
        if (IsIconic(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        break;
    }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MessageAction action = windowMessageAction(message, wParam, applicationActive);
    switch (action) {
    case MessageAction::Validate:
        ValidateRect(hwnd, nullptr);
        break;
    case MessageAction::CloseAsQuit:
    case MessageAction::Quit:
        PostQuitMessage(0);
        break;
    case MessageAction::StoreKey:
        if (keyTarget)
            *keyTarget = int(wParam);
        break;
    case MessageAction::Activated:
    case MessageAction::Deactivated:
        followActivation(hwnd, action == MessageAction::Activated);
        break;
    case MessageAction::Refuse:
    case MessageAction::PassOn:
        break;
    }
    if (!passesToDefaultProcedure(action))
        return 0;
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
    windowClass.hInstance = moduleHandle();
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = name;
    windowClass.hIconSm = LoadIcon(nullptr, IDI_WINLOGO);
    return RegisterClassExA(&windowClass) != 0;
}

// For the whole show: a fine timer for the frame-rate cap, and the display
// kept on (and the system awake) although nobody touches a key for minutes.
void beginShowSession()
{
    timerResolutionSet = timeBeginPeriod(kTimerResolutionMs) == TIMERR_NOERROR;
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void endShowSession()
{
    if (timerResolutionSet)
        timeEndPeriod(kTimerResolutionMs);
    timerResolutionSet = false;
    SetThreadExecutionState(ES_CONTINUOUS);
}

} // namespace

HINSTANCE moduleHandle()
{
    static HINSTANCE module = [] {
        HMODULE handle = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&windowProc), &handle);
        return handle;
    }();
    return module;
}

HWND showWindowHandle() { return theShowWindow; }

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
        showModeWanted = true;
        showModeWidth = width;
        showModeHeight = height;
    }

    RECT rect{0, 0, LONG(width), LONG(height)};
    AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_APPWINDOW);

    HWND hwnd = CreateWindowExA(0, title, title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                moduleHandle(), nullptr);
    if (!hwnd) {
        result.error = WindowError::CreateWindow;
        return result;
    }

    theShowWindow = hwnd;
    beginShowSession();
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
    showModeWanted = false;
}

void destroyWindow(Window* window)
{
    restoreDisplayMode();
    endShowSession();
    if (!window)
        return;
    if (IsWindow(window->hwnd))
        DestroyWindow(window->hwnd);
    if (theShowWindow == window->hwnd)
        theShowWindow = nullptr;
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

void keepResponsive(Window* window)
{
    if (!windowExists(window) || GetWindowThreadProcessId(window->hwnd, nullptr) != GetCurrentThreadId())
        return;
    keyTarget = nullptr;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitKept = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool pumpMessages(Window* window, int* lastKey)
{
    if (quitKept) {
        quitKept = false;
        return true;
    }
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
