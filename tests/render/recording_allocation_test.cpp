// Recording a frame's command buffer must not allocate: the show records
// one every frame for four minutes.
#include <ostream>

#include <gtest/gtest.h>

#include "tests/support/render_harness.h"
#include "tests/support/allocation_counter.h"

namespace lorvane::test {
namespace {

struct RecordingCase {
    const char* name;
    bool redrawShadows; // every shadow layer and cube face recorded again

    friend void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }
};

class RecordingAllocations : public ::testing::TestWithParam<RecordingCase> {};

// The validation layer lives in this process and allocates for its own
// bookkeeping of every recorded command, so the count is taken on a harness
// without it; the same frame graph is validated by the other render tests.
TEST_P(RecordingAllocations, RecordingAFrameAllocatesNothing)
{
    RenderHarness harness;
    ASSERT_TRUE(harness.start(false)) << harness.failure;
    buildEveryPipelineScene(harness);
    harness.drawFrame(); // the first frame draws the shadows and settles what grows once
    tavro::Engine& engine = harness.engine;
    vkDeviceWaitIdle(engine.deviceContext.device);
    VkCommandBuffer commandBuffer = engine.commandBuffers[engine.currentFrame];

    for (int frame = 0; frame < 3; frame++) {
        if (GetParam().redrawShadows) {
            harness.graph.shadowMapPass.invalidate();
            harness.graph.shadowCubePass.invalidate();
        }
        vkResetCommandBuffer(commandBuffer, 0);
        const uint64_t before = lorvane::test::allocationCount();
        engine.recordCommandBuffer(commandBuffer, 0);
        EXPECT_EQ(lorvane::test::allocationCount() - before, 0u) << "frame " << frame;
    }
    harness.finish();
}

INSTANTIATE_TEST_SUITE_P(Frames, RecordingAllocations,
                         ::testing::Values(RecordingCase{"ShadowsKept", false}, RecordingCase{"ShadowsRedrawn", true}),
                         [](const ::testing::TestParamInfo<RecordingCase>& info) { return info.param.name; });

} // namespace
} // namespace lorvane::test
