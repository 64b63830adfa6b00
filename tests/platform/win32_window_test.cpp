// The Win32 backend on a real window (under Wine on a virtual screen here):
// what the window procedure and the message pump make of the messages the
// show cares about.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_window.h"

namespace {

class Win32Window : public testing::Test {
protected:
    // As wide as the screen and of a height no display offers as a mode:
    // the window covers the screen with the picture centred in it.
    const uint32_t screenWidth = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    const uint32_t screenHeight = uint32_t(GetSystemMetrics(SM_CYSCREEN));
    const uint32_t width = screenWidth;
    const uint32_t height = 241;
    std::string title;
    platform::Window* window = nullptr;
    int lastKey = 0;

    void SetUp() override
    {
        static int windows = 0;
        // Each test registers its own class: a class name is taken once per process.
        title = "lorvane-platform-test-" + std::to_string(++windows);
        platform::WindowResult result = platform::createWindow(title.c_str(), width, height);
        ASSERT_EQ(result.error, platform::WindowError::None) << "code " << result.errorCode;
        window = result.window;
        // Made hidden, so nothing is shown before the show can run.
        EXPECT_FALSE(IsWindowVisible(window->hwnd));
        platform::showWindow(window);
        EXPECT_TRUE(IsWindowVisible(window->hwnd));
        // What showing the window queued (paint, activation) is handled first.
        ASSERT_FALSE(platform::pumpMessages(window, &lastKey));
    }
    void TearDown() override
    {
        if (window)
            platform::destroyWindow(window);
    }

    void post(UINT message, WPARAM wParam) { ASSERT_TRUE(PostMessageA(window->hwnd, message, wParam, 0)); }
};

TEST_F(Win32Window, CoversTheScreenWithThePictureCentred)
{
    uint32_t clientWidth = 0, clientHeight = 0;
    platform::clientSize(window, clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, screenWidth);
    EXPECT_EQ(clientHeight, screenHeight);
    EXPECT_TRUE(platform::windowExists(window));
    EXPECT_EQ(GetWindowLongA(window->hwnd, GWL_STYLE) & (WS_POPUP | WS_CAPTION), LONG(WS_POPUP));

    // No strip of desktop left: the window is the whole screen.
    RECT whole{};
    ASSERT_TRUE(GetWindowRect(window->hwnd, &whole));
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, LONG(screenWidth));
    EXPECT_EQ(whole.bottom, LONG(screenHeight));
    // The picture in the middle of it.
    const platform::PictureArea picture = platform::pictureArea(window, clientWidth, clientHeight);
    EXPECT_EQ(picture.x, 0);
    EXPECT_EQ(picture.y, int32_t((screenHeight - height) / 2));
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    // Any other size (a window the system resized) is filled.
    const platform::PictureArea other = platform::pictureArea(window, 640, 480);
    EXPECT_EQ(other.x, 0);
    EXPECT_EQ(other.y, 0);
    EXPECT_EQ(other.width, 640u);
    EXPECT_EQ(other.height, 480u);
}

