#include <cstdio>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/platform.h"

namespace platform {

void showMessageBox(const char* caption, const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);

    // OK answers both Return and Esc, so the box can be dismissed from the keyboard.
    SDL_MessageBoxButtonData ok{};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.buttonid = 1;
    ok.text = "OK";

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = 1;
    box.buttons = &ok;

    int pressed = 0;
    // Without a screen this fails at once; the text is already on stderr.
    SDL_ShowMessageBox(&box, &pressed);
}

void exitAfterFatalError()
{
    std::abort();
}

} // namespace platform
