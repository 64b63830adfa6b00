#include "platform/win32/win32_window.h"

#include <mmsystem.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/screen_plan.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/window_messages.h"

namespace platform {

namespace {

// The program's icon in its resources (cmake/windows/lorvane.rc.in).
constexpr WORD kProgramIconId = 1;

// How the show takes the screen, decided by createWindow; showWindow and the
// activation changes follow it.
ScreenPlan thePlan;
uint32_t showWidth = 0;
uint32_t showHeight = 0;
// Set while the show's mode is the current one; the fatal-error path and a
// crash read it to give the user their desktop back.
volatile bool displayModeSwitched = false;

// Whether the show's application has the activation: only then are the
// screen saver and the monitor's power-down refused.
bool applicationActive = false;

HWND theShowWindow = nullptr;

// Sleep() lasts a whole scheduler tick (about 15.6 ms) unless the process
// asks for a finer timer; the frame-rate cap needs milliseconds. Both the
// fine timer and the display kept on cost power, so they are held only while
// the show is the active application.
constexpr UINT kTimerResolutionMs = 1;
bool timerResolutionSet = false;
bool screenHeld = false;

// Where the window procedure stores key presses while pumpMessages runs.
int* keyTarget = nullptr;

// A quit seen by keepResponsive, for the next pumpMessages to report.
bool quitKept = false;

LPTOP_LEVEL_EXCEPTION_FILTER previousCrashFilter = nullptr;
bool crashFilterInstalled = false;

struct DesktopMode {
    uint32_t width = 0, height = 0, refreshHz = 0;
};

DesktopMode desktopMode()
{
    DesktopMode desktop;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        desktop.width = mode.dmPelsWidth;
        desktop.height = mode.dmPelsHeight;
        desktop.refreshHz = mode.dmDisplayFrequency;
    } else {
        desktop.width = uint32_t(GetSystemMetrics(SM_CXSCREEN));
        desktop.height = uint32_t(GetSystemMetrics(SM_CYSCREEN));
    }
    return desktop;
}

std::vector<DisplayModeOffer> offeredModes()
{
    std::vector<DisplayModeOffer> modes;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); i++)
        modes.push_back({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency});
    return modes;
}

// The plan for the desktop as it is now; without the mode list when only
// covering it is left.
ScreenPlan planForDesktop(bool maySwitch)
{
    const DesktopMode desktop = desktopMode();
    const std::vector<DisplayModeOffer> modes = maySwitch ? offeredModes() : std::vector<DisplayModeOffer>{};
    return planScreen(desktop.width, desktop.height, desktop.refreshHz, modes, showWidth, showHeight);
}

bool switchDisplayMode(const ScreenPlan& plan)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = plan.screenWidth;
    mode.dmPelsHeight = plan.screenHeight;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (plan.refreshHz != 0) {
        mode.dmDisplayFrequency = plan.refreshHz;
        mode.dmFields |= DM_DISPLAYFREQUENCY;
    }
    return ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void giveDesktopModeBack()
{
    if (displayModeSwitched)
        ChangeDisplaySettingsW(nullptr, 0);
    displayModeSwitched = false;
}

