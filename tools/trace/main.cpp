// lorvane-trace [--dt MS] [--until MS] [--every N]: runs the show's logic
// without a GPU (the real scene imported headless, no video decoding) on a
// fixed-step clock, through the show's own frame loop, and prints one JSON
// line per frame, taken right after the update: time, section, camera, look,
// lights, credits and video position. Run it from the build folder, where
// assets/ is.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "demo/demo.h"
#include "platform/platform.h"
#include "platform/stepped_clock.h"
#include "tavroengine/frame_loop.h"
#include "tools/common/command_line.h"

using nlohmann::json;
using namespace tavro;

namespace {

struct Options {
    double dtMs = 10.0;
    double untilMs = kShowLengthMs + 1000.0;
    uint64_t every = 1;
};

json vec(glm::vec3 v)
{
    return {v.x, v.y, v.z};
}

json frameLine(const Demo& demo, uint64_t frame)
{
    const Scene& s = demo.sceneData;
    const SceneCamera& c = s.camera;
    json texts = json::array();
    for (uint32_t i : s.activeTexts)
        if (i < s.texts.size())
            texts.push_back(s.texts[i].text);
    return {
        {"frame", frame},
        {"demoTime", demo.frameTime().showMs},
        {"deltaTime", demo.frameTime().stepMs},
        {"currentEntry", demo.currentEntry},
        {"lastShot", c.lastShot},
        {"position", vec(c.position)},
        {"target", vec(c.target)},
        {"up", vec(c.up)},
        {"yfov", c.yfov},
        {"brightness", s.brightness},
        {"fpsLimit", demo.fpsLimit},
        {"fps", demo.fps},
        {"lightCounts",
         {s.directionalLights.size(), s.pointLights.size(), s.spotLights.size(), s.tubeLights.size(),
          s.quadLights.size()}},
        {"pointColor", s.pointLights.empty() ? json(nullptr) : vec(s.pointLights[0].color)},
        {"dirDirection", s.directionalLights.empty() ? json(nullptr) : vec(s.directionalLights[0].direction)},
        {"activeTexts", texts},
        {"timelineOver", demo.timeline.empty()},
        {"running", demo.running},
        {"offset", s.videos.empty() ? json(nullptr) : json(s.videos[0].offset)},
    };
}

// The show's frame loop with printing in place of drawing.
struct TraceHost : FrameLoopHost {
    TraceHost(Demo& demo, platform::SteppedClock& clock, const Options& options)
        : demo(demo), clock(clock), options(options)
    {
    }

    bool pumpMessages() override { return false; }
    bool windowExists() override { return true; }
    void waitForFrameFence() override {}
    void drawFrame() override
    {
        if (frame % options.every == 0)
            std::printf("%s\n", frameLine(demo, frame).dump().c_str());
        frame++;
        clock.ns += uint64_t(options.dtMs * 1e6);
        if (demo.frameTime().showMs >= options.untilMs)
            demo.running = false;
    }
    void waitIdle() override {}

    Demo& demo;
    platform::SteppedClock& clock;
    const Options& options;
    uint64_t frame = 0;
};

const tools::OptionSpec kOptions[] = {{"--dt", true}, {"--until", true}, {"--every", true}};

const tools::Usage kUsage{"lorvane-trace",
                          "usage: lorvane-trace [--dt MS] [--until MS] [--every N]\n"
                          "Runs the show's logic without a GPU on a fixed-step clock and prints one JSON line per\n"
                          "frame: time, section, camera, look, lights, credits and video position.\n"
                          "  --dt MS      the clock's step (default 10)\n"
                          "  --until MS   the last demo time (default the show's end and a second more)\n"
                          "  --every N    one line each N frames (default 1)\n"
                          "All values are positive; run it from the folder that holds assets/.\n"};

// The options, or the exit code after help or a refusal naming the option.
std::optional<int> readOptions(int argc, char** argv, Options& options)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = kUsage.answer(parsed))
        return code;
    if (!parsed.line.operands.empty())
        return kUsage.refuse("takes no arguments but its options: \"" + parsed.line.operands[0] + "\"");
    for (const auto& [name, text] : parsed.line.options) {
        const auto value = tools::parseNumber(text);
        if (!value || !(*value > 0.0))
            return kUsage.refuse(name + ": needs a positive number, not \"" + text + "\"");
        if (name == "--dt")
            options.dtMs = *value;
        else if (name == "--until")
            options.untilMs = *value;
        else if (*value != std::floor(*value) || *value >= 1e18)
            return kUsage.refuse(name + ": needs a whole number of frames, not \"" + text + "\"");
        else
            options.every = uint64_t(*value);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto code = readOptions(argc, argv, options))
        return *code;

    // The show's clock from the start: the video stream takes its first times
    // from it while the content is built.
    platform::SteppedClock clock;
    platform::setClock(&clock.clock);
    static Demo demo;
    demo.texturizer.headless = true;
    demo.videoSource.decode = false;
    demo.importScene();
    // Without sky faces the sky is simply off; the logic does not need it.
    demo.skyboxFaces.assign(6, SkyboxFace{});
    demo.buildShow();

    demo.running = true;
    TraceHost host(demo, clock, options);
    runFrameLoop(demo, host);
    platform::setClock(nullptr);
    return 0;
}
