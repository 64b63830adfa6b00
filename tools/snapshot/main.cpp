// lorvane-snapshot [--at MS,MS,...] [--dt MS] [--out DIR] [--overlay]
// [--sheet FILE] [--measure MS]: plays the show's logic from 0 on a
// fixed-step clock (every frame updated as the show does, with its video) and
// renders the frames at the chosen demo times to DIR/show-<ms>.png, with the
// debug overlay shown when asked, and all of them on one labelled contact
// sheet. With --measure it writes no pictures: from each chosen time it
// renders every frame of MS demo milliseconds as the show would (far shadow
// targets postponed) and prints how many frames per wall-clock second that
// was, and the processor time per frame (all threads: the CPU driver's
// too), which a busy machine disturbs less. Needs a display (X11) that can
// show a full-screen window of the build's size and a Vulkan driver; run it
// from the build folder, where assets/ is. scripts/snapshot.sh gives it a
// virtual screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "demo/demo.h"
#include "platform/platform.h"
#include "platform/stepped_clock.h"
#include "tavroengine/fatal.h"
#include "tavroengine/frame_step.h"
#include "tools/snapshot/contact_sheet.h"
#include "tools/snapshot/snapshot_fatal_sites.h"

using namespace tavro;

namespace {

struct Options {
    std::vector<double> atMs{5000, 30000, 50000, 70000, 215000};
    double dtMs = 20.0;
    std::string out = "snapshots";
    bool overlay = false;
    std::string sheet; // contact sheet of all frames, when set
    double measureMs = 0.0; // > 0: frame rates instead of pictures
};

bool parseTimes(const std::string& list, std::vector<double>& out)
{
    out.clear();
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        if (item.empty() || *end != '\0' || !(value >= 0.0))
            return false;
        out.push_back(value);
    }
    std::sort(out.begin(), out.end());
    return !out.empty();
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--overlay") {
            options.overlay = true;
            i--;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[i + 1];
        if (arg == "--at") {
            if (!parseTimes(value, options.atMs))
                return false;
        } else if (arg == "--dt") {
            char* end = nullptr;
            options.dtMs = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(options.dtMs > 0.0))
                return false;
        } else if (arg == "--out") {
            options.out = value;
        } else if (arg == "--sheet") {
            options.sheet = value;
        } else if (arg == "--measure") {
            char* end = nullptr;
            options.measureMs = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(options.measureMs > 0.0))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

Demo demo;

// The engine's device, with this tool's own message for a fence that fails.
struct SnapshotFrameHost : EngineFrameHost {
    using EngineFrameHost::EngineFrameHost;
    void waitForFrameFence() override
    {
        checkVk(vkWaitForFences(engine.deviceContext.device, 1, &engine.inFlightFences[engine.currentFrame],
                                VK_TRUE, UINT64_MAX),
                lorvane::fatal_sites::kSnapshotFrameFence);
    }
};

// Demo time of the frame the loop is at, on the stepped clock.
void stepTo(platform::SteppedClock& clock, uint64_t frame, double dtMs)
{
    clock.ns = uint64_t(double(frame) * dtMs * 1e6);
    demo.demoTime = float(double(frame) * dtMs);
}

// One frame of the show's loop, drawn only when asked: the frames between the
// chosen times are played without drawing, so the scene, the camera and the
// video stream reach each chosen time as the show would.
void playFrame(bool draw)
{
    SnapshotFrameHost host(demo);
    FrameStep step;
    step.draw = draw;
    runFrameStep(demo, host, step);
}

// The options, or the usage line and exit code 2.
bool readOptions(int argc, char** argv, Options& options)
{
    if (parse(argc, argv, options))
        return true;
    std::fprintf(stderr, "usage: lorvane-snapshot [--at MS,MS,...] [--dt MS] [--out DIR] [--overlay] [--sheet FILE] [--measure MS]\n");
    return false;
}

// Without a display the window cannot open and the show's fatal box would
// only name the engine line; say what to do instead, before making any
// folder.
bool haveDisplay()
{
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return true;
    std::fprintf(stderr, "lorvane-snapshot: no display (DISPLAY is not set); scripts/snapshot.sh runs it on "
                         "a virtual screen of its own\n");
    return false;
}

bool makeOutputFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        return true;
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return false;
}

// The show's set-up without its music, on the stepped clock from the start:
// the video stream takes its first times from it while the content is built.
// The show decodes the video while it plays; the chosen times may be
// anywhere, so every frame is decoded first.
void setUpShow(platform::SteppedClock& clock, const Options& options)
{
    platform::setClock(&clock.clock);
    demo.capture.enabled = true;
    demo.init();
    demo.importScene();
    demo.buildShow(Demo::VideoDecoding::BeforeFirstFrame);
    demo.running = true;
    demo.overlayVisible = options.overlay;
}

