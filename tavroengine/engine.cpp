// The engine's window, frame loop, per-frame update and teardown.
#include "tavroengine/engine.h"

#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/scene_animation.h"
#include "scene/video_loader.h"
#include "tavroengine/engine_fatal_sites.h"
#include "tavroengine/fatal.h"
#include "tavroengine/frame_loop.h"
#include "tavroengine/renderpass/renderpass.h"

namespace tavro {

int lastKey = 0;

namespace {

// The frame loop on the engine's own window and device.
struct EngineLoopHost : FrameLoopHost {
    explicit EngineLoopHost(Engine& engine) : engine(engine), device(engine) {}

    bool pumpMessages() override { return platform::pumpMessages(engine.window, &lastKey); }
    bool windowExists() override { return platform::windowExists(engine.window); }
    void waitForFrameFence() override { device.waitForFrameFence(); }
    void drawFrame() override { device.drawFrame(); }
    void waitIdle() override { vkDeviceWaitIdle(engine.deviceContext.device); }

    Engine& engine;
    EngineFrameHost device;
};

} // namespace

void Engine::createWindow()
{
    platform::WindowResult result = platform::createWindow(applicationName.c_str(), SCREEN_WIDTH, SCREEN_HEIGHT);
    switch (result.error) {
    case platform::WindowError::None:
        break;
    case platform::WindowError::VideoSystem:
        fatalError(fatal_sites::kRegisterWindowClass, result.errorCode);
    case platform::WindowError::CreateWindow:
        fatalError(fatal_sites::kCreateWindow);
    }
    window = result.window;
}

void Engine::run()
{
    EngineLoopHost host(*this);
    runFrameLoop(*this, host);
}

void Engine::animate(float, float)
{
    // A light that moved makes the shadows it casts out of date.
    if (scene && scene->updateLights()) {
        for (size_t i = kShadowMapPassPosition; i <= kShadowCubePassPosition && i < renderPasses.size(); i++)
            renderPasses[i]->invalidate();
    }
}

void Engine::update(uint32_t, const FrameTime& time)
{
    frameTime_ = time;
    animate(time.showMs, time.stepMs);
    if (scene)
        animateScene(*scene, time.showMs);
}

void Engine::endFrame()
{
    // This frame's matrices are uploaded: nothing has changed since.
    if (!scene)
        return;
    for (MeshInstance& instance : scene->instances)
        instance.flags &= uint8_t(~kInstanceChanged);
}

EngineFrameHost::EngineFrameHost(Engine& engine) : EngineFrameHost(engine, fatal_sites::kWaitForFrameFence) {}

void EngineFrameHost::waitForFrameFence()
{
    checkVk(vkWaitForFences(engine.deviceContext.device, 1, &engine.inFlightFences[engine.currentFrame], VK_TRUE,
                            UINT64_MAX),
            fenceSite);
}

void EngineFrameHost::drawFrame()
{
    engine.drawFrame();
}

void Engine::cleanup()
{
    // An early end does not wait for the frames not yet decoded.
    if (scene)
        stopVideoDecode(*scene);
    destroyDeviceObjects();
    destroyInstanceAndWindow();
}

void Engine::destroyDeviceObjects()
{
    VkDevice device = deviceContext.device;
    // A run that ends before prepare still has its uploads pending.
    submitUploadBatch(deviceContext);
    vkDestroySwapchainKHR(device, swapChain, nullptr);
    swapChain = VK_NULL_HANDLE;
    texturizer.destroy(deviceContext);
    for (IRenderPass* pass : renderPasses)
        pass->destroy();
    if (scene)
        scene->destroyGpuBuffers(deviceContext);
    cleanupSwapChain();
    destroyFrameCapture(deviceContext, capture);
    destroyRenderFinishedSemaphores();
    for (size_t i = 0; i < inFlightFences.size(); i++) {
        vkDestroySemaphore(device, imageAvailableSemaphores[i], nullptr);
        vkDestroyFence(device, inFlightFences[i], nullptr);
    }
    vkDestroyCommandPool(device, deviceContext.commandPool, nullptr);
    vkDestroyDevice(device, nullptr);
    vkDestroySurfaceKHR(instance, surface, nullptr);
    deviceContext = DeviceContext{};
    surface = VK_NULL_HANDLE;
}

void Engine::destroyInstanceAndWindow()
{
    vkDestroyInstance(instance, nullptr);
    instance = VK_NULL_HANDLE;

    // The user gets their desktop back: the display mode is restored and the
    // window goes away instead of only being minimised.
    platform::destroyWindow(window);
    window = nullptr;
}

} // namespace tavro
