#pragma once
#include <SDL2/SDL.h>

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
    bool switchedDisplayMode = false;
    SDL_DisplayMode showMode{}; // the mode showWindow switches to
};

} // namespace platform