// From each chosen time, every frame of measureMs demo milliseconds rendered
// as the show renders it (the show's postponement of far shadow targets
// included) and timed on the wall clock. The first frame of a window draws
// every shadow target the frames before it skipped, so the rate is taken
// from the second frame on.
int measureFrameRates(platform::SteppedClock& clock, const Options& options)
{
    using WallClock = std::chrono::steady_clock;
    size_t next = 0;
    uint64_t framesInWindow = 0;
    WallClock::time_point timedFrom;
    std::clock_t cpuFrom = 0;
    for (uint64_t frame = 0; next < options.atMs.size() && demo.running; frame++) {
        stepTo(clock, frame, options.dtMs);
        const double now = double(demo.demoTime);
        const bool render = now >= options.atMs[next];
        playFrame(render);
        if (render) {
            if (framesInWindow++ == 0) {
                vkDeviceWaitIdle(demo.deviceContext.device);
                timedFrom = WallClock::now();
                cpuFrom = std::clock();
            }
            if (now + options.dtMs >= options.atMs[next] + options.measureMs) {
                vkDeviceWaitIdle(demo.deviceContext.device);
                const double seconds = std::chrono::duration<double>(WallClock::now() - timedFrom).count();
                const double cpuSeconds = double(std::clock() - cpuFrom) / CLOCKS_PER_SEC;
                const uint64_t timed = framesInWindow - 1;
                std::printf("%.1f s: %llu frames in %.2f s, %.2f fps, %.3f s of processor time per frame\n",
                            options.atMs[next] / 1000.0, static_cast<unsigned long long>(timed), seconds,
                            seconds > 0.0 ? double(timed) / seconds : 0.0,
                            timed > 0 ? cpuSeconds / double(timed) : 0.0);
                std::fflush(stdout);
                framesInWindow = 0;
                // Times inside the window just measured are passed.
                while (next < options.atMs.size() && options.atMs[next] <= now)
                    next++;
            }
        }
    }
    vkDeviceWaitIdle(demo.deviceContext.device);
    return 0;
}


constexpr int kTileScale = 4;

// The colour of the captured frame, opaque. The screen shows colour only:
// the swapchain's alpha is below 1 where the credits blend, and a viewer
// would lay those pixels over its own background: white boxes around every
// glyph.
std::vector<uint8_t> capturedColor()
{
    std::vector<uint8_t> rgba = readCapturedFrame(demo.deviceContext, demo.capture);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

// Plays the show up to each chosen time and writes the frame there to
// DIR/show-<ms>.png, keeping a tile of it for the contact sheet when one is
// asked for. 1 when a picture could not be written.
int renderFrames(platform::SteppedClock& clock, const Options& options, std::vector<lorvane::SheetTile>& tiles)
{
    // A single frame shows every shadow as it would be once the camera had
    // turned towards it.
    demo.sceneData.postponeFarShadows = false;
    int status = 0;
    size_t next = 0;
    for (uint64_t frame = 0; next < options.atMs.size() && demo.running; frame++) {
        stepTo(clock, frame, options.dtMs);
        const bool render = double(demo.demoTime) >= options.atMs[next];
        demo.capture.requested = render;
        playFrame(render);
        if (!render)
            continue;
        const std::vector<uint8_t> rgba = capturedColor();
        const std::string path = options.out + "/show-" + std::to_string(int64_t(options.atMs[next])) + ".png";
        if (rgba.empty() || !stbi_write_png(path.c_str(), int(demo.capture.width), int(demo.capture.height), 4,
                                            rgba.data(), int(demo.capture.width) * 4)) {
            std::fprintf(stderr, "%s: could not write the frame\n", path.c_str());
            status = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
        if (!options.sheet.empty() && !rgba.empty()) {
            char label[32];
            std::snprintf(label, sizeof label, "%.1f s", options.atMs[next] / 1000.0);
            tiles.push_back(
                {lorvane::reduceFrame(rgba, int(demo.capture.width), int(demo.capture.height), kTileScale), label});
        }
        next++;
    }
    vkDeviceWaitIdle(demo.deviceContext.device);
    return status;
}

// The contact sheet of the frames written, when one is asked for. 1 when it
// could not be written.
int writeSheet(const Options& options, const std::vector<lorvane::SheetTile>& tiles)
{
    if (options.sheet.empty())
        return 0;
    if (lorvane::writeContactSheet(options.sheet, tiles, int(demo.capture.width) / kTileScale,
                                   int(demo.capture.height) / kTileScale, 4)) {
        std::printf("%s\n", options.sheet.c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: could not write the contact sheet\n", options.sheet.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options))
        return 2;
    if (!haveDisplay() || !makeOutputFolder(options.out))
        return 1;

    platform::SteppedClock clock;
    setUpShow(clock, options);
    int status = 0;
    if (options.measureMs > 0.0) {
        status = measureFrameRates(clock, options);
    } else {
        std::vector<lorvane::SheetTile> tiles;
        status = renderFrames(clock, options, tiles);
        if (writeSheet(options, tiles) != 0)
            status = 1;
    }
    platform::setClock(nullptr);
    demo.cleanup();
    return status;
}
