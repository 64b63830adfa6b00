// What the Windows window procedure does with each message before passing it
// on to the default procedure.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/window_messages.h"

namespace {

using platform::MessageAction;

struct MessageCase {
    const char* what;
    uint32_t message;
    uint64_t wParam;
    MessageAction action;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.what; }

class WindowMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(WindowMessages, MapToTheirAction)
{
    const MessageCase& c = GetParam();
    EXPECT_EQ(platform::windowMessageAction(c.message, c.wParam), c.action) << c.what;
}

constexpr uint32_t kMessageKeyUp = 0x0101;     // WM_KEYUP
constexpr uint32_t kMessageSysKeyDown = 0x0104; // WM_SYSKEYDOWN
constexpr uint32_t kMessageChar = 0x0102;      // WM_CHAR
constexpr uint32_t kMessageDestroy = 0x0002;   // WM_DESTROY
constexpr uint32_t kMessageMouseMove = 0x0200; // WM_MOUSEMOVE

INSTANTIATE_TEST_SUITE_P(
    Messages, WindowMessages,
    testing::Values(
        MessageCase{"paint", platform::kMessagePaint, 0, MessageAction::Validate},
        MessageCase{"close", platform::kMessageClose, 0, MessageAction::DestroyAndQuit},
        MessageCase{"Esc down", platform::kMessageKeyDown, platform::VK_ESCAPE_KEY, MessageAction::Quit},
        MessageCase{"F down", platform::kMessageKeyDown, platform::VK_F_KEY, MessageAction::StoreKey},
        MessageCase{"space down", platform::kMessageKeyDown, 0x20, MessageAction::StoreKey},
        // Only key-down counts: releasing Esc, or its character, ends nothing.
        MessageCase{"Esc up", kMessageKeyUp, platform::VK_ESCAPE_KEY, MessageAction::PassOn},
        MessageCase{"Esc character", kMessageChar, platform::VK_ESCAPE_KEY, MessageAction::PassOn},
        MessageCase{"Alt+F down", kMessageSysKeyDown, platform::VK_F_KEY, MessageAction::PassOn},
        MessageCase{"destroy", kMessageDestroy, 0, MessageAction::PassOn},
        MessageCase{"mouse move", kMessageMouseMove, 0x0001, MessageAction::PassOn}));

} // namespace
