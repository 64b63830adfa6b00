#pragma once
// What the show's window procedure does with each message, kept apart from
// the Win32 calls so it can be tested on any system. Message numbers and key
// codes are the Windows values.
#include <cstdint>

namespace platform {

constexpr uint32_t kMessagePaint = 0x000F;   // WM_PAINT
constexpr uint32_t kMessageClose = 0x0010;   // WM_CLOSE
constexpr uint32_t kMessageKeyDown = 0x0100; // WM_KEYDOWN

enum class MessageAction {
    PassOn,          // only the default window procedure
    Validate,        // mark the whole client area as painted
    DestroyAndQuit,  // destroy the window and post quit (exit code 0)
    Quit,            // post quit
    StoreKey,        // the key's virtual-key code becomes the last key pressed
};

// Every message goes to the default window procedure after this action.
MessageAction windowMessageAction(uint32_t message, uint64_t wParam);

} // namespace platform
