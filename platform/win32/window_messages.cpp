/*
 * Decides from plain numbers what a window message means and what a change of activation does to
 * the display mode. Nothing here keeps state or calls the system: the window procedure passes in
 * its flags and carries out the answers.
 */
#include "platform/win32/window_messages.h"

#include "platform/platform.h"

namespace platform {

MessageAction windowMessageAction(uint32_t message, uint64_t wParam, bool windowActive)
{
    switch (message) {
    case kMessagePaint:
        return MessageAction::Validate;
    case kMessageClose:
        return MessageAction::CloseAsQuit;
    case kMessageKeyDown:
        // On key-down wParam is already the virtual-key code the show speaks.
        return wParam == uint64_t(VK_ESCAPE_KEY) ? MessageAction::Quit : MessageAction::StoreKey;
    case kMessageSysCommand: {
        // The low four bits are masked off before comparing: 0xF172 becomes 0xF170, the monitor
        // power command.
        const uint64_t command = wParam & kSysCommandMask;
        const bool blanksTheScreen = command == kCommandScreenSave || command == kCommandMonitorPower;
        return blanksTheScreen && windowActive ? MessageAction::Refuse : MessageAction::PassOn;
    }
    case kMessageActivateApp:
        return wParam != 0 ? MessageAction::Activated : MessageAction::Deactivated;
    default:
        return MessageAction::PassOn;
    }
}

bool passesToDefaultProcedure(MessageAction action)
{
    return action != MessageAction::CloseAsQuit && action != MessageAction::Refuse;
}

DisplayModeStep displayModeStepOnActivation(bool activated, bool showModeWanted, bool showModeSet)
{
    if (activated)
        return showModeWanted && !showModeSet ? DisplayModeStep::SwitchToShowMode : DisplayModeStep::Keep;
    // Losing the activation looks only at the mode now set, so a second deactivation changes
    // nothing.
    return showModeSet ? DisplayModeStep::RestoreDesktopAndMinimise : DisplayModeStep::Keep;
}

} // namespace platform
