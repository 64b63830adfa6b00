// The passes and pipelines as the engine builds them, and the swapchain
// recreation that rebuilds the size-dependent part.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/platform.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tests/render/render_test.h"
#include "tests/support/process.h"

namespace lorvane::test {
namespace {

// Stands in a pass's place in the engine's list, counts the engine's calls
// and forwards each to the show's pass. The engine and the pipelines read
// the list entry's fields (the final pass's swapchain views, the images the
// later passes sample), so the fields go along with every call.
class CountingPass : public tavro::IRenderPass {
public:
    explicit CountingPass(tavro::IRenderPass& wrapped) : wrapped(wrapped) { takeFields(); }
    void init(tavro::Engine& owner) override
    {
        forward([&] { wrapped.init(owner); });
    }
    void record(VkCommandBuffer commandBuffer, uint32_t index) override
    {
        forward([&] { wrapped.record(commandBuffer, index); });
    }
    void invalidate() override
    {
        forward([&] { wrapped.invalidate(); });
    }
    void recreate(uint32_t width, uint32_t height) override
    {
        recreated++;
        recreatedSize = {width, height};
        forward([&] { wrapped.recreate(width, height); });
    }
    void destroy() override
    {
        forward([&] { wrapped.destroy(); });
    }
    void destroyResources() override
    {
        resourcesDestroyed++;
        forward([&] { wrapped.destroyResources(); });
    }
    void createPassObject() override
    {
        forward([&] { wrapped.createPassObject(); });
    }

    int recreated = 0;
    VkExtent2D recreatedSize{0, 0};
    int resourcesDestroyed = 0;

private:
    template <class Call>
    void forward(Call call)
    {
        wrapped.engine = engine;
        wrapped.renderPass = renderPass;
        wrapped.attachments = attachments;
        wrapped.framebuffers = framebuffers;
        call();
        takeFields();
    }
    void takeFields()
    {
        engine = wrapped.engine;
        renderPass = wrapped.renderPass;
        attachments = wrapped.attachments;
        framebuffers = wrapped.framebuffers;
        pipelines = wrapped.pipelines;
        colorAttachmentCount = wrapped.colorAttachmentCount;
    }

    tavro::IRenderPass& wrapped;
};

// Stands in a pipeline's place in its pass's list and counts init and destroy.
class CountingPipeline : public tavro::IPipeline {
public:
    explicit CountingPipeline(tavro::IPipeline& wrapped) : wrapped(wrapped) { enabled = wrapped.enabled; }
    void init(tavro::IRenderPass* pass) override
    {
        inits++;
        wrapped.init(pass);
    }
    void createPipelineObjects() override { wrapped.createPipelineObjects(); }
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override { return wrapped.record(commandBuffer, index); }
    void destroy() override
    {
        destroys++;
        wrapped.destroy();
    }

    int inits = 0;
    int destroys = 0;

private:
    tavro::IPipeline& wrapped;
};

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

    // After prepare: every pipeline in the passes' lists, then every pass in
    // the engine's list, behind a counter. The counters stay until the
    // fixture goes, after the harness has finished with them.
    void count()
    {
        for (tavro::IRenderPass* pass : harness.engine.renderPasses)
            for (tavro::IPipeline*& pipeline : pass->pipelines) {
                pipelineCounters.push_back(std::make_unique<CountingPipeline>(*pipeline));
                pipeline = pipelineCounters.back().get();
            }
        for (tavro::IRenderPass*& pass : harness.engine.renderPasses) {
            passCounters.push_back(std::make_unique<CountingPass>(*pass));
            pass = passCounters.back().get();
        }
    }

