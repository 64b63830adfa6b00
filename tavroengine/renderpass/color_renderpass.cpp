/*
 * Renders the scene into two multisampled HDR targets, colour and bright, with depth, and resolves
 * both into single-sample images that can be sampled afterwards. Two orders must be kept in step:
 * the render pass and framebuffer count 0 colour, 1 bright, 2 depth, 3 resolved colour, 4 resolved
 * bright, while attachments holds the resolved pair at 0 and 1 and the multisampled pair at 2 and
 * 3. init() makes the images before the framebuffer that names their views, and recreate() repeats
 * those steps without making a new render pass.
 */
#include "tavroengine/renderpass/color_renderpass.h"

#include "tavroengine/engine.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {
constexpr VkFormat kHdrFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
} // namespace

void ColorRenderpass::init(Engine& owner)
{
    PlainRenderPass::init(owner);
    createColorResources();
    createDepthResources();
    createFramebuffer();
}

void ColorRenderpass::record(VkCommandBuffer commandBuffer, uint32_t)
{
    // Three values for five attachments: the resolved images at 3 and 4 load with DONT_CARE, so
    // they need none. Depth starts at 1.0, the far end.
    VkClearValue clearValues[3]{};
    clearValues[0].color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    clearValues[1].color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    clearValues[2].depthStencil = {1.0f, 0};
    begin(commandBuffer, clearValues, 3, 0, engine->currentFrame);
}

void ColorRenderpass::recreate(uint32_t, uint32_t)
{
    // The old images go first, since the create calls overwrite the views that destroyResources()
    // needs.
    destroyResources();
    createColorResources();
    createDepthResources();
    createFramebuffer();
}

void ColorRenderpass::destroyResources()
{
    destroyPassImage(depthImage, depthView);
    // Until createColorResources() has sized the list, there are no colour views to hand over.
    if (attachments.size() == 4) {
        destroyPassImage(colorMultisampled, attachments[2]);
        destroyPassImage(colorResolved, attachments[0]);
        destroyPassImage(brightResolved, attachments[1]);
        destroyPassImage(brightMultisampled, attachments[3]);
    }
    destroyFramebuffers();
}

bool ColorRenderpass::createRenderPass()
{
    const VkSampleCountFlagBits samples = VkSampleCountFlagBits(engine->msaaSamples);
    // Only the resolved images are read after the pass: the multisampled
    // ones (and the depth) live and die inside it, in lazily allocated
    // memory where the device has it.
    const VkAttachmentDescription descriptions[5] = {
        vkinit::attachment(kHdrFormat, samples, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                           VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        vkinit::attachment(kHdrFormat, samples, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                           VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        vkinit::attachment(engine->findDepthFormat(), samples, VK_ATTACHMENT_LOAD_OP_CLEAR,
                           VK_ATTACHMENT_STORE_OP_DONT_CARE, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL),
        vkinit::attachment(kHdrFormat, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL),
        vkinit::attachment(kHdrFormat, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                           VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL),
    };
    const VkAttachmentReference colors[2] = {{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL},
                                             {1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL}};
    // Entry i receives entry i of colors: 0 resolves into 3 and 1 into 4. Vulkan resolves only
    // from attachments with more than one sample, so msaaSamples must be above 1.
    const VkAttachmentReference resolves[2] = {{3, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL},
                                               {4, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL}};
    const VkAttachmentReference depth{2, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(2, colors, resolves, &depth);

    // The depth clear belongs to the early fragment tests and the depth store operation to the
    // late ones, so both stages are named; colour clears and resolves belong to colour output.
    const VkSubpassDependency dependencies[2] = {
        incomingDependency(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                               VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT),
        outgoingToSampling(),
    };
    // Counts the colour targets without their resolves. Pipelines owned by this pass size their
    // blend lists by it, so it has to be set before their describe() runs.
    colorAttachmentCount = 2;
    renderPass = createVkRenderPass(vkinit::renderPassInfo(5, descriptions, &subpass, 2, dependencies),
                                    fatal_sites::kColorRenderPass);
    return true;
}

void ColorRenderpass::createColorResources()
{
    const VkSampleCountFlagBits samples = VkSampleCountFlagBits(engine->msaaSamples);
    // Vulkan allows a transient image no usage but as an attachment, so only the resolved images
    // can carry SAMPLED.
    const VkImageUsageFlags transient = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT;
    const VkImageUsageFlags resolved = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    attachments.resize(4);
    attachments[2] = createPassImage(colorMultisampled, kHdrFormat, samples, transient, VK_IMAGE_ASPECT_COLOR_BIT);
    attachments[3] = createPassImage(brightMultisampled, kHdrFormat, samples, transient, VK_IMAGE_ASPECT_COLOR_BIT);
    attachments[0] =
        createPassImage(colorResolved, kHdrFormat, VK_SAMPLE_COUNT_1_BIT, resolved, VK_IMAGE_ASPECT_COLOR_BIT);
    attachments[1] =
        createPassImage(brightResolved, kHdrFormat, VK_SAMPLE_COUNT_1_BIT, resolved, VK_IMAGE_ASPECT_COLOR_BIT);
}

void ColorRenderpass::createDepthResources()
{
    depthView = createPassImage(depthImage, engine->findDepthFormat(), VkSampleCountFlagBits(engine->msaaSamples),
                                VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                                VK_IMAGE_ASPECT_DEPTH_BIT);
}

void ColorRenderpass::createFramebuffer()
{
    // This is the order of the descriptions in createRenderPass(), not that of attachments.
    const VkImageView views[5] = {attachments[2], attachments[3], depthView, attachments[0], attachments[1]};
    createFrameBuffers(views, 5);
}

} // namespace tavro
