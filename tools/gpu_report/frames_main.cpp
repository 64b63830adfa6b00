// lorvane-gpu-frames [--section NAME]...: counts what one frame of each
// section asks of the GPU, for lorvane-gpu-report --frames (which runs this
// program of each build size and reads its lines; see frame_counts_text.h).
// Plays the show on a fixed-step clock as lorvane-snapshot does, draws the
// frame before the middle of each section and then the middle one with a
// pipeline-statistics query around every draw, so shadow targets count as the
// show redraws them from one frame to the next. Needs a display and a Vulkan
// driver that answers statistics queries; runs in the build folder.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "tavroengine/engine.h"
#include "tavroengine/frame_step.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tools/common/command_line.h"
#include "tools/common/stepped_show.h"
#include "tools/gpu_report/frame_counts_text.h"
#include "tools/gpu_report/frame_queries.h"
#include "tools/gpu_report/pipeline_names.h"

using namespace tavro;

namespace {

Demo demo;

constexpr double kStepMs = 20.0;

const tools::OptionSpec kOptions[] = {{"--section", true}};

const tools::Usage kUsage{"lorvane-gpu-frames",
                          "usage: lorvane-gpu-frames [--section NAME]...\n"
                          "Counts, per draw, what the middle frame of each section asks of the GPU (statistics\n"
                          "queries), as lines for lorvane-gpu-report --frames, which runs it. Needs a display and\n"
                          "runs from the build folder, where assets/ is.\n"
                          "  --section NAME  only this section (Title, QuadLight, ...); repeatable\n"};

// The frame counted for a section: its middle, on a whole 100 ms so that
// lorvane-snapshot --measure can start at the same time.
double countedTime(const TimelineEntry& entry)
{
    return std::floor((entry.start + entry.duration / 2.0) / 100.0) * 100.0;
}

tools::FrameLights lightsOf(const Scene& scene)
{
    tools::FrameLights lights;
    auto shadowed = [](const auto& list) {
        uint32_t n = 0;
        for (const auto& light : list)
            n += light.shadowSlot != -1 ? 1 : 0;
        return n;
    };
    lights.directional = uint32_t(scene.directionalLights.size());
    lights.spot = uint32_t(scene.spotLights.size());
    lights.spotShadowed = shadowed(scene.spotLights);
    lights.point = uint32_t(scene.pointLights.size());
    lights.pointShadowed = shadowed(scene.pointLights);
    lights.tube = uint32_t(scene.tubeLights.size());
    lights.tubeShadowed = shadowed(scene.tubeLights);
    lights.quad = uint32_t(scene.quadLights.size());
    lights.quadShadowed = shadowed(scene.quadLights);
    return lights;
}

std::vector<tools::AttachmentUse> attachmentsOf(const Demo& show)
{
    std::vector<tools::AttachmentUse> out;
    for (uint32_t p = 0; p < show.renderPasses.size(); p++) {
        const bool shadow = p == kShadowMapPassPosition || p == kShadowCubePassPosition;
        const uint32_t width = shadow ? kShadowSize : show.swapChainExtent.width;
        const uint32_t height = shadow ? kShadowSize : show.swapChainExtent.height;
        for (const VkAttachmentDescription& a : show.renderPasses[p]->attachmentDescriptions)
            out.push_back({p, a.format, uint32_t(a.samples), a.loadOp, a.storeOp, width, height});
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = kUsage.answer(parsed))
        return *code;
    if (!parsed.line.operands.empty())
        return kUsage.refuse("takes no operands, not \"" + parsed.line.operands[0] + "\"");
    std::vector<bool> chosen(kSectionCount, true);
    bool named = false;
    for (const auto& [option, value] : parsed.line.options) {
        int found = -1;
        for (int s = 0; s < kSectionCount; s++)
            if (value == sectionName(Section(s)))
                found = s;
        if (found < 0)
            return kUsage.refuse("--section: no section is called \"" + value + "\"");
        if (!named)
            chosen.assign(kSectionCount, false);
        named = true;
        chosen[found] = true;
    }
    if (!tools::haveDisplay()) {
        std::fprintf(stderr, "lorvane-gpu-frames: no display (DISPLAY is not set)\n");
        return 1;
    }

    EngineFrameHost host(demo);
    tools::SteppedShow show(demo, host);
    show.setUp(false);
    std::map<const IPipeline*, std::string> names;
    for (const tools::NamedPipeline& named : tools::namedPipelines(demo.graph))
        names[named.pipeline] = named.name;
    std::map<const IRenderPass*, uint32_t> positions;
    for (uint32_t p = 0; p < demo.renderPasses.size(); p++)
        positions[demo.renderPasses[p]] = p;

    std::cout << "size\t" << show.width() << '\t' << show.height() << '\n';
    for (const tools::AttachmentUse& attachment : attachmentsOf(demo))
        std::cout << tools::attachmentLine(attachment);

    // Made on the show's device and gone before it.
    auto queries = std::make_unique<tools::FrameQueries>(demo.deviceContext.device, 512);
    int status = 0;
    uint64_t frame = 0;
    for (int s = 0; s < kSectionCount && show.running(); s++) {
        if (!chosen[s])
            continue;
        const double time = countedTime(demo.timeline[s]);
        const uint64_t counted = uint64_t(std::ceil(time / kStepMs));
        for (; frame <= counted && show.running(); frame++) {
            show.stepTo(frame, kStepMs);
            const bool last = frame == counted;
            // The frame before is drawn too: what it drew the counted one
            // need not draw again.
            demo.recordProbe = last ? queries.get() : nullptr;
            show.playFrame(frame + 1 >= counted, false);
        }
        demo.recordProbe = nullptr;
        vkDeviceWaitIdle(demo.deviceContext.device);
        tools::FrameCounts counts;
        counts.section = s;
        counts.sectionName = sectionName(Section(s));
        counts.timeMs = time;
        counts.lights = lightsOf(demo.sceneData);
        for (const tools::DrawStatistics& draw : queries->read())
            counts.draws.push_back({positions[draw.pass], names[draw.pipeline], draw.vertexInvocations,
                                    draw.clippedPrimitives, draw.fragmentInvocations});
        if (queries->overflowed()) {
            std::fprintf(stderr, "lorvane-gpu-frames: more draws than queries at %.1f s\n", time / 1000.0);
            status = 1;
        }
        std::cout << tools::frameLines(counts) << std::flush;
    }
    vkDeviceWaitIdle(demo.deviceContext.device);
    queries.reset();
    show.tearDown();
    return status;
}
