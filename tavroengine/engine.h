#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"
#include "tavroengine/device_choice.h"
#include "tavroengine/frame_capture.h"
#include "tavroengine/show_clock.h"
#include "tavroengine/texturizer.h"

namespace platform {
struct Window;
}

namespace tavro {

class Scene;
class IRenderPass;
class RecordProbe;

// The fixed frame graph. The final pass draws into the swapchain image, keeps
// the swapchain views and is the one pass recorded with the acquired image
// index; the pipelines find the images they sample at the other positions.
constexpr size_t kShadowMapPassPosition = 0;
constexpr size_t kShadowCubePassPosition = 1;
constexpr size_t kColorPassPosition = 2;
constexpr size_t kFirstPostPassPosition = 3;
constexpr size_t kFinalPassPosition = 4;

// Virtual-key code of the last key pressed (0 = none); the window messages
// write it, the application's handleInput reads and clears it.
extern int lastKey;

struct SwapChainSupportDetails {
    VkSurfaceCapabilitiesKHR capabilities{};
    std::vector<VkSurfaceFormatKHR> formats;
    std::vector<VkPresentModeKHR> presentModes;
};

// The reusable core: window, Vulkan device, swapchain, frame loop. The
// application derives from it and fills the four virtual operations.
class Engine {
public:
    Engine() = default;
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    virtual void handleInput() {}
    virtual void animate(float demoTime, float deltaTime);
    // Moves the show on to `time`, the frame's time that the frame step took
    // from its show clock.
    virtual void update(uint32_t currentFrame, const FrameTime& time);
    virtual void endFrame();

    // The time of the frame being played, as its update was given it.
    const FrameTime& frameTime() const { return frameTime_; }

    bool running = false;
    std::atomic<uint64_t> frameCounter{0}; // frames of the current FPS second
    // Set once the first frame was submitted, never cleared: the music waits
    // for it from its own thread.
    std::atomic<bool> firstFrameSubmitted{false};
    std::string applicationName;
    Scene* scene = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    DeviceContext deviceContext;
    Texturizer texturizer;
    std::vector<IRenderPass*> renderPasses;
    // Told of every frame's recording and every pipeline's draw when set (a
    // tool's statistics queries); none in the show.
    RecordProbe* recordProbe = nullptr;
    uint32_t currentFrame = 0;
    // Where the show's time starts (the music's start); asked by the frame
    // loop after each frame until it is known. Unset: the loop's own start.
    std::function<ShowStart()> showStart;
    // How much later than the frame loop the show's time started, once known.
    std::optional<double> showStartDelayMs;
    // The section's cap (0 none); the frame loop turns it into whole
    // refreshes of the screen (frame_pacing.h).
    int fpsLimit = 0;
    std::vector<VkCommandBuffer> commandBuffers;
    std::vector<VkSemaphore> imageAvailableSemaphores;
    // One per swapchain image: presentation may still wait on the one of an
    // image while the other frame in flight is already being submitted.
    std::vector<VkSemaphore> renderFinishedSemaphores;
    std::vector<VkFence> inFlightFences;
    platform::Window* window = nullptr;
    int fps = 0;
    VkQueue presentQueue = VK_NULL_HANDLE;
    VkSwapchainKHR swapChain = VK_NULL_HANDLE;
    VkExtent2D swapChainExtent{0, 0};
    // Where the picture goes on the swapchain images: all of them, except on
    // a screen the show covers without having its size (the picture centred,
    // the rest black). Every pass but the last renders at its size.
    VkRect2D pictureRect{};
    VkFormat swapChainImageFormat = VK_FORMAT_UNDEFINED;
    // How the swapchain presents and how fast the screen refreshes (0 when
    // the system does not say): the frame loop paces frames by them.
    VkPresentModeKHR presentMode = VK_PRESENT_MODE_FIFO_KHR;
    uint32_t refreshRateHz = 0;
    uint32_t msaaSamples = 1;
    std::vector<VkImage> swapChainImages;
    FrameCapture capture;
    // Open from init to the end of prepare's uploads.
    UploadBatch startupUploads;

    // Window and frame loop.
    void createWindow();
    void run();
    // Everything init and prepare made, then the window. The two halves are
    // separate so that whoever chained something to the instance (a debug
    // messenger) can release it after the last object made on the instance
    // and before the instance itself.
    void cleanup();
    void destroyDeviceObjects();
    void destroyInstanceAndWindow();

    // Instance and device.
    void init();
    void createInstance();
    void createSurface();
    void pickPhysicalDevice();
    void createLogicalDevice();
    void createCommandPool();
    QueueFamilyIndices findQueueFamilies(VkPhysicalDevice physicalDevice);
    bool checkDeviceExtensionSupport(VkPhysicalDevice physicalDevice);
    SwapChainSupportDetails querySwapChainSupport(VkPhysicalDevice physicalDevice);
    bool isDeviceSuitable(VkPhysicalDevice physicalDevice);
    DeviceCandidate describeDevice(VkPhysicalDevice physicalDevice);
    VkFormat findSupportedFormat(const std::vector<VkFormat>& candidates, VkImageTiling tiling,
                                 VkFormatFeatureFlags features);
    VkFormat findDepthFormat();

    // Swapchain and frame submission.
    void prepare();
    // Between the long steps of set-up: see platform::keepResponsive.
    void keepResponsive();
    void createSwapChain();
    void createImageViews();
    void createCommandBuffers();
    void createSyncObjects();
    void createRenderFinishedSemaphores();
    void destroyRenderFinishedSemaphores();
    void drawFrame();
    bool surfaceLostAtTheEnd(VkResult result) const;
    void recordCommandBuffer(VkCommandBuffer commandBuffer, uint32_t imageIndex);
    void recreateSwapChain();
    void cleanupSwapChain();

private:
    FrameTime frameTime_;
};

} // namespace tavro
