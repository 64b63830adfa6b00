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
    VideoSystem,  // the window system could not be started (code in errorCode)
    CreateWindow, // the window itself could not be created
};

struct WindowResult {
    Window* window = nullptr;
    WindowError error = WindowError::None;
    int errorCode = 0;
};

// A screen of any other size than the show's leaves something uncovered (or
// cut off): the show wants a switch whenever either dimension differs.
constexpr bool needsDisplayModeSwitch(uint32_t screenWidth, uint32_t screenHeight, uint32_t width, uint32_t height)
{
    return screenWidth != width || screenHeight != height;
}

// Opens the show's borderless window, hidden, with a picture of width x height,
// and decides how it will take the screen; nothing about the display changes
// yet, so whatever fails between this and showWindow (no usable Vulkan
// device) fails on the user's own desktop. The window covers the whole screen:
// at the show's size after a display-mode switch when the screen has another
// size and offers the show's, else at the screen's size with the picture
// centred on black (pictureArea).
WindowResult createWindow(const char* title, uint32_t width, uint32_t height);

// Takes the screen: switches the display mode when createWindow planned it
// (and when the switch is refused, covers the desktop as it is instead),
// shows, raises and focuses the window, and hides the mouse cursor. Never
// fails: a window the system does not let into the foreground waits
// minimised, on the desktop's own mode, until the user brings it up.
void showWindow(Window* window);

// For set-up: returns once the window is not minimised (another window
// took the focus meanwhile), so the drawable size is not 0 x 0. Messages are
// handled as keepResponsive does; a quit meanwhile brings the window back,
// so set-up can finish and the show ends at its first frame.
void waitUntilShown(Window* window);

// Puts the display back into the mode it had before showWindow switched it.
// Does nothing when no switch happened. Safe to call from the fatal-error path.
void restoreDisplayMode();

// Restores the display mode and destroys the window.
void destroyWindow(Window* window);

bool windowExists(const Window* window);

// Size of the drawable area in pixels; 0 x 0 while minimised.
void clientSize(const Window* window, uint32_t& width, uint32_t& height);

// A rectangle of the drawable area, in pixels from its top left corner.
struct PictureArea {
    int32_t x = 0, y = 0;
    uint32_t width = 0, height = 0;
};

// Where the picture goes in a drawable area of drawableWidth x drawableHeight:
// all of it, except where the show's window covers a screen that could not
// be given the show's size; there the picture is centred (scaled down in
// proportion on a smaller screen) and the rest stays black.
PictureArea pictureArea(const Window* window, uint32_t drawableWidth, uint32_t drawableHeight);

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

// Whether this is the only show running for this user's session. When
// another one runs (a second double-click during a slow start), brings its
// window to the front and returns false: the caller ends quietly.
bool becomeOnlyInstance(const char* name);

// --- Content --------------------------------------------------------------

// Makes the folder that holds the content the working folder, before anything
// reads it: the working folder itself when markerPath (relative, with '/')
// exists there, else the program's own folder when it exists there. Missing
// changes nothing. Call it before any other thread starts.
enum class ContentFolder;
ContentFolder useContentFolder(const char* markerPath);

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
inline uint64_t nanoseconds()
{
    return counterToNanoseconds(counter(), frequency());
}

// --- Messages to the user ----------------------------------------------

// A modal box with the given caption, the text and one OK button, owned by no
// window. The text is also written to standard error, so runs without a
// screen still show it.
void showMessageBox(const char* caption, const char* text);

// Ends the process once the fatal error's box has been answered, without
// running anything of the program's own: no destructors, no cleanup. On
// Windows the process is terminated with exit code 1, without the DLLs'
// detach code (abort would raise a second box, "abnormal program
// termination", or a crash report there); elsewhere it aborts, leaving a
// core dump to look at.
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
