#include "tools/gpu_report/cost_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tools {

const std::vector<GpuClass>& referenceClasses()
{
    // Published peak figures (boost clock) of one product of each class.
    static const std::vector<GpuClass> classes{
        {"mid-range discrete", "Radeon RX 7600 (RDNA 3, 32 CUs, 2655 MHz, 128-bit GDDR6 18 Gbps)", "gfx1100", 10.87,
         339.8, 288.0},
        {"older discrete", "Radeon RX 480 (Polaris, 36 CUs, 1266 MHz, 256-bit GDDR5 8 Gbps)", "polaris10", 5.83, 182.3,
         256.0},
        {"integrated", "Radeon Vega 8 of the Ryzen 7 4800U (8 CUs, 1750 MHz, DDR4-3200 dual channel)", "renoir", 1.79,
         56.0, 51.2},
        // Not a reference: this machine's CPU driver, for checking the
        // model's shape against lorvane-snapshot --measure. Two cores at
        // 2.1 GHz running eight-lane vectors; a filtered texel costs the
        // driver about ten cycles of a core; memory as a virtual machine
        // sees it.
        {"lavapipe here", "llvmpipe on 2 cores of an AMD EPYC at 2.1 GHz", "gfx1100", 0.0672, 0.42, 10.0},
    };
    return classes;
}

double textureOpsPerFragment(const std::string& pipeline, const FrameLights& lights)
{
    // Counted from the shaders' source:
    // - scene.frag (opaque, reflective, blended): up to three material maps
    //   (colour or environment cube, diffuse, specular), a 3 x 3 compare
    //   filter (shadowMapFactor) per directional light and per shadowed spot
    //   light, and 21 cube-layer samples (cubeShadowFactor) per shadowed
    //   point, tube and quad light;
    // - skybox.frag and the credits (scene.frag in screen space): one;
    // - post.frag: nine taps of the blur source, plus one scene-colour sample
    //   in the final pass. The first pass blurs the RGBA16F bright target,
    //   the second the 8-bit result of the first and reads the RGBA16F scene
    //   colour: a 64-bit texel takes two texel operations.
    constexpr double kWideTexel = 2.0;
    if (pipeline == "opaque" || pipeline == "reflective" || pipeline == "blended")
        return 3.0 + 9.0 * (lights.directional + lights.spotShadowed) +
               21.0 * (lights.pointShadowed + lights.tubeShadowed + lights.quadShadowed);
    if (pipeline == "sky" || pipeline == "credits")
        return 1.0;
    if (pipeline == "post 1")
        return 9.0 * kWideTexel;
    if (pipeline == "post 2")
        return 9.0 + kWideTexel;
    return 0.0;
}

namespace {

double bytesPerTexel(VkFormat format)
{
    switch (format) {
    case VK_FORMAT_R32G32B32A32_SFLOAT:
        return 16.0;
    case VK_FORMAT_R16G16B16A16_SFLOAT:
        return 8.0;
    case VK_FORMAT_D16_UNORM:
        return 2.0;
    case VK_FORMAT_D32_SFLOAT_S8_UINT:
        return 5.0;
    default: // 8-bit colour, D32, D24S8, packed 32-bit formats
        return 4.0;
    }
}

bool isDepth(VkFormat format)
{
    return format == VK_FORMAT_D16_UNORM || format == VK_FORMAT_D32_SFLOAT || format == VK_FORMAT_D32_SFLOAT_S8_UINT ||
           format == VK_FORMAT_D24_UNORM_S8_UINT;
}

// Pipelines that blend read the colour they write.
bool blends(const std::string& pipeline)
{
    return pipeline == "blended" || pipeline == "text" || pipeline == "credits";
}

bool isShadowPass(uint32_t pass)
{
    return pass <= 1;
}

} // namespace

uint32_t targetsDrawn(const FrameCounts& frame, uint32_t pass)
{
    return uint32_t(std::count_if(frame.draws.begin(), frame.draws.end(),
                                  [&](const DrawCounts& draw) { return draw.pass == pass; }));
}