    std::vector<std::unique_ptr<CountingPipeline>> pipelineCounters;
    std::vector<std::unique_ptr<CountingPass>> passCounters;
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
    for (const tavro::InstancedPipeline* off :
         {&graph.blendedPipeline, &graph.reflectivePipeline, &graph.screenPipeline}) {
        EXPECT_FALSE(off->enabled);
        EXPECT_EQ(off->pipeline, VK_NULL_HANDLE);
    }
    // The shadow passes create their pipelines whatever the flag says.
    EXPECT_FALSE(graph.shadowCubePipeline.enabled) << "no point light";
    EXPECT_NE(graph.shadowCubePipeline.pipeline, VK_NULL_HANDLE);
}

// lavapipe never reports the swapchain out of date, so the recreation is
// forced. Catches a pass whose size-dependent images are not rebuilt, the
// final pass's old framebuffers kept, post pipelines left with descriptors
// of destroyed images (or rebuilt twice), and other pipelines rebuilt for
// nothing; the frame afterwards looks the same and the layer reports nothing.
TEST_F(FrameGraphPasses, SwapchainRecreationRebuildsThePasses)
{
    buildScene();
    harness.drawFrame();
    const Picture before = harness.drawAndCapture();
    before.writePng(picturePath("before_recreation"));

    count();
    harness.engine.recreateSwapChain();
    for (size_t i = 0; i < passCounters.size(); i++) {
        EXPECT_EQ(passCounters[i]->recreated, 1) << "pass " << i;
        EXPECT_EQ(passCounters[i]->resourcesDestroyed, i == tavro::kFinalPassPosition ? 1 : 0) << "pass " << i;
    }
    // The post passes' pipelines (post processing, and the credits' text in
    // the final pass) are built anew on the new images, each exactly once;
    // the others sample nothing that changed.
    size_t counter = 0;
    for (size_t i = 0; i < passCounters.size(); i++) {
        const bool postPass = i >= tavro::kFirstPostPassPosition;
        for (size_t k = 0; k < passCounters[i]->pipelines.size(); k++, counter++) {
            EXPECT_EQ(pipelineCounters[counter]->destroys, postPass ? 1 : 0) << "pass " << i << " pipeline " << k;
            EXPECT_EQ(pipelineCounters[counter]->inits, postPass ? 1 : 0) << "pass " << i << " pipeline " << k;
        }
    }
    EXPECT_EQ(counter, pipelineCounters.size());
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

// The window of the harness as the window system knows it.
std::string testWindowId()
{
    const std::string found =
        lorvane::test::run("xdotool search --name '^lorvane-render-test$' 2>/dev/null | head -n1");
    return found.substr(0, found.find('\n'));
}

// A swapchain recreation that finds the window minimised waits in the message
// pump, which takes the pending messages off the queue (an Esc already
// waiting must not make the wait spin) and ends the show on Esc instead of
// waiting for the window to come back.
TEST_F(FrameGraphPasses, EscWhileMinimisedEndsTheWaitForTheWindow)
{
    buildScene();
    harness.drawFrame();
    const std::string id = testWindowId();
    ASSERT_FALSE(id.empty()) << "the test window is not on the screen";
    // No window manager runs on the virtual screen: the hidden state is set
    // on the window the way one would, and the window system reports it.
    lorvane::test::run("xprop -id " + id + " -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN");
    // Blocks until the window system reports it; nothing the engine needs is
    // queued before the Esc below.
    SDL_Event event;
    while (SDL_WaitEvent(&event) &&
           !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {}
    uint32_t width = 1, height = 1;
    platform::clientSize(harness.engine.window, width, height);
    ASSERT_EQ(width, 0u) << "the window did not report itself minimised";

    lorvane::test::run("xdotool key --window " + id + " Escape");
    harness.engine.running = true;
    harness.engine.recreateSwapChain();
    EXPECT_FALSE(harness.engine.running);
}

class WindowResize : public FrameGraphPasses {
protected:
    // Resizes the window on the virtual screen and lets the window system's
    // news reach the engine's window; false if it never does.
    bool resizeWindow(const std::string& id, uint32_t width, uint32_t height)
    {
        lorvane::test::run("xdotool windowsize --sync " + id + " " + std::to_string(width) + " " +
                           std::to_string(height));
        // Blocks until the window system's news has been taken in (a hang is
        // CTest's to end); the events stay queued for the engine.
        uint32_t w = 0, h = 0;
        platform::clientSize(harness.engine.window, w, h);
        while (!(w == width && h == height) && SDL_WaitEvent(nullptr))
            platform::clientSize(harness.engine.window, w, h);
        return w == width && h == height;
    }

    // Frames as the frame loop draws them, messages first, until the
    // swapchain has the window's size (at most a few frames).
    void drawUntilTheSwapchainFollows(VkExtent2D wanted)
    {
        for (int frame = 0; frame < 4; frame++) {
            platform::pumpMessages(harness.engine.window, &tavro::lastKey);
            harness.drawFrame();
            const VkExtent2D extent = harness.engine.swapChainExtent;
            if (extent.width == wanted.width && extent.height == wanted.height)
                break;
        }
    }

    void expectFollowed(VkExtent2D wanted, const char* name)
    {
        const tavro::Engine& engine = harness.engine;
        EXPECT_EQ(engine.swapChainExtent.width, wanted.width) << name;
        EXPECT_EQ(engine.swapChainExtent.height, wanted.height) << name;
        for (size_t i = 0; i < passCounters.size(); i++) {
            EXPECT_EQ(passCounters[i]->recreatedSize.width, wanted.width) << name << ", pass " << i;
            EXPECT_EQ(passCounters[i]->recreatedSize.height, wanted.height) << name << ", pass " << i;
        }
        EXPECT_EQ(harness.graph.postPass2.framebuffers.size(), engine.swapChainImages.size()) << name;

        const Picture picture = harness.drawAndCapture();
        picture.writePng(picturePath(name));
        ASSERT_EQ(picture.width, int(wanted.width)) << name;
        ASSERT_EQ(picture.height, int(wanted.height)) << name;
        // The sky fills the corners and the lit floor the middle of the new
        // size: no part of the picture is left black or stretched away.
        for (const glm::ivec2 corner : {glm::ivec2(3, 3), glm::ivec2(int(wanted.width) - 4, 3)})
            EXPECT_GT(picture.mean(corner.x, corner.y, 2).b, 100.0f) << name << ": sky at " << corner.x;
        EXPECT_GT(picture.mean(int(wanted.width) / 2, int(wanted.height) * 3 / 4, 4).r, 20.0f) << name << ": floor";
    }
};

// The window changes size on the screen: the driver reports the swapchain
// suboptimal or out of date, and the frames after it are drawn at the new
// size by every pass. Larger than the screen first, then smaller, then back:
// whatever a pass leaves at an earlier size is too small for one of the
// frames, and the layer says so.
TEST_F(WindowResize, SwapchainAndPassesFollowTheWindow)
{
    buildScene();
    harness.drawFrame();
    count();
    const std::string id = testWindowId();
    ASSERT_FALSE(id.empty()) << "the test window is not on the screen";

    const struct {
        VkExtent2D size;
        const char* name;
    } steps[] = {
        {{960, 720}, "resized_larger"},
        {{560, 400}, "resized_smaller"},
        {{uint32_t(SCREEN_WIDTH), uint32_t(SCREEN_HEIGHT)}, "resized_back"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(resizeWindow(id, step.size.width, step.size.height)) << step.name << ": no new size reported";
        drawUntilTheSwapchainFollows(step.size);
        expectFollowed(step.size, step.name);
    }
    for (size_t i = 0; i < passCounters.size(); i++)
        EXPECT_EQ(passCounters[i]->recreated, 3) << "pass " << i;
}

} // namespace
} // namespace lorvane::test
