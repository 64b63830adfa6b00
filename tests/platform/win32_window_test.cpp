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
    // As wide as the screen, so no display-mode switch is asked for.
    const uint32_t width = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    const uint32_t height = 240;
    platform::Window* window = nullptr;
    int lastKey = 0;

    void SetUp() override
    {
        static int windows = 0;
        // Each test registers its own class: a class name is taken once per process.
        const std::string title = "lorvane-platform-test-" + std::to_string(++windows);
        platform::WindowResult result = platform::createWindow(title.c_str(), width, height);
        ASSERT_EQ(result.error, platform::WindowError::None) << "code " << result.errorCode;
        window = result.window;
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

TEST_F(Win32Window, OpensAPopupOfTheAskedSize)
{
    uint32_t clientWidth = 0, clientHeight = 0;
    platform::clientSize(window, clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, width);
    EXPECT_EQ(clientHeight, height);
    EXPECT_TRUE(platform::windowExists(window));
    EXPECT_EQ(GetWindowLongA(window->hwnd, GWL_STYLE) & (WS_POPUP | WS_CAPTION), LONG(WS_POPUP));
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

TEST_F(Win32Window, DisplayStaysOnWhileTheWindowIsOpen)
{
    // Asking again answers with what the window asked for.
    const EXECUTION_STATE kept = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
    EXPECT_EQ(SetThreadExecutionState(kept) & kept, kept);
    platform::destroyWindow(window);
    window = nullptr;
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS) & kept, EXECUTION_STATE(ES_CONTINUOUS));
    EXPECT_EQ(platform::showWindowHandle(), nullptr);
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
