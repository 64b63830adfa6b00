#include "platform/sdl/sdl_window.h"

#include <cstdio>

#include <SDL2/SDL_vulkan.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

namespace platform {

namespace {

// The window whose creation switched the display mode; the fatal-error path
// uses it to give the user their desktop back.
Window* switchedWindow = nullptr;

bool isMinimized(const Window* window)
{
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

} // namespace

WindowResult createWindow(const char* title, uint32_t width, uint32_t height)
{
    WindowResult result;
    // Only window systems that show something: never SDL's offscreen or
    // dummy drivers, which would play the show to nobody.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
    int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (initResult != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        result.error = WindowError::VideoSystem;
        result.errorCode = initResult;
        return result;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        result.error = WindowError::VideoSystem;
        result.errorCode = -1;
        return result;
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const bool switchMode = needsDisplayModeSwitch(static_cast<uint32_t>(desktop.w),
                                                   static_cast<uint32_t>(desktop.h), width, height);
    SDL_DisplayMode mode{};
    if (switchMode) {
        // Only an exact mode will do: the show renders at exactly this size.
        SDL_DisplayMode wanted{};
        wanted.w = w;
        wanted.h = h;
        if (!SDL_GetClosestDisplayMode(0, &wanted, &mode) || mode.w != w || mode.h != h) {
            result.error = WindowError::DisplayMode;
            return result;
        }
    }

    Uint32 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (switchMode)
        flags |= SDL_WINDOW_FULLSCREEN;
    SDL_Window* sdlWindow = SDL_CreateWindow(title, 0, 0, w, h, flags);
    if (!sdlWindow) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        result.error = WindowError::CreateWindow;
        return result;
    }

    auto* window = new Window{sdlWindow, switchMode};
    if (switchMode) {
        switchedWindow = window;
        int actualW = 0, actualH = 0;
        if (SDL_SetWindowDisplayMode(sdlWindow, &mode) != 0) {
            destroyWindow(window);
            result.error = WindowError::DisplayMode;
            return result;
        }
        SDL_ShowWindow(sdlWindow);
        SDL_GetWindowSize(sdlWindow, &actualW, &actualH);
        if (actualW != w || actualH != h) {
            destroyWindow(window);
            result.error = WindowError::DisplayMode;
            return result;
        }
    } else {
        SDL_ShowWindow(sdlWindow);
    }
    SDL_RaiseWindow(sdlWindow);
    SDL_SetWindowInputFocus(sdlWindow);
    SDL_ShowCursor(SDL_DISABLE);

    result.window = window;
    return result;
}

void restoreDisplayMode()
{
    if (switchedWindow && switchedWindow->sdl)
        SDL_SetWindowFullscreen(switchedWindow->sdl, 0);
    switchedWindow = nullptr;
}

void destroyWindow(Window* window)
{
    if (!window)
        return;
    if (window == switchedWindow)
        restoreDisplayMode();
    if (window->sdl)
        SDL_DestroyWindow(window->sdl);
    delete window;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool windowExists(const Window* window)
{
    return window && window->sdl && SDL_GetWindowID(window->sdl) != 0;
}

void clientSize(const Window* window, uint32_t& width, uint32_t& height)
{
    int w = 0, h = 0;
    if (window && window->sdl && !isMinimized(window))
        SDL_Vulkan_GetDrawableSize(window->sdl, &w, &h);
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
}

uint32_t refreshRate(const Window* window)
{
    const int display = window && window->sdl ? SDL_GetWindowDisplayIndex(window->sdl) : 0;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    return uint32_t(mode.refresh_rate);
}

// The events are gathered and stay queued for pumpMessages, which acts on them.
void keepResponsive(Window*) { SDL_PumpEvents(); }

bool pumpMessages(Window* window, int* lastKey)
{
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                return true;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    return true;
                break;
            case SDL_KEYDOWN: {
                if (event.key.keysym.sym == SDLK_ESCAPE)
                    return true;
                int key = virtualKeyFromSdl(event.key.keysym.sym);
                if (key != 0 && lastKey)
                    *lastKey = key;
                break;
            }
            default:
                break;
            }
        }
        // A minimised window shows nothing: sleep in the event queue until
        // it comes back instead of rendering into the void.
        if (!windowExists(window) || !isMinimized(window))
            return false;
        SDL_WaitEvent(nullptr);
    }
}

} // namespace platform
