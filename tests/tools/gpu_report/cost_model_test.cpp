// The cost model's arithmetic on small frames whose answers are known by
// hand, the frame counts' text both ways, and the rank check's parts.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/gpu_report/cost_model.h"
#include "tools/gpu_report/cost_report.h"
#include "tools/gpu_report/frame_counts_text.h"

namespace {

using namespace tools;

// A 100 x 10 colour pass: two RGBA32F targets at 4 samples resolved into two
// single-sample ones, a 4-sample D32 depth; the shape of the show's own.
FrameCounts colourPassFrame(uint64_t fragments, const std::string& pipeline = "opaque")
{
    FrameCounts frame;
    frame.width = 100;
    frame.height = 10;
    const VkAttachmentLoadOp clear = VK_ATTACHMENT_LOAD_OP_CLEAR, none = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    const VkAttachmentStoreOp store = VK_ATTACHMENT_STORE_OP_STORE, drop = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    frame.attachments = {
        {2, VK_FORMAT_R32G32B32A32_SFLOAT, 4, clear, drop, 100, 10},
        {2, VK_FORMAT_R32G32B32A32_SFLOAT, 4, clear, drop, 100, 10},
        {2, VK_FORMAT_D32_SFLOAT, 4, clear, drop, 100, 10},
        {2, VK_FORMAT_R32G32B32A32_SFLOAT, 1, none, store, 100, 10},
        {2, VK_FORMAT_R32G32B32A32_SFLOAT, 1, none, store, 100, 10},
    };
    frame.draws = {{2, pipeline, 0, 0, fragments}};
    return frame;
}

TEST(CostModel, AttachmentBytesOfAMultisampledPassWithResolves)
{
    // Per multisampled colour target: cleared (1000 px x 4 x 16 B) and
    // written by 1000 fragments x 4 samples x 16 B. Depth: cleared (1000 x 4
    // x 4 B), read and written by each fragment's samples. Per resolve: its
    // source read (64000 B), itself written (16000 B) and read back once by
    // the next pass (16000 B).
    const std::vector<PassBytes> bytes = attachmentBytes(colourPassFrame(1000), kPassCount);
    EXPECT_DOUBLE_EQ(bytes[2].written, 2 * (64000.0 + 64000.0) + (16000.0 + 16000.0) + 2 * 16000.0);
    EXPECT_DOUBLE_EQ(bytes[2].read, 16000.0 + 2 * (64000.0 + 16000.0));
    for (size_t p : {0u, 1u, 3u, 4u})
        EXPECT_EQ(bytes[p].written + bytes[p].read, 0.0) << "pass " << p;
}

TEST(CostModel, BlendingReadsWhatItWrites)
{
    const PassBytes opaque = attachmentBytes(colourPassFrame(1000, "opaque"), kPassCount)[2];
    const PassBytes blended = attachmentBytes(colourPassFrame(1000, "blended"), kPassCount)[2];
    EXPECT_EQ(blended.written, opaque.written);
    EXPECT_DOUBLE_EQ(blended.read - opaque.read, 2 * 1000.0 * 4 * 16);
}

TEST(CostModel, ShadowPassesCostPerTargetDrawn)
{
    FrameCounts frame;
    frame.attachments = {
        {1, VK_FORMAT_D16_UNORM, 1, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE, 64, 64}};
    EXPECT_EQ(attachmentBytes(frame, kPassCount)[1].written, 0.0) << "no face drawn, nothing moved";
    frame.draws = {{1, "shadow cube", 0, 0, 100}, {1, "shadow cube", 0, 0, 100}, {1, "shadow cube", 0, 0, 100}};
    EXPECT_EQ(targetsDrawn(frame, 1), 3u);
    // Three faces cleared (64 x 64 x 2 B each), 300 fragments tested and written.
    const PassBytes bytes = attachmentBytes(frame, kPassCount)[1];
    EXPECT_DOUBLE_EQ(bytes.written, 3 * 8192.0 + 300 * 2.0);
    EXPECT_DOUBLE_EQ(bytes.read, 300 * 2.0);
}

TEST(CostModel, SceneSamplesFollowTheShadowedLights)
{
    const struct {
        FrameLights lights;
        double ops;
    } cases[] = {
        {{}, 3.0},
        {{.directional = 1}, 12.0},
        {{.spot = 2, .spotShadowed = 1}, 12.0},
        {{.point = 4, .pointShadowed = 0}, 3.0},
        {{.point = 4, .pointShadowed = 4, .tube = 3, .tubeShadowed = 3, .quad = 1, .quadShadowed = 1}, 3.0 + 21 * 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textureOpsPerFragment("opaque", c.lights), c.ops);
        EXPECT_EQ(textureOpsPerFragment("blended", c.lights), c.ops);
    }
    const FrameLights many{.directional = 3, .pointShadowed = 5};
    EXPECT_EQ(textureOpsPerFragment("sky", many), 1.0);
    EXPECT_EQ(textureOpsPerFragment("text", many), 0.0);
    EXPECT_GT(textureOpsPerFragment("post 1", many), textureOpsPerFragment("post 2", many))
        << "the first blur reads the 128-bit bright target";
}

TEST(CostModel, EachPassIsBoundByItsLargestTerm)
{
    const GpuClass gpu{"test", "", "", 2.0, 1.0, 1.0}; // 1e12 instructions/s, 1e9 texels/s, 1e9 B/s
    // 10^6 fragments of 10^4 instructions and three samples: 10 ms of ALU
    // against 3 ms of texture (no attachments: no memory term).
    FrameCounts frame;
    frame.draws = {{2, "opaque", 0, 0, 1000000}};
    const InstructionTable instructions{{"opaque", {0, 10000}}};
    const FrameCost alu = estimateFrame(frame, instructions, gpu);
    EXPECT_NEAR(alu.passes[2].aluMs, 10.0, 1e-9);
    EXPECT_NEAR(alu.passes[2].textureMs, 3.0, 1e-9);
    EXPECT_STREQ(alu.passes[2].bound(), "ALU");
    EXPECT_NEAR(alu.ms, 10.0, 1e-9);
    EXPECT_STREQ(alu.dominant, "ALU");
    // Without instructions the same frame is bound by its samples.
    const FrameCost texture = estimateFrame(frame, {}, gpu);
    EXPECT_NEAR(texture.ms, 3.0, 1e-9);
    EXPECT_STREQ(texture.dominant, "texture");
}

TEST(CostModel, RankCorrelation)
{
    const struct {
        std::vector<double> a, b;
        double rho;
    } cases[] = {
        {{1, 2, 3, 4}, {10, 20, 30, 40}, 1.0},
        {{1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},
        {{1, 2, 3, 4}, {1, 100, 1000, 10000}, 1.0}, // ranks, not values
        {{1, 2, 3}, {1, 3, 2}, 0.5},
        {{1, 1, 2}, {1, 2, 3}, std::sqrt(0.75)}, // ties share their mean rank
        {{1}, {1}, 0.0},
        {{2, 2, 2}, {1, 2, 3}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(rankCorrelation(c.a, c.b), c.rho, 1e-12);
}

TEST(FrameCountsText, ReadsWhatItWrote)
{
    FrameCounts frame = colourPassFrame(1234, "blended");
    frame.section = 4;
    frame.sectionName = "FallingTubes";
    frame.timeMs = 70100;
    frame.lights = {1, 2, 1, 4, 4, 3, 3, 1, 0};
    frame.draws.push_back({1, "shadow cube", 36, 12, 400});
    std::string text = "Loading assets/scene/lorvane.gltf\nsize\t100\t10\n";
    for (const AttachmentUse& a : frame.attachments)
        text += attachmentLine(a);
    text += frameLines(frame);
    std::istringstream in(text);
    std::string why;
    const auto read = readFrameCounts(in, &why);
    ASSERT_TRUE(read) << why;
    ASSERT_EQ(read->size(), 1u);
    const FrameCounts& back = read->front();
    EXPECT_EQ(back.sectionName, "FallingTubes");
    EXPECT_EQ(back.timeMs, 70100.0);
    EXPECT_EQ(back.width, 100u);
    EXPECT_EQ(back.lights.quad, 1u);
    EXPECT_EQ(back.lights.tubeShadowed, 3u);
    ASSERT_EQ(back.draws.size(), 2u);
    EXPECT_EQ(back.draws[1].pipeline, "shadow cube");
    EXPECT_EQ(back.draws[1].primitives, 12u);
    EXPECT_EQ(attachmentBytes(back, kPassCount)[2].read, attachmentBytes(frame, kPassCount)[2].read);
}

TEST(FrameCountsText, RefusesALineItCannotRead)
{
    for (const char* text : {"draw\t2\topaque\t1\t2\n", "frame\tx\tTitle\t100\n", "draw\t2\topaque\t1\t2\t3\n",
                             "lights\t1\t2\n", "size\t-1\t2\n"}) {
        std::istringstream in(std::string("size\t8\t6\n") + text);
        std::string why;
        EXPECT_FALSE(readFrameCounts(in, &why)) << text;
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    }
}

TEST(CostReport, ReadsTheSnapshotToolsMeasureLines)
{
    const std::map<uint64_t, double> times =
        readMeasuredTimes("12.3 s: 49 frames in 30.10 s, 1.63 fps, 0.912 s of processor time per frame\n"
                          "something else\n"
                          "70.0 s: 49 frames in 20.00 s, 2.45 fps, 0.5 s of processor time per frame\n");
    ASSERT_EQ(times.size(), 2u);
    EXPECT_DOUBLE_EQ(times.at(12300), 0.912);
    EXPECT_DOUBLE_EQ(times.at(70000), 0.5);
}

} // namespace
