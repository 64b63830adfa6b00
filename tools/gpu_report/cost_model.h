#pragma once
// The cost model of one frame: what the frame's draws asked (statistics
// queries, lights, attachments) times what each fragment costs (the
// compiler's instruction counts, the texture samples counted from the
// shaders), over a GPU class's published peak rates. A model, not a
// measurement: docs/cost-model.md gives the formula and its limits.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace tools {

// A reference GPU and the rates the model divides by.
struct GpuClass {
    std::string name;    // "mid-range discrete"
    std::string example; // the product the rates are from
    std::string family;  // Mesa's AMD family whose compiler counts instructions for it
    double aluTflops;    // FP32 (an FMA is two operations)
    double gigaTexels;   // bilinear texels per second, 10^9
    double bandwidthGBs; // memory, 10^9 bytes per second

    // Instructions per second over all lanes: one FMA per lane and clock.
    double laneInstructionsPerSecond() const { return aluTflops * 1e12 / 2.0; }
};

// The three reference classes, then this machine's CPU driver (index 3).
const std::vector<GpuClass>& referenceClasses();
constexpr size_t kLavapipeClass = 3;

// The lights of the frame's scene: they decide how many shadow samples the
// scene shader takes per fragment.
struct FrameLights {
    uint32_t directional = 0;
    uint32_t spot = 0, spotShadowed = 0;
    uint32_t point = 0, pointShadowed = 0;
    uint32_t tube = 0, tubeShadowed = 0;
    uint32_t quad = 0, quadShadowed = 0;
};

struct DrawCounts {
    uint32_t pass = 0;    // frame-graph position
    std::string pipeline; // the report's name
    uint64_t vertexInvocations = 0;
    uint64_t primitives = 0;
    uint64_t fragmentInvocations = 0;
};

struct AttachmentUse {
    uint32_t pass = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
    uint32_t samples = 1;
    VkAttachmentLoadOp load = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    VkAttachmentStoreOp store = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    uint32_t width = 0, height = 0;
};

// One counted frame of one section.
struct FrameCounts {
    int section = 0;
    std::string sectionName;
    double timeMs = 0.0;
    uint32_t width = 0, height = 0;
    FrameLights lights;
    std::vector<DrawCounts> draws;
    std::vector<AttachmentUse> attachments;
};

// Per fragment (and per vertex) of one pipeline on one family, from the
// compiler's statistics.
struct StageInstructions {
    uint64_t vertex = 0;
    uint64_t fragment = 0;
};
using InstructionTable = std::map<std::string, StageInstructions>;

// Texture work per fragment of a pipeline in a frame, in bilinear texel
// operations (a 64-bit texel takes two), counted from the shader source:
// see textureOpsPerFragment in cost_model.cpp.
double textureOpsPerFragment(const std::string& pipeline, const FrameLights& lights);

// Bytes the frame's render passes write and read in memory (attachments,
// resolves, and each stored single-sample target read back once).
struct PassBytes {
    double written = 0.0;
    double read = 0.0;
};
std::vector<PassBytes> attachmentBytes(const FrameCounts& frame, size_t passCount);

struct PassCost {
    double aluMs = 0.0, textureMs = 0.0, memoryMs = 0.0;
    double ms() const;         // the largest of the three
    const char* bound() const; // "ALU", "texture" or "memory"
};

struct FrameCost {
    std::vector<PassCost> passes; // by frame-graph position
    double ms = 0.0;              // sum over passes
    // The term that is largest summed over the frame.
    const char* dominant = "";
};

constexpr size_t kPassCount = 5;
// By position in the frame graph (kShadowMapPassPosition ... kFinalPassPosition).
inline constexpr std::array<const char*, kPassCount> kPassNames{"shadow map", "shadow cube", "colour", "post 1",
                                                                "post 2"};
FrameCost estimateFrame(const FrameCounts& frame, const InstructionTable& instructions, const GpuClass& gpu);

// Shadow targets drawn in the frame (one draw each): layers of the shadow-map
// array and faces of the shadow cubes.
uint32_t targetsDrawn(const FrameCounts& frame, uint32_t pass);

// Spearman's rank correlation (ties share their mean rank); 0 when fewer
// than two pairs or a side has no spread.
double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

} // namespace tools
