// The passes and pipelines as the engine builds them, and the swapchain
// recreation that rebuilds the size-dependent part.
#include <cstdio>
#include <string>

#include <SDL2/SDL.h>

#include "platform/platform.h"
#include "tests/render/render_test.h"

namespace lorvane::test {
namespace {

class FrameGraphPasses : public RenderTest {
protected:
    // A lit box on a floor: every colour-pass pipeline but the blended one
    // has something to draw.
    void buildScene()
    {
        harness.setFlatSky({90, 120, 200, 255});
        const uint32_t grey = harness.addColorMaterial({0.7f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.1f});
        harness.addQuad({-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, grey);
        harness.addBox({-0.3f, -0.3f, 0.0f}, {0.3f, 0.3f, 0.6f}, grey);
        tavro::DirectionalLight sun;
        sun.direction = glm::normalize(glm::vec3(-0.5f, 0.3f, -1.0f));
        harness.scene.directionalLights.push_back(sun);
        harness.prepare();
        harness.setCamera({2.5f, -3.0f, 2.0f}, {0, 0, 0.2f});
        harness.refreshScene();
    }
};

TEST_F(FrameGraphPasses, EveryPassHasItsImagesAndFramebuffers)
{
    buildScene();
    const tavro::FrameGraph& graph = harness.graph;
    const tavro::Engine& engine = harness.engine;
    EXPECT_EQ(engine.swapChainExtent.width, uint32_t(SCREEN_WIDTH));
    EXPECT_EQ(engine.swapChainExtent.height, uint32_t(SCREEN_HEIGHT));

    // Colour pass: resolved colour and bright in slots 0 and 1 (what the
    // post passes sample), the multisampled ones in 2 and 3; one framebuffer.
    ASSERT_EQ(graph.colorPass.attachments.size(), 4u);
    EXPECT_EQ(graph.colorPass.framebuffers.size(), 1u);
    for (VkImageView view : graph.colorPass.attachments)
        EXPECT_NE(view, VK_NULL_HANDLE);
    EXPECT_EQ(graph.postPass1.attachments.size(), 2u);
    EXPECT_EQ(graph.postPass1.framebuffers.size(), 1u);
    // Final pass: the swapchain views, then its own multisampled view; one
    // framebuffer per swapchain image.
    EXPECT_EQ(graph.postPass2.framebuffers.size(), engine.swapChainImages.size());
    EXPECT_EQ(graph.postPass2.attachments.size(), engine.swapChainImages.size() + 1);
    // No spot light and no point light: one map layer and one cube.
    EXPECT_EQ(graph.shadowMapPass.framebuffers.size(), 1u);
    EXPECT_EQ(graph.shadowCubePass.framebuffers.size(), 6u);

    // Pipelines with nothing to draw are switched off and never created.
    EXPECT_TRUE(graph.opaquePipeline.enabled);
    EXPECT_NE(graph.opaquePipeline.pipeline, VK_NULL_HANDLE);
    for (const tavro::InstancedPipeline* off : {&graph.blendedPipeline, &graph.reflectivePipeline, &graph.screenPipeline}) {
        EXPECT_FALSE(off->enabled);
        EXPECT_EQ(off->pipeline, VK_NULL_HANDLE);
    }
    // The shadow passes create their pipelines whatever the flag says.
    EXPECT_FALSE(graph.shadowCubePipeline.enabled) << "no point light";
    EXPECT_NE(graph.shadowCubePipeline.pipeline, VK_NULL_HANDLE);
}

// lavapipe never reports the swapchain out of date, so the recreation is
// forced: afterwards every size-dependent image and the post pipelines are
// rebuilt, the frame looks the same, and the layer reports nothing.
TEST_F(FrameGraphPasses, SwapchainRecreationRebuildsThePasses)
{
    buildScene();
    harness.drawFrame();
    const Picture before = harness.drawAndCapture();
    before.writePng(picturePath("before_recreation"));

    harness.engine.recreateSwapChain();
    const tavro::FrameGraph& graph = harness.graph;
    EXPECT_EQ(graph.postPass2.framebuffers.size(), harness.engine.swapChainImages.size());
    EXPECT_EQ(graph.postPass2.attachments.size(), harness.engine.swapChainImages.size() + 1);
    EXPECT_EQ(graph.colorPass.attachments.size(), 4u);
    EXPECT_NE(graph.postPipeline1.pipeline, VK_NULL_HANDLE);
    EXPECT_NE(graph.postPipeline2.pipeline, VK_NULL_HANDLE);

    harness.drawFrame();
    const Picture after = harness.drawAndCapture();
    after.writePng(picturePath("after_recreation"));
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.rgba.size(); i++)
        differing += std::abs(int(after.rgba[i]) - int(before.rgba[i])) > 2;
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace lorvane::test

namespace lorvane::test {
namespace {

std::string shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// A swapchain recreation that finds the window minimised waits in the message
// pump, which takes the pending messages off the queue (an Esc already
// waiting must not make the wait spin) and ends the show on Esc instead of
// waiting for the window to come back.
TEST_F(FrameGraphPasses, EscWhileMinimisedEndsTheWaitForTheWindow)
{
    buildScene();
    harness.drawFrame();
    const std::string window = shell("xdotool search --name '^lorvane-render-test$' 2>/dev/null | head -n1");
    ASSERT_FALSE(window.empty()) << "the test window is not on the screen";
    const std::string id = window.substr(0, window.find('\n'));
    // No window manager runs on the virtual screen: the hidden state is set
    // on the window the way one would, and the window system reports it.
    shell("xprop -id " + id + " -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN");
    // Blocks until the window system reports it; nothing the engine needs is
    // queued before the Esc below.
    SDL_Event event;
    while (SDL_WaitEvent(&event) &&
           !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
    }
    uint32_t width = 1, height = 1;
    platform::clientSize(harness.engine.window, width, height);
    ASSERT_EQ(width, 0u) << "the window did not report itself minimised";

    shell("xdotool key --window " + id + " Escape");
    harness.engine.running = true;
    harness.engine.recreateSwapChain();
    EXPECT_FALSE(harness.engine.running);
}

} // namespace
} // namespace lorvane::test
