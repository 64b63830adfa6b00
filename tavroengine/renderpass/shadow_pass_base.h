#pragma once
// What the shadow map pass and the shadow cube pass share: the record of one
// layer or cube face, the test that postpones it, their (identical) render
// pass, their layered depth image and the drawing of one target.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "scene/scene_records.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/buffer.h"
#include "tavroengine/fatal.h"

namespace tavro {

class Scene;

// Every shadow layer is this square, 16-bit depth, whatever the window.
constexpr uint32_t kShadowSize = 4096;
constexpr VkFormat kShadowFormat = VK_FORMAT_D16_UNORM;
// The layout shadow layers are in whenever no shadow pass draws them; the
// scene pipeline's descriptors name it for both sampled views.
constexpr VkImageLayout kShadowSampledLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;

// One framebuffer of a shadow pass (one layer, or one cube face). A target
// stays rendered until the pass is invalidated; once cleared (drawn, or
// cleared because the first frame did not draw it) its layer always holds
// defined depths.
struct ShadowTarget {
    bool rendered = false;
    glm::vec3 direction{0.0f};
    bool cleared = false;
};

// True when direction points more than four vertical fields of view away
// from where the scene's camera looks, unless the scene draws every target
// (postponeFarShadows off). A zero direction gives a NaN angle, which
// compares false: such a target is drawn.
bool isPostponed(const Scene& scene, glm::vec3 direction);

// One D16 attachment cleared on load and left depth-read-only for the
// colour pass to sample. Failure is fatal, reported at the calling pass's site.
VkAttachmentDescription shadowDepthAttachment();
VkRenderPass createShadowVkRenderPass(VkDevice device, const FatalSite& site);

// Begins the pass on one target's framebuffer (cleared to depth 1.0) and
// sets the full-size viewport and scissor; the caller records the pipeline
// and ends the pass.
void beginShadowTarget(VkCommandBuffer commandBuffer, VkRenderPass renderPass, VkFramebuffer framebuffer);

// The part both shadow passes share: the depth image with a sampled view of
// all layers (attachments[0]), one view and framebuffer per layer
// (attachments[i + 1], framebuffers[i]), and one target per layer that stays
// drawn until invalidated.
class ShadowPassBase : public IRenderPass {
public:
    void invalidate() override;
    // Nothing here follows the swapchain.
    void recreate(uint32_t, uint32_t) override {}
    void destroy() override;
    void destroyResources() override;
    void createPassObject() override
    {
        createOffscreenRenderpass();
        attachmentDescriptions = {shadowDepthAttachment()};
    }

    VkImage depthImage = VK_NULL_HANDLE;
    VkDeviceMemory depthImageMemory = VK_NULL_HANDLE;
    std::vector<ShadowTarget> shadowTargets;

protected:
    // After the targets are known: the lists sized, render pass and layers
    // made by the pass, then every pipeline initialised, enabled or not
    // (record ignores the flag).
    void initLayers();
    virtual void createOffscreenRenderpass() = 0;
    virtual void createOffscreenFramebuffer() = 0;
    // The image of one layer per target (its contents undefined until the
    // first record), its sampled view of sampledViewType, and per layer a
    // view and a framebuffer; a framebuffer failure is reported at
    // framebufferSite.
    void createLayers(VkImageViewType sampledViewType, VkImageCreateFlags imageFlags, const FatalSite& framebufferSite);
    // Draws target i with the first pipeline and the given code unless it is
    // drawn already or postponed; the target counts as drawn afterwards,
    // also when the pipeline declined to draw anything.
    // The pass binds the pipeline before its first draw of a record (the
    // shadow pipelines' record does not); record starts with
    // beginRecord, which forgets that binding.
    void renderTarget(VkCommandBuffer commandBuffer, uint32_t i, uint32_t code, bool depthBias);
    void beginRecord() { pipelineBound = false; }
    // Clears every target no frame has drawn or cleared yet to depth 1.0
    // (nothing occludes), leaving it in the sampled layout: the colour pass
    // reads the whole array every frame, also layers that are postponed or
    // belong to no light. Called at the end of each record, so in practice
    // only the first frame clears anything, and a layer drawn in that frame
    // is cleared once, by its own render pass, instead of twice.
    void clearUntouchedTargets(VkCommandBuffer commandBuffer);

private:
    bool pipelineBound = false;
};

} // namespace tavro
