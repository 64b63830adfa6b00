// lorvane-gpu-frames of both build sizes on the real content and driver,
// with the validation layer (synchronisation checks included): the statistics
// queries around every draw make no validation message, and the counts are
// sane: the full-screen passes shade at least every pixel, the scene draws,
// and the small build asks less than the large one. One section keeps it
// short; the full run is the report's.
#include <sys/stat.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tools/gpu_report/cost_model.h"
#include "tools/gpu_report/frame_counts_text.h"

namespace {

using namespace lorvane::test;
using namespace tools;

const std::string kBuildDir = LORVANE_BUILD_DIR;

struct Counted {
    ExitResult result;
    std::string output;
    std::string validation;
    bool layerLoaded = false;
};

Counted countSection(const VirtualScreen& screen, const std::string& program, const std::string& section)
{
    const TempFolder temp("gpu-frames");
    const std::string folder = temp.path.string();
    const std::string log = folder + "/validation.log";
    writeValidationSettings(folder, log);
    const pid_t pid = spawn({kBuildDir + "/" + program, "--section", section},
                            {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation",
                             "VK_LAYER_SETTINGS_PATH=" + folder},
                            kBuildDir, folder + "/output.txt");
    Counted counted;
    counted.result = waitForExit(pid);
    counted.output = readFile(folder + "/output.txt");
    struct stat info;
    counted.layerLoaded = stat(log.c_str(), &info) == 0;
    counted.validation = readFile(log);
    return counted;
}

uint64_t fragmentsOf(const FrameCounts& frame, const std::string& pipeline)
{
    uint64_t sum = 0;
    for (const DrawCounts& draw : frame.draws)
        sum += draw.pipeline == pipeline ? draw.fragmentInvocations : 0;
    return sum;
}

FrameCounts readOne(const Counted& counted)
{
    std::istringstream lines(counted.output);
    std::string why;
    const auto frames = readFrameCounts(lines, &why);
    EXPECT_TRUE(frames) << why;
    EXPECT_EQ(frames ? frames->size() : 0u, 1u) << counted.output;
    return frames && !frames->empty() ? frames->front() : FrameCounts{};
}

TEST(GpuFrames, CountsOneSectionAtBothSizesValidationClean)
{
    VirtualScreen screen(1920, 1080);
    ASSERT_TRUE(screen.ok());
    // QuadLight, early in the show: a shadowed quad light, the scene, blur and glow.
    const Counted small = countSection(screen, "lorvane-gpu-frames", "QuadLight");
    const Counted large = countSection(screen, "lorvane-gpu-frames-1920x1080", "QuadLight");
    for (const Counted* counted : {&small, &large}) {
        EXPECT_TRUE(counted->result.exited && counted->result.code == 0) << counted->output;
        EXPECT_TRUE(counted->layerLoaded) << "the validation layer wrote no log: it did not load";
        EXPECT_EQ(counted->validation, "");
    }
    const FrameCounts a = readOne(small), b = readOne(large);
    ASSERT_EQ(a.width, 800u);
    ASSERT_EQ(b.width, 1920u);
    for (const FrameCounts* frame : {&a, &b}) {
        const uint64_t pixels = uint64_t(frame->width) * frame->height;
        EXPECT_EQ(frame->sectionName, "QuadLight");
        EXPECT_GE(fragmentsOf(*frame, "post 1"), pixels);
        EXPECT_GE(fragmentsOf(*frame, "post 2"), pixels);
        EXPECT_GT(fragmentsOf(*frame, "opaque"), pixels / 10) << "the scene covers part of the screen";
        EXPECT_FALSE(frame->attachments.empty());
    }
    for (const char* pipeline : {"opaque", "post 1", "post 2"})
        EXPECT_LT(fragmentsOf(a, pipeline), fragmentsOf(b, pipeline)) << pipeline;
    // The frame costs less at 800 x 600 on every class, for the same reasons.
    const std::vector<PassBytes> bytesA = attachmentBytes(a, kPassCount), bytesB = attachmentBytes(b, kPassCount);
    EXPECT_LT(bytesA[2].written, bytesB[2].written);
    for (const GpuClass& gpu : referenceClasses())
        EXPECT_LT(estimateFrame(a, {}, gpu).ms, estimateFrame(b, {}, gpu).ms) << gpu.name;
}

} // namespace
