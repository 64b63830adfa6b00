// The real programs on a virtual screen of their own size, on the installed
// Vulkan driver with the validation layer: they must present frames, end on
// Esc with exit code 0 and stay validation-clean; and a missing driver must
// end in the fatal message.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

// Last: Xlib's macros (None, Bool, Status) would reach into the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace lorvane::test;

const std::string kBuildDir = LORVANE_BUILD_DIR;

// Frames presented so far, from the Mesa overlay layer's statistics file
// (one line per sampling period: device, format, fps, period in microseconds).
double framesPresented(const std::string& statsPath)
{
    std::istringstream lines(readFile(statsPath));
    std::string line;
    std::getline(lines, line); // header
    double frames = 0;
    while (std::getline(lines, line)) {
        double device, format, fps, periodUs;
        char comma;
        std::istringstream fields(line);
        if (fields >> device >> comma >> format >> comma >> fps >> comma >> periodUs)
            frames += fps * periodUs / 1e6;
    }
    return frames;
}

std::string xdotool(const std::string& display, const std::string& args)
{
    return run("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
}

// One of the programs running on its own virtual screen with the validation
// layer logging to a file and the overlay layer counting presented frames.
class RunningProgram {
public:
    RunningProgram(const std::string& program, int width, int height) : screen(width, height)
    {
        if (!screen.ok())
            return;
        writeValidationSettings(dir, validationLog());
        pid = spawn({kBuildDir + "/" + program},
                    {"DISPLAY=" + screen.display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + music(),
                     "LORVANE_TIMINGS=1", "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation:VK_LAYER_MESA_overlay",
                     "VK_LAYER_SETTINGS_PATH=" + dir,
                     "VK_LAYER_MESA_OVERLAY_CONFIG=no_display=1,output_file=" + stats() + ",fps_sampling_period=100"},
                    // Started from another folder, as a shortcut or a console
                    // elsewhere does: the content is found beside the program.
                    dir, dir + "/output.txt");
    }
    ~RunningProgram()
    {
        if (pid > 0 && !ended)
            stop(pid);
    }

    bool started() const { return pid > 0; }
    std::string output() const { return readFile(dir + "/output.txt"); }
    std::string validationLog() const { return dir + "/validation.log"; }
    // What the sound device was given (SDL's disk driver writes it to a file).
    std::string music() const { return dir + "/music.raw"; }
    std::string stats() const { return dir + "/frames.csv"; }
    std::string xdo(const std::string& args) const { return xdotool(screen.display(), args); }

    // Blocks until at least `frames` frames have been presented, looking each
    // time the statistics are written; false when the program ended first.
    bool waitForFrames(double frames)
    {
        if (waitForFile(stats(), pid, [&] { return framesPresented(stats()) >= frames; }))
            return true;
        result = waitForExit(pid);
        ended = true;
        return false;
    }

    // Sends Esc and waits for the program to end.
    ExitResult escape()
    {
        xdo("key Escape");
        result = waitForExit(pid);
        ended = true;
        return result;
    }

    void expectValidationClean() const
    {
        const std::string text = output();
        EXPECT_EQ(text.find("Validation"), std::string::npos) << text;
        EXPECT_EQ(text.find("VUID"), std::string::npos) << text;
        // The layer makes its log, empty, when it loads: without the file the
        // program ran unchecked.
        ASSERT_TRUE(std::filesystem::exists(validationLog())) << "the validation layer did not load";
        EXPECT_EQ(readFile(validationLog()), "");
    }

    // Every line the show printed is one it prints on a good run: the scene's
    // progress line, the sound driver's notice, and the image loader's
    // warnings for the video frames, each once with the count of the others.
    // A missing asset, a broken frame or font would add a line of its own.
    void expectOnlyKnownLines() const
    {
        std::istringstream lines(output());
        std::string line;
        while (std::getline(lines, line)) {
            const bool known = line.rfind("Loading assets/scene/lorvane.gltf", 0) == 0 ||
                               line.rfind("startup: ", 0) == 0 || line.rfind("CRITICAL: ", 0) == 0 ||
                               (line.rfind("assets/video/lorvane/1.jpg: ", 0) == 0 &&
                                line.find("(and 868 more frames)") != std::string::npos);
            EXPECT_TRUE(known) << line;
        }
    }

private:
    VirtualScreen screen;
    const TempFolder folder{"program"};
    const std::string dir = folder.path;
    pid_t pid = -1;
    bool ended = false;
    ExitResult result;
};

struct ProgramCase {
    const char* program;
    int width;
    int height;
    // Frames to wait for: the full show with validation on a CPU driver is
    // slow, the large build slower still (well under 1 fps when the test
    // command runs other tests beside it).
    double frames;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.program;
}

class ProgramOnScreen : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramOnScreen, PresentsFramesEndsOnEscapeAndStaysValidationClean)
{
    const ProgramCase& c = GetParam();
    RunningProgram program(c.program, c.width, c.height);
    ASSERT_TRUE(program.started()) << "Xvfb or the program did not start";
    EXPECT_TRUE(program.waitForFrames(c.frames)) << program.output();

