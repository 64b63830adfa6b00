// What a frame of the renderer costs on this machine: whole frames through
// the five passes (frames per second), and the CPU time of recording one
// frame's command buffer, which must not allocate. Built for both
// resolutions; validation is off while measuring.
#include <benchmark/benchmark.h>

#include "tests/support/render_harness.h"
#include "tests/support/allocation_counter.h"

namespace {

using lorvane::test::RenderHarness;
using lorvane::test::buildEveryPipelineScene;

// Whole frames, shadows cached (the show redraws them only when lights move).
void frames(benchmark::State& state)
{
    RenderHarness harness;
    if (!harness.start(false)) {
        state.SkipWithError(harness.failure.c_str());
        return;
    }
    buildEveryPipelineScene(harness);
    harness.drawFrame();
    for (auto _ : state)
        harness.drawFrame();
    vkDeviceWaitIdle(harness.engine.deviceContext.device);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    harness.finish();
}

// Whole frames with every shadow layer and face drawn again each frame.
void framesWithShadows(benchmark::State& state)
{
    RenderHarness harness;
    if (!harness.start(false)) {
        state.SkipWithError(harness.failure.c_str());
        return;
    }
    buildEveryPipelineScene(harness);
    for (auto _ : state) {
        harness.graph.shadowMapPass.invalidate();
        harness.graph.shadowCubePass.invalidate();
        harness.drawFrame();
    }
    vkDeviceWaitIdle(harness.engine.deviceContext.device);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    harness.finish();
}

// Recording alone (no submission): begin, the five passes, end.
void recordCommandBuffer(benchmark::State& state)
{
    RenderHarness harness;
    if (!harness.start(false)) {
        state.SkipWithError(harness.failure.c_str());
        return;
    }
    buildEveryPipelineScene(harness);
    harness.drawFrame(); // the shadows are drawn: a steady frame records none
    tavro::Engine& engine = harness.engine;
    vkDeviceWaitIdle(engine.deviceContext.device);
    VkCommandBuffer commandBuffer = engine.commandBuffers[engine.currentFrame];
    uint64_t allocated = 0;
    for (auto _ : state) {
        vkResetCommandBuffer(commandBuffer, 0);
        const uint64_t before = lorvane::test::allocationCount();
        engine.recordCommandBuffer(commandBuffer, 0);
        allocated += lorvane::test::allocationCount() - before;
    }
    state.counters["allocations_per_frame"] = double(allocated) / double(state.iterations());
    harness.finish();
}

BENCHMARK(frames)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(framesWithShadows)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(recordCommandBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
