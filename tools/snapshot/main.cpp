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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "demo/demo.h"
#include "platform/platform.h"
#include "tavroengine/fatal.h"
#include "tavroengine/frame_step.h"
#include "tools/common/command_line.h"
#include "tools/common/stepped_show.h"
#include "tools/snapshot/contact_sheet.h"
#include "tools/snapshot/snapshot_fatal_sites.h"

using namespace tavro;

namespace {

struct Options {
    std::vector<double> atMs{5000, 30000, 50000, 70000, 215000};
    double dtMs = 20.0;
    std::string out = "snapshots";
    bool overlay = false;
    std::string sheet;      // contact sheet of all frames, when set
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

Demo demo;

const tools::OptionSpec kOptions[] = {{"--at", true},       {"--dt", true},    {"--out", true},
                                      {"--overlay", false}, {"--sheet", true}, {"--measure", true}};

const tools::Usage kUsage{
    "lorvane-snapshot",
    "usage: lorvane-snapshot [--at MS,MS,...] [--dt MS] [--out DIR] [--overlay] [--sheet FILE] [--measure MS]\n"
    "Plays the show from 0 on a fixed-step clock and renders the frames at the chosen demo times\n"
    "to DIR/show-<ms>.png.\n"
    "  --at MS,MS,...  demo times in milliseconds (default 5000,30000,50000,70000,215000)\n"
    "  --dt MS         the clock's step (default 20)\n"
    "  --out DIR       the folder for the pictures (default snapshots)\n"
    "  --overlay       with the debug overlay shown\n"
    "  --sheet FILE    also every frame on one labelled contact sheet\n"
    "  --measure MS    no pictures: the frame rate over MS demo milliseconds from each time\n"
    "Needs a display (scripts/snapshot.sh gives it a virtual screen) and runs from the build\n"
    "folder, where assets/ is.\n"};

// The options, or the exit code after help or a refusal.
std::optional<int> readOptions(int argc, char** argv, Options& options)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = kUsage.answer(parsed))
        return code;
    const tools::CommandLine& line = parsed.line;
    if (!line.operands.empty())
        return kUsage.refuse("takes no file names (the folder is --out DIR): \"" + line.operands[0] + "\"");
    if (const auto at = line.value("--at"); at && !parseTimes(*at, options.atMs))
        return kUsage.refuse("--at: needs demo times in milliseconds, 0 or more, separated by commas, not \"" + *at +
                             "\"");
    const struct {
        const char* name;
        double* value;
    } positive[] = {{"--dt", &options.dtMs}, {"--measure", &options.measureMs}};
    for (const auto& option : positive) {
        const auto text = line.value(option.name);
        if (!text)
            continue;
        const auto value = tools::parseNumber(*text);
        if (!value || !(*value > 0.0))
            return kUsage.refuse(std::string(option.name) + ": needs a positive number, not \"" + *text + "\"");
        *option.value = *value;
    }
    if (const auto out = line.value("--out"))
        options.out = *out;
    if (const auto sheet = line.value("--sheet"))
        options.sheet = *sheet;
    options.overlay = line.has("--overlay");
    if (options.out.empty() || (line.has("--sheet") && options.sheet.empty()))
        return kUsage.refuse(options.out.empty() ? "--out: needs a folder name" : "--sheet: needs a file name");
    return std::nullopt;
}

// Checked before making any folder.
bool haveDisplay()
{
    if (tools::haveDisplay())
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

// From each chosen time, every frame of measureMs demo milliseconds rendered
// as the show renders it (the show's postponement of far shadow targets
// included) and timed on the wall clock. The first frame of a window draws
// every shadow target the frames before it skipped, so the rate is taken
// from the second frame on.
int measureFrameRates(tools::SteppedShow& show, const Options& options)
{
    using WallClock = std::chrono::steady_clock;
    size_t next = 0;
    uint64_t framesInWindow = 0;
    WallClock::time_point timedFrom;
    std::clock_t cpuFrom = 0;
    for (uint64_t frame = 0; next < options.atMs.size() && show.running(); frame++) {
        show.stepTo(frame, options.dtMs);
        const double now = show.timeMs();
        const bool render = now >= options.atMs[next];
        show.playFrame(render, false);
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

// The contact sheet's tiles are about 400 pixels wide, so that four columns
// make a sheet of at least 1600 pixels that reads on a repository page: 400 x
// 300 from the 800 x 600 build, 480 x 270 from the 1920 x 1080 one.
int tileScale()
{
    return std::max(1, int(demo.capture.width) / 400);
}

// Plays the show up to each chosen time and writes the frame there to
// DIR/show-<ms>.png, keeping a tile of it for the contact sheet when one is
// asked for. 1 when a picture could not be written.
int renderFrames(tools::SteppedShow& show, const Options& options, std::vector<lorvane::SheetTile>& tiles)
{
    show.drawEveryShadow();
    int status = 0;
    size_t next = 0;
    for (uint64_t frame = 0; next < options.atMs.size() && show.running(); frame++) {
        show.stepTo(frame, options.dtMs);
        const bool render = show.timeMs() >= options.atMs[next];
        show.playFrame(render, true);
        if (!render)
            continue;
        const std::vector<uint8_t> rgba = show.readColor();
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
                {lorvane::reduceFrame(rgba, int(demo.capture.width), int(demo.capture.height), tileScale()), label});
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
    if (lorvane::writeContactSheet(options.sheet, tiles, int(demo.capture.width) / tileScale(),
                                   int(demo.capture.height) / tileScale(), 4)) {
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
    if (const auto code = readOptions(argc, argv, options))
        return *code;
    if (!haveDisplay() || !makeOutputFolder(options.out))
        return 1;

    EngineFrameHost host(demo, lorvane::fatal_sites::kSnapshotFrameFence);
    tools::SteppedShow show(demo, host);
    show.setUp(options.overlay);
    int status = 0;
    if (options.measureMs > 0.0) {
        status = measureFrameRates(show, options);
    } else {
        std::vector<lorvane::SheetTile> tiles;
        status = renderFrames(show, options, tiles);
        if (writeSheet(options, tiles) != 0)
            status = 1;
    }
    show.tearDown();
    return status;
}