// The window over the whole primary screen; the swapchain follows its size.
void layOut(const ScreenPlan& plan)
{
    if (theShowWindow)
        SetWindowPos(theShowWindow, nullptr, 0, 0, int(plan.screenWidth), int(plan.screenHeight),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// The switch was refused: the show covers the desktop as it is.
void coverDesktopInstead()
{
    thePlan = planForDesktop(false);
    layOut(thePlan);
}

void holdScreen(bool hold)
{
    if (hold == screenHeld)
        return;
    screenHeld = hold;
    if (hold) {
        timerResolutionSet = timeBeginPeriod(kTimerResolutionMs) == TIMERR_NOERROR;
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    } else {
        if (timerResolutionSet)
            timeEndPeriod(kTimerResolutionMs);
        timerResolutionSet = false;
        SetThreadExecutionState(ES_CONTINUOUS);
    }
}

// Alt-Tab away from a show that switched the display must not leave the
// desktop at the show's resolution; nor may the show keep the display on
// and the timer fine for a window nobody sees.
void followActivation(HWND hwnd, bool activated)
{
    applicationActive = activated;
    switch (displayModeStepOnActivation(activated, thePlan.switchMode, displayModeSwitched)) {
    case DisplayModeStep::Keep:
        break;
    case DisplayModeStep::RestoreDesktopAndMinimise:
        giveDesktopModeBack();
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case DisplayModeStep::SwitchToShowMode:
        displayModeSwitched = switchDisplayMode(thePlan);
        if (!displayModeSwitched)
            coverDesktopInstead();
        if (IsIconic(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        break;
    }
    holdScreen(activated);
}

// A crash must not leave the desktop at the show's resolution either; the
// system's own handling (the crash report) follows.
LONG WINAPI restoreDisplayOnCrash(EXCEPTION_POINTERS* exception)
{
    giveDesktopModeBack();
    return previousCrashFilter ? previousCrashFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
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

HICON programIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    auto icon = static_cast<HICON>(
        LoadImageW(moduleHandle(), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size, LR_SHARED));
    return icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
}

bool registerWindowClass(const char* name)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = moduleHandle();
    // The program's own icon, so the taskbar and Alt-Tab show it.
    windowClass.hIcon = programIcon(SM_CXICON);
    windowClass.hIconSm = programIcon(SM_CXSMICON);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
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

HWND showWindowHandle()
{
    return theShowWindow;
}

bool becomeOnlyInstance(const char* name)
{
    // Kept open for the whole run: the system closes it with the process.
    const std::wstring mutexName = L"Local\\" + widenUtf8(name) + L".show";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return true;
    CloseHandle(mutex);
    // The first may still be starting: its window comes within seconds.
    for (int attempt = 0; attempt < 50; attempt++) {
        if (HWND first = FindWindowA(name, name)) {
            if (IsIconic(first))
                ShowWindowAsync(first, SW_RESTORE);
            SetForegroundWindow(first);
            break;
        }
        Sleep(100);
    }
    return false;
}

WindowResult createWindow(const char* title, uint32_t width, uint32_t height)
{
    WindowResult result;
    if (!registerWindowClass(title)) {
        result.error = WindowError::VideoSystem;
        result.errorCode = int(GetLastError());
        return result;
    }

    showWidth = width;
    showHeight = height;
    thePlan = planForDesktop(true);

    // Hidden until showWindow, and over the whole screen as it will be.
    HWND hwnd =
        CreateWindowExA(0, title, title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, int(thePlan.screenWidth),
                        int(thePlan.screenHeight), nullptr, nullptr, moduleHandle(), nullptr);
    if (!hwnd) {
        result.error = WindowError::CreateWindow;
        return result;
    }
    theShowWindow = hwnd;
    result.window = new Window{hwnd};
    return result;
}

void showWindow(Window* window)
{
    if (!windowExists(window))
        return;
    if (!crashFilterInstalled) {
        previousCrashFilter = SetUnhandledExceptionFilter(restoreDisplayOnCrash);
        crashFilterInstalled = true;
    }
    if (thePlan.switchMode) {
        displayModeSwitched = switchDisplayMode(thePlan);
        if (!displayModeSwitched) {
            // Refused (a driver that lists the mode but cannot show it):
            // cover the desktop as it is, and do not try again later.
            thePlan.switchMode = false;
            coverDesktopInstead();
        }
    }
    ShowWindow(window->hwnd, SW_SHOW);
    SetForegroundWindow(window->hwnd);
    SetFocus(window->hwnd);
    ShowCursor(FALSE);
    // The system may keep another application in front (its foreground
    // lock): then the desktop is not left switched behind it, and the show
    // waits minimised until it is brought up.
    followActivation(window->hwnd, GetForegroundWindow() == window->hwnd);
}

void restoreDisplayMode()
{
    giveDesktopModeBack();
    thePlan.switchMode = false;
}

void destroyWindow(Window* window)
{
    restoreDisplayMode();
    holdScreen(false);
    applicationActive = false;
    if (!window)
        return;
    if (IsWindow(window->hwnd))
        DestroyWindow(window->hwnd);
    if (theShowWindow == window->hwnd)
        theShowWindow = nullptr;
    delete window;
}

bool windowExists(const Window* window)
{
    return window && IsWindow(window->hwnd);
}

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

PictureArea pictureArea(const Window*, uint32_t drawableWidth, uint32_t drawableHeight)
{
    // The plan's picture belongs to the screen it was made for; any other
    // size (a window the system resized) is filled.
    if (drawableWidth == thePlan.screenWidth && drawableHeight == thePlan.screenHeight)
        return thePlan.picture;
    return {0, 0, drawableWidth, drawableHeight};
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

void waitUntilShown(Window* window)
{
    while (windowExists(window) && IsIconic(window->hwnd)) {
        keepResponsive(window);
        if (quitKept) {
            // Closed while minimised: set-up finishes on a visible window
            // and the show ends at its first frame.
            ShowWindow(window->hwnd, SW_RESTORE);
            break;
        }
        if (IsIconic(window->hwnd))
            WaitMessage();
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
