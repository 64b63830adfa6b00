// What a frame of the renderer costs on this machine: whole frames through
// the five passes (frames per second), and the CPU time of recording one
// frame's command buffer, which must not allocate. Built for both
// resolutions; validation is off while measuring.
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "tests/gpu_support/render_harness.h"

namespace {

std::atomic<uint64_t> allocations{0};

} // namespace

// GCC sees the malloc/free pair behind the replaced operators as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every allocation of the process, so the recording benchmark can
// report how many happen per recorded frame.
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using lorvane::test::RenderHarness;

// A floor, a few boxes, a sun with its shadow map, a point light with its
// shadow cube, a translucent pane and a mirror: every pipeline of the colour
// pass has work.
void buildFixture(RenderHarness& harness)
{
    harness.setFlatSky({90, 120, 200, 255});
    const uint32_t grey = harness.addColorMaterial({0.7f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.1f}, {0.4f, 0.4f, 0.4f}, 8.0f);
    const uint32_t red = harness.addColorMaterial({0.8f, 0.1f, 0.1f}, {0.1f, 0.0f, 0.0f});
    harness.addQuad({-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}, grey);
    for (int i = 0; i < 9; i++) {
        const glm::vec3 at(float(i % 3) - 1.0f, float(i / 3) - 1.0f, 0.0f);
        harness.addBox(at - glm::vec3(0.2f, 0.2f, 0.0f), at + glm::vec3(0.2f, 0.2f, 0.5f), i % 2 ? red : grey);
    }
    harness.addQuad({-0.5f, -1.5f, 0.2f}, {0.5f, -1.5f, 0.2f}, {0.5f, -1.5f, 1.0f}, {-0.5f, -1.5f, 1.0f}, red,
                    {1.0f, 1.0f, 1.0f, 0.5f}, tavro::Translucent);
    tavro::Material mirror;
    mirror.ambient = glm::vec3(1.0f);
    mirror.samplerIndex = 2;
    mirror.colorTexture = harness.scene.skyboxTexture;
    harness.addQuad({1.5f, -0.5f, 0.1f}, {1.5f, 0.5f, 0.1f}, {1.5f, 0.5f, 1.0f}, {1.5f, -0.5f, 1.0f},
                    harness.scene.addMaterial(mirror), glm::vec4(1.0f), tavro::Solid | tavro::Reflective);
    tavro::DirectionalLight sun;
    sun.direction = glm::normalize(glm::vec3(-0.5f, 0.3f, -1.0f));
    harness.scene.directionalLights.push_back(sun);
    tavro::PointLight lamp;
    lamp.color = {1.5f, 1.0f, 0.4f};
    lamp.shadowSlot = 0;
    lamp.instance = harness.addLightInstance({1.0f, -1.0f, 0.8f});
    harness.scene.pointLights.push_back(lamp);
    harness.scene.fogDensity = 0.05f;
    harness.scene.fogColor = {0.3f, 0.35f, 0.4f};
    harness.prepare();
    harness.setCamera({3.0f, -4.0f, 2.5f}, {0, 0, 0.2f});
    harness.refreshScene();
}

// Whole frames, shadows cached (the show redraws them only when lights move).
void frames(benchmark::State& state)
{
    RenderHarness harness;
    if (!harness.start(false)) {
        state.SkipWithError(harness.failure.c_str());
        return;
    }
    buildFixture(harness);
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
    buildFixture(harness);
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
    buildFixture(harness);
    harness.drawFrame(); // the shadows are drawn: a steady frame records none
    tavro::Engine& engine = harness.engine;
    vkDeviceWaitIdle(engine.deviceContext.device);
    VkCommandBuffer commandBuffer = engine.commandBuffers[engine.currentFrame];
    uint64_t allocated = 0;
    for (auto _ : state) {
        vkResetCommandBuffer(commandBuffer, 0);
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        engine.recordCommandBuffer(commandBuffer, 0);
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations_per_frame"] = double(allocated) / double(state.iterations());
    harness.finish();
}

BENCHMARK(frames)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(framesWithShadows)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(recordCommandBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