std::vector<PassBytes> attachmentBytes(const FrameCounts& frame, size_t passCount)
{
    std::vector<PassBytes> bytes(passCount);
    for (uint32_t pass = 0; pass < passCount; pass++) {
        // A shadow pass runs once per target drawn; every other pass once.
        const double instances = isShadowPass(pass) ? targetsDrawn(frame, pass) : 1.0;
        if (instances == 0.0)
            continue;
        double fragments = 0.0, blended = 0.0;
        for (const DrawCounts& draw : frame.draws) {
            if (draw.pass != pass)
                continue;
            fragments += double(draw.fragmentInvocations);
            if (blends(draw.pipeline))
                blended += double(draw.fragmentInvocations);
        }
        uint32_t passSamples = 1;
        for (const AttachmentUse& a : frame.attachments)
            if (a.pass == pass)
                passSamples = std::max(passSamples, a.samples);
        PassBytes& b = bytes[pass];
        for (const AttachmentUse& a : frame.attachments) {
            if (a.pass != pass)
                continue;
            const double texel = bytesPerTexel(a.format);
            const double footprint = double(a.width) * a.height * a.samples * texel;
            const bool depth = isDepth(a.format);
            if (passSamples > 1 && a.samples == 1 && !depth) {
                // A resolve target: its multisampled source read once, itself written once.
                b.read += instances * footprint * passSamples;
                b.written += instances * footprint;
            } else {
                if (a.load == VK_ATTACHMENT_LOAD_OP_CLEAR)
                    b.written += instances * footprint;
                else if (a.load == VK_ATTACHMENT_LOAD_OP_LOAD)
                    b.read += instances * footprint;
                const double perFragment = a.samples * texel;
                if (depth && fragments == 0.0) {
                    // Depth-only draws (no fragment shader, no count): taken as
                    // covering the whole target once.
                    b.written += instances * footprint;
                } else if (depth) {
                    b.read += fragments * perFragment;
                    b.written += fragments * perFragment;
                } else {
                    b.written += fragments * perFragment;
                    b.read += blended * perFragment;
                }
            }
            // A stored single-sample colour target is there to be sampled by
            // a later pass: read back once. Shadow layers are sampled sparsely
            // and count as texture work instead.
            if (!depth && a.samples == 1 && a.store == VK_ATTACHMENT_STORE_OP_STORE)
                b.read += instances * double(a.width) * a.height * texel;
        }
    }
    return bytes;
}

double PassCost::ms() const
{
    return std::max({aluMs, textureMs, memoryMs});
}

const char* PassCost::bound() const
{
    if (aluMs >= textureMs && aluMs >= memoryMs)
        return "ALU";
    return textureMs >= memoryMs ? "texture" : "memory";
}

FrameCost estimateFrame(const FrameCounts& frame, const InstructionTable& instructions, const GpuClass& gpu)
{
    FrameCost cost;
    cost.passes.resize(kPassCount);
    const std::vector<PassBytes> bytes = attachmentBytes(frame, kPassCount);
    for (const DrawCounts& draw : frame.draws) {
        if (draw.pass >= kPassCount)
            continue;
        PassCost& pass = cost.passes[draw.pass];
        const auto found = instructions.find(draw.pipeline);
        const StageInstructions stages = found == instructions.end() ? StageInstructions{} : found->second;
        pass.aluMs += (double(draw.fragmentInvocations) * double(stages.fragment) +
                       double(draw.vertexInvocations) * double(stages.vertex)) /
                      gpu.laneInstructionsPerSecond() * 1e3;
        pass.textureMs += double(draw.fragmentInvocations) * textureOpsPerFragment(draw.pipeline, frame.lights) /
                          (gpu.gigaTexels * 1e9) * 1e3;
    }
    double alu = 0.0, texture = 0.0, memory = 0.0;
    for (size_t p = 0; p < kPassCount; p++) {
        PassCost& pass = cost.passes[p];
        pass.memoryMs = (bytes[p].written + bytes[p].read) / (gpu.bandwidthGBs * 1e9) * 1e3;
        cost.ms += pass.ms();
        alu += pass.aluMs;
        texture += pass.textureMs;
        memory += pass.memoryMs;
    }
    cost.dominant = alu >= texture && alu >= memory ? "ALU" : texture >= memory ? "texture" : "memory";
    return cost;
}

namespace {

std::vector<double> ranks(const std::vector<double>& values)
{
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]])
            j++;
        const double mean = (double(i) + double(j)) / 2.0 + 1.0;
        for (size_t k = i; k <= j; k++)
            rank[order[k]] = mean;
        i = j + 1;
    }
    return rank;
}

} // namespace

double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size() || a.size() < 2)
        return 0.0;
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = double(a.size());
    const double meanA = std::accumulate(ra.begin(), ra.end(), 0.0) / n;
    const double meanB = std::accumulate(rb.begin(), rb.end(), 0.0) / n;
    double covariance = 0.0, varianceA = 0.0, varianceB = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        covariance += (ra[i] - meanA) * (rb[i] - meanB);
        varianceA += (ra[i] - meanA) * (ra[i] - meanA);
        varianceB += (rb[i] - meanB) * (rb[i] - meanB);
    }
    if (varianceA == 0.0 || varianceB == 0.0)
        return 0.0;
    return covariance / std::sqrt(varianceA * varianceB);
}

} // namespace tools
