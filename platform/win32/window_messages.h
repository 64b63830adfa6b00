#pragma once
// What the show's window procedure does with each message, kept apart from
// the Win32 calls so it can be tested on any system. Message numbers, command
// codes and key codes are the Windows values.
#include <cstdint>

namespace platform {

constexpr uint32_t kMessageActivateApp = 0x001C; // WM_ACTIVATEAPP, wParam: being activated
constexpr uint32_t kMessagePaint = 0x000F;       // WM_PAINT
constexpr uint32_t kMessageClose = 0x0010;       // WM_CLOSE
constexpr uint32_t kMessageKeyDown = 0x0100;     // WM_KEYDOWN
constexpr uint32_t kMessageSysCommand = 0x0112;  // WM_SYSCOMMAND

// System commands, compared with wParam & kSysCommandMask: the system uses the
// four low bits itself.
constexpr uint64_t kSysCommandMask = 0xFFF0;
constexpr uint64_t kCommandScreenSave = 0xF140;   // SC_SCREENSAVE
constexpr uint64_t kCommandMonitorPower = 0xF170; // SC_MONITORPOWER

enum class MessageAction {
    PassOn,      // only the default window procedure
    Validate,    // mark the whole client area as painted
    CloseAsQuit, // post quit (exit code 0) and keep the window: the swapchain
                 // still presents to it, so it goes only after the swapchain
    Quit,        // post quit
    StoreKey,    // the key's virtual-key code becomes the last key pressed
    Refuse,      // answer 0: the system must not start the screen saver or
                 // power the monitor down while the show has the screen
    Activated,   // the show's application became the active one
    Deactivated, // another application became the active one
};

// windowActive: the show's window is the active one (its application has the
// activation).
MessageAction windowMessageAction(uint32_t message, uint64_t wParam, bool windowActive);

// Whether the message then goes to the default window procedure too. Closing
// does not: the default procedure would destroy the window at once.
bool passesToDefaultProcedure(MessageAction action);

// What activation changes about the display mode when the show switched it
// for its window: another application gets the desktop's own mode back (and
// the show's window is minimised), and the show's mode returns with the show.
enum class DisplayModeStep {
    Keep,
    RestoreDesktopAndMinimise,
    SwitchToShowMode,
};

// showModeWanted: the screen needed switching for the show when it started;
// showModeSet: the show's mode is the current one.
DisplayModeStep displayModeStepOnActivation(bool activated, bool showModeWanted, bool showModeSet);

} // namespace platform
