#include "platform/win32/window_messages.h"

#include "platform/platform.h"

namespace platform {

MessageAction windowMessageAction(uint32_t message, uint64_t wParam)
{
    switch (message) {
    case kMessagePaint:
        return MessageAction::Validate;
    case kMessageClose:
        return MessageAction::DestroyAndQuit;
    case kMessageKeyDown:
        // On key-down wParam is already the virtual-key code the show speaks.
        return wParam == uint64_t(VK_ESCAPE_KEY) ? MessageAction::Quit : MessageAction::StoreKey;
    default:
        return MessageAction::PassOn;
    }
}

} // namespace platform
