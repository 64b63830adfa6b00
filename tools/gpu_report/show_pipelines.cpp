#include "tools/gpu_report/show_pipelines.h"

#include "demo/demo.h"
#include "tavroengine/device_requirements.h"

namespace tools {

using namespace tavro;

namespace {

// The show's own Demo object, built once per process: its frame graph, its
// draw lists and the number of textures its registry holds are what the
// pipelines are specialised with.
Demo& headlessShow()
{
    static Demo* show = [] {
        auto* demo = new Demo;
        demo->texturizer.headless = true;
        demo->videoSource.decode = false;
        demo->importScene();
        demo->buildShow();
        // A headless registry records its textures without views: give each
        // array the length a device-backed registry would have (at least the
        // placeholder), as the scene pipelines size theirs from these.
        size_t flat = 0;
        size_t cube = 0;
        for (const TextureRequest& request : demo->texturizer.requests)
            (request.cube ? cube : flat)++;
        demo->texturizer.imageInfos2D.resize(std::max<size_t>(flat, 1));
        demo->texturizer.imageInfosCube.resize(std::max<size_t>(cube, 1));
        demo->texturizer.samplerInfos.resize(kSamplerCount);
        return demo;
    }();
    return *show;
}

} // namespace

ShowPipelines::ShowPipelines() : demo_(&headlessShow())
{
    named_ = namedPipelines(demo_->graph);
}

ShowPipelines::~ShowPipelines() = default;

void ShowPipelines::build(VkPhysicalDevice physicalDevice, VkDevice device)
{
    Demo& demo = *demo_;
    demo.deviceContext.physicalDevice = physicalDevice;
    demo.deviceContext.device = device;
    demo.msaaSamples = kTargetSamples;
    // The swapchain format the engine prefers (every desktop driver offers it).
    demo.swapChainImageFormat = VK_FORMAT_B8G8R8A8_SRGB;
    for (IRenderPass* pass : demo.renderPasses) {
        pass->engine = &demo;
        pass->createPassObject();
        for (IPipeline* pipeline : pass->pipelines) {
            pipeline->owner = pass;
            pipeline->engine = &demo;
            pipeline->extraCreateFlags = VK_PIPELINE_CREATE_CAPTURE_STATISTICS_BIT_KHR;
            pipeline->createPipelineObjects();
        }
    }
}

void ShowPipelines::destroy()
{
    Demo& demo = *demo_;
    if (demo.deviceContext.device == VK_NULL_HANDLE)
        return;
    // Only the objects build() made: layouts and pipelines, then the passes.
    for (IRenderPass* pass : demo.renderPasses) {
        for (IPipeline* pipeline : pass->pipelines)
            pipeline->destroy();
        vkDestroyRenderPass(demo.deviceContext.device, pass->renderPass, nullptr);
        pass->renderPass = VK_NULL_HANDLE;
    }
    demo.deviceContext = DeviceContext{};
}

} // namespace tools
