#pragma once
#include <SDL2/SDL_keycode.h>

namespace platform {

// The Windows virtual-key code of an SDL key, 0 for keys without one.
int virtualKeyFromSdl(SDL_Keycode key);

} // namespace platform
