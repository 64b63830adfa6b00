// What the Windows window procedure does with each message, whether the
// default procedure sees it too, and what activation does to the display mode.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/window_messages.h"

namespace {

using platform::DisplayModeStep;
using platform::MessageAction;

// Feeds each row's message number, wParam and active flag to platform::windowMessageAction, then
// hands the action that comes back to passesToDefaultProcedure, so one row checks both steps in
// turn. These functions take plain values, so no window is opened, and the rows share no state and
// can run in any order. The display mode has its own table and loop at the end, because its answer
// depends on three flags rather than on a message.
struct MessageCase {
    const char* what;
    uint32_t message;
    uint64_t wParam;
    // The state before the message arrives: the activation row has false here and the deactivation
    // row true.
    bool windowActive;
    MessageAction action;
    // Depends on the action alone, so rows with the same action must agree: CloseAsQuit and Refuse
    // are false, the other actions in the table true.
    bool passedOn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.what;
}

class WindowMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(WindowMessages, MapToTheirAction)
{
    const MessageCase& c = GetParam();
    const MessageAction action = platform::windowMessageAction(c.message, c.wParam, c.windowActive);
    EXPECT_EQ(action, c.action) << c.what;
    // Takes the action just computed, not the expected one, so a wrong action can fail both checks
    // of a row.
    EXPECT_EQ(platform::passesToDefaultProcedure(action), c.passedOn) << c.what;
}

constexpr uint32_t kMessageKeyUp = 0x0101;      // WM_KEYUP
constexpr uint32_t kMessageSysKeyDown = 0x0104; // WM_SYSKEYDOWN
constexpr uint32_t kMessageChar = 0x0102;       // WM_CHAR
constexpr uint32_t kMessageDestroy = 0x0002;    // WM_DESTROY
constexpr uint32_t kMessageMouseMove = 0x0200;  // WM_MOUSEMOVE
constexpr uint64_t kCommandClose = 0xF060;      // SC_CLOSE, what Alt+F4 becomes
constexpr uint64_t kCommandMinimize = 0xF020;   // SC_MINIMIZE
constexpr uint64_t kVkF4 = 0x73;

// A new case needs only a row here. Some rows work as pairs: the two screen saver rows differ only
// in windowActive, and that alone turns Refuse into PassOn. The monitor power row sets a low bit
// because Windows uses the low four bits of a system command's wParam itself, so comparing the
// whole value with the constant would miss it.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowMessages,
    testing::Values(
        MessageCase{"paint", platform::kMessagePaint, 0, true, MessageAction::Validate, true},
        // The default procedure would destroy the window under the swapchain.
        MessageCase{"close", platform::kMessageClose, 0, true, MessageAction::CloseAsQuit, false},
        MessageCase{"close while inactive", platform::kMessageClose, 0, false, MessageAction::CloseAsQuit, false},
        MessageCase{"Esc down", platform::kMessageKeyDown, platform::VK_ESCAPE_KEY, true, MessageAction::Quit, true},
        MessageCase{"F down", platform::kMessageKeyDown, platform::VK_F_KEY, true, MessageAction::StoreKey, true},
        MessageCase{"space down", platform::kMessageKeyDown, 0x20, true, MessageAction::StoreKey, true},
        // Only key-down counts: releasing Esc, or its character, ends nothing.
        MessageCase{"Esc up", kMessageKeyUp, platform::VK_ESCAPE_KEY, true, MessageAction::PassOn, true},
        MessageCase{"Esc character", kMessageChar, platform::VK_ESCAPE_KEY, true, MessageAction::PassOn, true},
        MessageCase{"Alt+F down", kMessageSysKeyDown, platform::VK_F_KEY, true, MessageAction::PassOn, true},
        // Alt+F4 reaches the default procedure, which turns it into SC_CLOSE
        // and that into a close message.
        MessageCase{"Alt+F4 down", kMessageSysKeyDown, kVkF4, true, MessageAction::PassOn, true},
        MessageCase{"close command", platform::kMessageSysCommand, kCommandClose, true, MessageAction::PassOn, true},
        MessageCase{"screen saver", platform::kMessageSysCommand, platform::kCommandScreenSave, true,
                    MessageAction::Refuse, false},
        MessageCase{"monitor power, low bits set", platform::kMessageSysCommand, platform::kCommandMonitorPower | 0x2,
                    true, MessageAction::Refuse, false},
        MessageCase{"screen saver while another application is active", platform::kMessageSysCommand,
                    platform::kCommandScreenSave, false, MessageAction::PassOn, true},
        MessageCase{"minimise command", platform::kMessageSysCommand, kCommandMinimize, true, MessageAction::PassOn,
                    true},
        MessageCase{"application activated", platform::kMessageActivateApp, 1, false, MessageAction::Activated, true},
        MessageCase{"application deactivated", platform::kMessageActivateApp, 0, true, MessageAction::Deactivated,
                    true},
        MessageCase{"destroy", kMessageDestroy, 0, true, MessageAction::PassOn, true},
        MessageCase{"mouse move", kMessageMouseMove, 0x0001, true, MessageAction::PassOn, true}));

// The rows follow one rule: a step is taken only if the show mode is wanted and activated differs
// from showModeSet. Activated, wanted and not yet set gives SwitchToShowMode; with the mode
// already set it gives Keep.
TEST(DisplayModeOnActivation, DesktopGetsItsModeBackOnlyWhileAnotherApplicationIsActive)
{
    struct Case {
        const char* what;
        // The six rows leave out the two combinations where the mode is set without being wanted.
        bool activated, showModeWanted, showModeSet;
        DisplayModeStep step;
    } cases[] = {
        {"Alt-Tab away from the switched show", false, true, true, DisplayModeStep::RestoreDesktopAndMinimise},
        {"back to the show", true, true, false, DisplayModeStep::SwitchToShowMode},
        {"activated while the show's mode is on (start-up)", true, true, true, DisplayModeStep::Keep},
        {"deactivated again while minimised", false, true, false, DisplayModeStep::Keep},
        {"no switch needed: deactivated", false, false, false, DisplayModeStep::Keep},
        {"no switch needed: activated", true, false, false, DisplayModeStep::Keep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::displayModeStepOnActivation(c.activated, c.showModeWanted, c.showModeSet), c.step)
            << c.what;
}

} // namespace