TEST_F(Win32Window, KeysOtherThanEscBecomeTheLastKey)
{
    post(WM_KEYDOWN, platform::VK_F_KEY);
    EXPECT_FALSE(platform::pumpMessages(window, &lastKey));
    EXPECT_EQ(lastKey, platform::VK_F_KEY);

    post(WM_KEYDOWN, VK_SPACE);
    post(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(platform::pumpMessages(window, &lastKey));
    EXPECT_EQ(lastKey, VK_SPACE);
}

TEST_F(Win32Window, EscPostsQuitAndLeavesTheWindow)
{
    post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_TRUE(platform::pumpMessages(window, &lastKey));
    EXPECT_EQ(lastKey, 0);
    EXPECT_TRUE(platform::windowExists(window));
}

// During set-up the messages are taken out of the queue (so Windows never
// takes the show for hung) but nothing is acted on until the loop: keys are
// dropped, and Esc's quit waits for the loop's first pump.
TEST_F(Win32Window, SetUpPumpKeepsQuitForTheLoopAndDropsKeys)
{
    post(WM_KEYDOWN, platform::VK_F_KEY);
    post(WM_KEYDOWN, VK_ESCAPE);
    platform::keepResponsive(window);
    MSG pending;
    EXPECT_FALSE(PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(platform::windowExists(window));
    EXPECT_TRUE(platform::pumpMessages(window, &lastKey));
    EXPECT_EQ(lastKey, 0);
    // Reported once: the next pump starts afresh.
    EXPECT_FALSE(platform::pumpMessages(window, &lastKey));
}

// Closing (Alt+F4, the taskbar) ends the show as Esc does: the window stays
// until the show has taken its swapchain down, and destroyWindow removes it.
TEST_F(Win32Window, ClosingPostsQuitAndLeavesTheWindowToTheShow)
{
    post(WM_CLOSE, 0);
    EXPECT_TRUE(platform::pumpMessages(window, &lastKey));
    EXPECT_TRUE(platform::windowExists(window));
    const HWND hwnd = window->hwnd;
    platform::destroyWindow(window);
    window = nullptr;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32Window, ClassAndWindowBelongToTheModule)
{
    // This program's own module: the static library is linked into it.
    EXPECT_EQ(platform::moduleHandle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(HINSTANCE(GetClassLongPtrA(window->hwnd, GCLP_HMODULE)), platform::moduleHandle());
    EXPECT_EQ(HINSTANCE(GetWindowLongPtrA(window->hwnd, GWLP_HINSTANCE)), platform::moduleHandle());
    EXPECT_EQ(platform::showWindowHandle(), window->hwnd);
}

// The state the thread asked for; a call without ES_CONTINUOUS changes
// nothing lasting.
EXECUTION_STATE executionState()
{
    return SetThreadExecutionState(0);
}

TEST_F(Win32Window, DisplayStaysOnOnlyWhileTheShowIsActive)
{
    const EXECUTION_STATE kept = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
    ASSERT_EQ(GetForegroundWindow(), window->hwnd);
    EXPECT_EQ(executionState() & kept, kept);
    // Another application active: the display may sleep again.
    SendMessageA(window->hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(executionState() & kept, EXECUTION_STATE(ES_CONTINUOUS));
    SendMessageA(window->hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(executionState() & kept, kept);
    platform::destroyWindow(window);
    window = nullptr;
    EXPECT_EQ(executionState() & kept, EXECUTION_STATE(ES_CONTINUOUS));
    EXPECT_EQ(platform::showWindowHandle(), nullptr);
}

// The taskbar and Alt-Tab show the program's own icon (linked into this
// test as into the programs), not the system's.
TEST_F(Win32Window, ClassCarriesTheProgramsIcon)
{
    const auto icon = HICON(GetClassLongPtrW(window->hwnd, GCLP_HICON));
    const auto small = HICON(GetClassLongPtrW(window->hwnd, GCLP_HICONSM));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32512)));
    EXPECT_EQ(icon, HICON(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                     GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED)));
}

// A second start while the show runs: the first comes to the front, the
// second is told to end.
TEST_F(Win32Window, SecondInstanceBringsTheFirstToTheFront)
{
    const std::string name = title;
    EXPECT_TRUE(platform::becomeOnlyInstance(name.c_str()));
    ShowWindow(window->hwnd, SW_MINIMIZE);
    EXPECT_FALSE(platform::becomeOnlyInstance(name.c_str()));
    // The restore was asked for asynchronously: its messages come in the pump.
    for (int i = 0; i < 50 && IsIconic(window->hwnd); i++) {
        platform::keepResponsive(window);
        Sleep(20);
    }
    EXPECT_FALSE(IsIconic(window->hwnd));
}

// Set-up that finds its window minimised (another window took the focus)
// waits until it is back: a minimised window's picture is 0 x 0.
TEST_F(Win32Window, SetUpWaitsForAMinimisedWindow)
{
    ShowWindow(window->hwnd, SW_MINIMIZE);
    uint32_t w = 1, h = 1;
    platform::clientSize(window, w, h);
    EXPECT_EQ(w, 0u);
    // The user closes it from the taskbar meanwhile: set-up still gets a
    // picture, and the quit waits for the loop.
    post(WM_CLOSE, 0);
    platform::waitUntilShown(window);
    platform::clientSize(window, w, h);
    EXPECT_EQ(w, screenWidth);
    EXPECT_EQ(h, screenHeight);
    EXPECT_TRUE(platform::pumpMessages(window, &lastKey));
}

// The programs' manifest (linked into this test too) declares per-monitor
// awareness: sizes are real pixels on a scaled desktop.
TEST(Win32Dpi, ProcessIsPerMonitorAware)
{
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

// What the loader read from the manifest, in the namespace Windows reads it
// from (an element anywhere else is ignored). Wine runs every process per-
// monitor aware whatever its manifest says, so there the awareness above
// holds without one; these settings do not.
std::wstring manifestSetting(const wchar_t* settingsNamespace, const wchar_t* name)
{
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, nullptr, settingsNamespace, name, value, std::size(value), &written))
        return L"(not declared)";
    return value;
}

TEST(Win32Dpi, ManifestDeclaresPerMonitorAwareness)
{
    EXPECT_EQ(manifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    // Windows 10 before 1607 reads only this one.
    EXPECT_EQ(manifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

TEST(Win32Vulkan, LoaderIsFound)
{
    // Wine's own loader here; a PC without a Vulkan driver answers false.
    EXPECT_TRUE(platform::vulkanLoaderAvailable());
}

TEST(Win32Vulkan, AsksForTheWin32Surface)
{
    const std::vector<const char*> extensions = platform::vulkanInstanceExtensions();
    ASSERT_EQ(extensions.size(), 2u);
    EXPECT_STREQ(extensions[0], "VK_KHR_surface");
    EXPECT_STREQ(extensions[1], "VK_KHR_win32_surface");
}

} // namespace
