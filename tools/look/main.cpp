// lorvane-look FRAME.png...: measures rendered frames as a viewer would judge
// them (darks, colour, a lit centre, the sky's brightness, detail near the
// camera) and checks the show's look targets on the frames that have them.
// Frames are found by lorvane-snapshot's names, show-<ms>.png; exits with 3
// when a target is missed, 1 when a frame cannot be read.
#include <cstdio>
#include <filesystem>
#include <string>

#include <stb_image.h>

#include "tools/common/command_line.h"
#include "tools/look/frame_figures.h"
#include "tools/look/look_targets.h"

namespace {

const tools::Usage kUsage{"lorvane-look",
                          "usage: lorvane-look FRAME.png...\n"
                          "Prints each frame's look figures (5th-percentile brightness, share of pixels below\n"
                          "35 % grey, mean chroma, centre fifth over the frame's mean, top third brightness,\n"
                          "bottom third detail) and checks the show's look targets on frames named\n"
                          "show-<ms>.png (as lorvane-snapshot writes them). Exit 3 when a target is missed,\n"
                          "1 when a frame cannot be read.\n"};

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, {});
    if (const auto code = kUsage.answer(parsed))
        return *code;
    if (parsed.line.operands.empty())
        return kUsage.refuse("needs at least one frame");

    bool missed = false;
    std::printf("%-24s %6s %6s %6s %6s %7s %6s %7s\n", "frame", "p5", "dark", "chroma", "mean", "centre", "top",
                "detail");
    for (const std::string& path : parsed.line.operands) {
        look::Frame frame;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &frame.width, &frame.height, &channels, 4);
        if (!pixels) {
            std::fprintf(stderr, "lorvane-look: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
            return 1;
        }
        frame.pixels.assign(pixels, pixels + size_t(frame.width) * size_t(frame.height) * 4);
        stbi_image_free(pixels);
        const look::FrameFigures f = look::measureFrame(frame);
        const std::string name = std::filesystem::path(path).filename().string();
        std::printf("%-24s %6.0f %6.3f %6.3f %6.3f %7.2f %6.3f %7.2f\n", name.c_str(), f.p5Luma, f.darkShare,
                    f.meanChroma, f.meanLuma, look::figureValue(f, look::Figure::CentreOverMean), f.topThirdLuma,
                    f.bottomThirdDetail);
        const auto atMs = look::frameTimeFromName(name);
        if (!atMs)
            continue;
        for (const look::TargetResult& r : look::checkTargets(*atMs, frame.width, f)) {
            std::printf("    %s %s: %.3f, %s %.3f (%s)\n", r.met ? "met   " : "MISSED",
                        look::figureName(r.target->figure), r.value, r.target->atMost ? "at most" : "at least",
                        r.target->limit, r.target->why);
            missed = missed || !r.met;
        }
    }
    return missed ? 3 : 0;
}
