// The show's pipelines through AMD's real shader compiler (Mesa's null
// device: no GPU, no screen), under the validation layer. Fails on a
// pipeline that does not build, any spilled register or scratch memory, a
// validation message, or a stage over its budget below. Instruction counts
// change with every Mesa release: they are printed, never checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "tools/gpu_report/compile_device.h"
#include "tools/gpu_report/gpu_report.h"

namespace {

using tools::FamilyReport;
using tools::StageStatistics;

// VGPR budgets per stage, each with its reason. On GCN (Polaris, Vega) a
// SIMD holds 256 VGPRs per lane, so a stage with v VGPRs keeps
// floor(256 / v) waves in flight (at most 10) to hide texture and memory
// latency; RDNA counts differently but reports the same registers within a
// few. Measured with Mesa 22.3: scene fragment 80-84, scene vertex 40-48,
// sky fragment 40-48, post fragments 28-36, everything else 24 or less.
struct Budget {
    const char* pipeline;
    const char* stage;
    uint64_t maxVgprs;
    const char* reason;
};

const Budget kBudgets[] = {
    {"opaque", "fragment", 84,
     "the scene shader (about 90 texture samples per fragment): 84 keeps 3 waves per SIMD on GCN, "
     "85 would drop it to 2 and leave most of its sampling latency exposed"},
    {"reflective", "fragment", 84, "the scene shader, as opaque"},
    {"blended", "fragment", 84, "the scene shader, as opaque"},
    {"opaque", "vertex", 48, "the scene vertex shader: 5 waves per SIMD on GCN, plenty for a vertex stage"},
    {"reflective", "vertex", 48, "the scene vertex shader, as opaque"},
    {"blended", "vertex", 48, "the scene vertex shader, as opaque"},
    {"credits", "vertex", 48, "the scene vertex shader in screen space, as opaque"},
    {"sky", "fragment", 48, "behind every open pixel, with its own fog and scattering: 5 waves per SIMD on GCN"},
    {"post 1", "fragment", 40, "every pixel, a few blur taps: 6 waves per SIMD on GCN"},
    {"post 2", "fragment", 40, "every pixel, blur taps and tone mapping: 6 waves per SIMD on GCN"},
};
// Every other stage: small shaders that should keep GCN's full 10 waves.
constexpr uint64_t kDefaultMaxVgprs = 24;

uint64_t vgprBudget(const std::string& pipeline, const std::string& stage)
{
    for (const Budget& budget : kBudgets)
        if (pipeline == budget.pipeline && stage == budget.stage)
            return budget.maxVgprs;
    return kDefaultMaxVgprs;
}

class GpuReport : public testing::TestWithParam<std::string> {};

TEST_P(GpuReport, EveryPipelineBuildsWithinBudgetWithoutSpillsOrValidationMessages)
{
    const FamilyReport report = tools::reportFamily(GetParam(), true);
    // Only a generation this Mesa does not know is skipped; anything else
    // that keeps the device from being made is a failure.
    if (report.refused) {
        ASSERT_NE(report.refusal.find("does not know the family"), std::string::npos) << report.refusal;
        GTEST_SKIP() << report.refusal;
    }
    ASSERT_TRUE(report.validated) << "no validation messenger: messages would go unheard";
    // On record in the test log, with the instruction counts.
    std::cout << tools::formatFamilyTable(report);

    EXPECT_TRUE(report.validationMessages.empty()) << report.validationMessages.front();
    ASSERT_EQ(report.pipelines.size(), 10u);
    for (const tools::PipelineReport& pipeline : report.pipelines) {
        SCOPED_TRACE(report.family + " " + pipeline.name);
        ASSERT_FALSE(pipeline.stages.empty()) << "the driver gave no figures: the pipeline was not built";
        for (const StageStatistics& stage : pipeline.stages) {
            SCOPED_TRACE(stage.stage);
            ASSERT_TRUE(stage.vgprs && stage.spilledVgprs && stage.spilledSgprs && stage.scratchBytes)
                << "the driver no longer reports registers, spills and scratch under their names";
            EXPECT_EQ(*stage.spilledVgprs, 0u);
            EXPECT_EQ(*stage.spilledSgprs, 0u);
            EXPECT_EQ(*stage.scratchBytes, 0u);
            EXPECT_LE(*stage.vgprs, vgprBudget(pipeline.name, stage.stage));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, GpuReport, testing::ValuesIn(tools::kDefaultFamilies),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

namespace {

// The AMD driver aborts the process on a family it does not know: the report
// asks in a child first and carries on with a refusal.
TEST(GpuReportFamilies, AFamilyTheDriverDoesNotKnowIsRefusedNotFatal)
{
    const FamilyReport report = tools::reportFamily("gfx0000", false);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(report.refusal, "the installed Mesa does not know the family \"gfx0000\"");
    EXPECT_TRUE(report.pipelines.empty());
}

} // namespace