    const std::string geometry = program.xdo("search --name '^Lorvane$' getwindowgeometry");
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: " + std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos)
        << geometry;

    ExitResult result = program.escape();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.code, 0);
    program.expectValidationClean();
    program.expectOnlyKnownLines();
    // The show's time started with the music, which waits for the first
    // frame: later than the frame loop.
    const std::string output = program.output();
    const size_t clock = output.find("startup: show clock +");
    ASSERT_NE(clock, std::string::npos) << output;
    EXPECT_GT(std::stod(output.substr(clock + std::string("startup: show clock +").size())), 0.0) << output;
    // The music played while the frames were shown: not silence.
    const std::string music = readFile(program.music());
    EXPECT_GT(music.size(), 44100u * 8u) << "less than a second of sound";
    EXPECT_NE(music.find_first_not_of('\0'), std::string::npos) << "only silence was written";
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramOnScreen,
                         ::testing::Values(ProgramCase{"lorvane-800x600", 800, 600, 20},
                                           ProgramCase{"lorvane-1920x1080", 1920, 1080, 6}),
                         [](const auto& info) { return std::to_string(info.param.width); });

// Blocks until a window with exactly this title is shown on the display and
// returns its id; 0 when the child ends first.
Window waitForWindow(const std::string& display, const std::string& title, pid_t child)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return 0;
    // A window that goes away while it is looked at is simply not the one.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False); // from here on no window is shown unseen
    auto isTheOne = [&](Window window) {
        XTextProperty name{};
        const bool titled = XGetWMName(x, window, &name) && name.value &&
                            std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
        if (name.value)
            XFree(name.value);
        XWindowAttributes attributes;
        return titled && XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
    };
    Window found = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, root, &parent, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; i++)
            if (isTheOne(children[i]))
                found = children[i];
        XFree(children);
    }
    while (!found) {
        while (!found && XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && isTheOne(event.xmap.window))
                found = event.xmap.window;
        }
        if (!found && !waitForReadable(ConnectionNumber(x), child))
            break;
    }
    XCloseDisplay(x);
    return found;
}

TEST(ProgramWithoutUsableDriver, ShowsTheDeviceFailureWithItsSourceSiteAndFails)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    const TempFolder folder("program");
    const std::string dir = folder.path;
    // Mesa's Intel driver on a machine without Intel graphics: the instance
    // comes up with its surface extensions, but there is no device at all.
    const std::string driver = "/usr/share/vulkan/icd.d/intel_icd.x86_64.json";
    pid_t pid = spawn({kBuildDir + "/lorvane-800x600"},
                      {"DISPLAY=" + screen.display(), "VK_ICD_FILENAMES=" + driver, "VK_DRIVER_FILES=" + driver,
                       "VK_INSTANCE_LAYERS="},
                      kBuildDir, dir + "/output.txt");
    ASSERT_GT(pid, 0);

    // The message box waits for OK; answer it from the keyboard.
    const Window box = waitForWindow(screen.display(), "Oh noh", pid);
    if (!box) {
        stop(pid);
        FAIL() << "no message box; output:\n" << readFile(dir + "/output.txt");
    }
    xdotool(screen.display(), "windowfocus --sync " + std::to_string(box));
    xdotool(screen.display(), "key Return");

    const ExitResult result = waitForExit(pid);
    ASSERT_TRUE(result.finished);
    EXPECT_FALSE(result.exited && result.code == 0);
    EXPECT_NE(readFile(dir + "/output.txt")
                  .find("This show needs a graphics card with Vulkan 1.2; the driver finds none on this PC\n\n"
                        "tavroengine/engine:857"),
              std::string::npos)
        << readFile(dir + "/output.txt");
}

// Only the program, without its content (on Windows: started from inside
// the zip): it says what to do in its own box before anything is shown, and
// fails.
TEST(ProgramWithoutContent, AsksToExtractTheZipAndFails)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    const TempFolder folder("program");
    const std::string dir = folder.path;
    const std::string program = dir + "/lorvane-800x600";
    std::filesystem::copy_file(kBuildDir + "/lorvane-800x600", program);
    pid_t pid = spawn({program}, {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS="}, dir, dir + "/output.txt");
    ASSERT_GT(pid, 0);

    const Window box = waitForWindow(screen.display(), "Oh noh", pid);
    if (!box) {
        stop(pid);
        FAIL() << "no message box; output:\n" << readFile(dir + "/output.txt");
    }
    // The box is the only window: the show's own was never made.
    EXPECT_EQ(xdotool(screen.display(), "search --name '^Lorvane$'"), "");
    xdotool(screen.display(), "windowfocus --sync " + std::to_string(box));
    xdotool(screen.display(), "key Return");

    const ExitResult result = waitForExit(pid);
    ASSERT_TRUE(result.finished);
    EXPECT_FALSE(result.exited && result.code == 0);
    EXPECT_NE(readFile(dir + "/output.txt")
                  .find("Extract all files of the zip, then start the program from that folder\n\ndemo/main:23"),
              std::string::npos)
        << readFile(dir + "/output.txt");
}

} // namespace
