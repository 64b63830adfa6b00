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
    bool switchMode =
        needsDisplayModeSwitch(static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), width, height);
    SDL_DisplayMode mode{};
    if (switchMode) {
        // Only an exact mode will do: the show renders at exactly this size.
        // Without one the show plays in a window of its size.
        SDL_DisplayMode wanted{};
        wanted.w = w;
        wanted.h = h;
        if (!SDL_GetClosestDisplayMode(0, &wanted, &mode) || mode.w != w || mode.h != h)
            switchMode = false;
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

    auto* window = new Window{sdlWindow, switchMode, mode};
    result.window = window;
    return result;
}

void showWindow(Window* window)
{
    if (!window || !window->sdl)
        return;
    SDL_Window* sdlWindow = window->sdl;
    if (window->switchedDisplayMode) {
        switchedWindow = window;
        const int w = window->showMode.w;
        const int h = window->showMode.h;
        int actualW = 0, actualH = 0;
        const bool set = SDL_SetWindowDisplayMode(sdlWindow, &window->showMode) == 0;
        SDL_ShowWindow(sdlWindow);
        SDL_GetWindowSize(sdlWindow, &actualW, &actualH);
        if (!set || actualW != w || actualH != h) {
            // Refused: the show plays in a window of its size on the desktop.
            restoreDisplayMode();
            window->switchedDisplayMode = false;
        }
    } else {
        SDL_ShowWindow(sdlWindow);
    }
    SDL_RaiseWindow(sdlWindow);
    SDL_SetWindowInputFocus(sdlWindow);
    SDL_ShowCursor(SDL_DISABLE);
}

void waitUntilShown(Window* window)
{
    // The events stay queued for pumpMessages; a quit meanwhile brings the
    // window back so set-up can finish.
    while (windowExists(window) && isMinimized(window)) {
        SDL_PumpEvents();
        if (SDL_HasEvent(SDL_QUIT)) {
            SDL_RestoreWindow(window->sdl);
            break;
        }
        SDL_Delay(50);
    }
}

bool becomeOnlyInstance(const char*)
{
    return true;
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

// The window is the show's size or follows it: the picture fills it.
PictureArea pictureArea(const Window*, uint32_t drawableWidth, uint32_t drawableHeight)
{
    return {0, 0, drawableWidth, drawableHeight};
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
void keepResponsive(Window*)
{
    SDL_PumpEvents();
}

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
