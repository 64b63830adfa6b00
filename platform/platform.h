#pragma once
// The operating-system services the engine and the show need: one full-screen
// window with its messages, the high-resolution clock, sleeping, the fatal
// message box and the Vulkan surface. Backends: sdl/ (Linux) and win32/.
// Nothing outside platform/ includes SDL or Windows headers.

#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

namespace platform {

struct Window;

// Windows virtual-key codes, the values the show's key handling speaks.
constexpr int VK_ESCAPE_KEY = 27;
constexpr int VK_F_KEY = 0x46;

enum class WindowError {
    None,
    VideoSystem,     // the window system could not be started (code in errorCode)
    DisplayMode,     // the display could not be switched to the requested size
    CreateWindow,    // the window itself could not be created
};

struct WindowResult {
    Window* window = nullptr;
    WindowError error = WindowError::None;
    int errorCode = 0;
};

// A screen needs switching only when neither of its dimensions matches.
constexpr bool needsDisplayModeSwitch(uint32_t screenWidth, uint32_t screenHeight,
                                      uint32_t width, uint32_t height)
{
    return screenWidth != width && screenHeight != height;
}

// Opens a borderless window of width x height at (0, 0), switching the display
// mode to that size first when needsDisplayModeSwitch says so. The window is
// shown, raised and focused, and the mouse cursor is hidden.
WindowResult createWindow(const char* title, uint32_t width, uint32_t height);

// Puts the display back into the mode it had before createWindow switched it.
// Does nothing when no switch happened. Safe to call from the fatal-error path.
void restoreDisplayMode();

// Restores the display mode and destroys the window.
void destroyWindow(Window* window);

bool windowExists(const Window* window);

// Size of the drawable area in pixels; 0 x 0 while minimised.
void clientSize(const Window* window, uint32_t& width, uint32_t& height);

// Refreshes per second of the screen the window is on (of the main screen
// without a window); 0 when the system does not tell it.
uint32_t refreshRate(const Window* window);

// Removes and handles every pending message. Closing the window and Esc post
// quit; every other key press (auto-repeats included) is stored as its Windows
// virtual-key code in *lastKey. While the window is minimised this blocks
// until it is restored or quit is posted. Returns true when quit was seen;
// the messages after it are left for the next call.
bool pumpMessages(Window* window, int* lastKey);

// For the long set-up between createWindow and the frame loop: handles the
// window's pending messages, so the system does not take the show for hung
// (Windows greys out a window whose messages wait longer than 5 s). Nothing
// is acted on: key presses are dropped, and a quit (Esc, closing) is kept
// for the frame loop's first pumpMessages, so the show ends cleanly after
// its first frame. Only the window's own thread may call it.
void keepResponsive(Window* window);

// --- Time ---------------------------------------------------------------

// The clock behind counter(), frequency() and sleepMilliseconds(). Tests and
// tools install their own; nullptr restores the system clock.
struct Clock {
    uint64_t (*counter)(void* user);
    uint64_t (*frequency)(void* user);
    void (*sleepMilliseconds)(void* user, uint32_t ms);
    void* user;
};
void setClock(const Clock* clock);

uint64_t counter();
uint64_t frequency();
void sleepMilliseconds(uint32_t ms);

// counter / frequency * 1e9 + (counter % frequency) * 1e9 / frequency, in
// 64-bit integers: exact for any counter value without overflowing.
constexpr uint64_t counterToNanoseconds(uint64_t count, uint64_t freq)
{
    return (count / freq) * 1000000000ull + ((count % freq) * 1000000000ull) / freq;
}

// The current time of the installed clock in nanoseconds.
inline uint64_t nanoseconds() { return counterToNanoseconds(counter(), frequency()); }

// --- Messages to the user ----------------------------------------------

// A modal box with the given caption, the text and one OK button, owned by no
// window. The text is also written to standard error, so runs without a
// screen still show it.
void showMessageBox(const char* caption, const char* text);

// Ends the process once the fatal error's box has been answered, without
// running anything of the program's own: no destructors, no cleanup. On
// Windows it exits normally with exit code 1 (abort would raise a second box,
// "abnormal program termination", or a crash report there); elsewhere it
// aborts, leaving a core dump to look at.
[[noreturn]] void exitAfterFatalError();

// --- Vulkan ---------------------------------------------------------------

// Whether the Vulkan loader can be used at all. On Windows it is a part of
// the GPU driver, loaded when first asked for, so a PC without one runs the
// program as far as this question; elsewhere the program is linked to it.
bool vulkanLoaderAvailable();

// Instance extensions the surface needs: "VK_KHR_surface" first, then the
// platform's own surface extension(s).
std::vector<const char*> vulkanInstanceExtensions();

VkResult createVulkanSurface(Window* window, VkInstance instance, VkSurfaceKHR* surface);

} // namespace platform
