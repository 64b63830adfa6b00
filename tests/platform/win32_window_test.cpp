// The Win32 backend on a real window (under Wine on a virtual screen here):
// what the window procedure and the message pump make of the messages the
// show cares about.
#include <gtest/gtest.h>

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
    void TearDown() override { platform::destroyWindow(window); }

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

TEST_F(Win32Window, ClosingDestroysTheWindowAndPostsQuit)
{
    post(WM_CLOSE, 0);
    EXPECT_TRUE(platform::pumpMessages(window, &lastKey));
    EXPECT_FALSE(platform::windowExists(window));
    uint32_t clientWidth = 1, clientHeight = 1;
    platform::clientSize(window, clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, 0u);
    EXPECT_EQ(clientHeight, 0u);
}

TEST(Win32Vulkan, AsksForTheWin32Surface)
{
    const std::vector<const char*> extensions = platform::vulkanInstanceExtensions();
    ASSERT_EQ(extensions.size(), 2u);
    EXPECT_STREQ(extensions[0], "VK_KHR_surface");
    EXPECT_STREQ(extensions[1], "VK_KHR_win32_surface");
}

} // namespace
