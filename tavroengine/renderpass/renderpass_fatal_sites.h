/*
 * Gives each Vulkan creation failure in the render passes a fixed record of source path, number,
 * function name and message format. The passes hand these records to checkVk or fatalError,
 * directly or through a shared helper, and one table lists them all.
 */
#pragma once
// Where the render passes can fail; see FatalSite.

#include "tavroengine/fatal.h"

namespace tavro::fatal_sites {

// Shared by every pass that calls createFrameBuffers, so the report does not tell which of them
// failed.
inline constexpr FatalSite kPlainFramebuffer{"tavroengine/renderpass/renderpass", 19,
                                             "tavro::PlainRenderPass::createFrameBuffers",
                                             "%s failed to create framebuffer!\n"};

inline constexpr FatalSite kColorRenderPass{"tavroengine/renderpass/color_renderpass", 175,
                                            "tavro::ColorRenderpass::createRenderPass",
                                            "%s failed to create render pass!\n"};
// Passed down through createPostRenderPass to createVkRenderPass, so a failure in those shared
// helpers is reported under the pass that asked for it. The message is the same as for the second
// post pass; path and function name tell them apart.
inline constexpr FatalSite kPost1RenderPass{"tavroengine/renderpass/post_renderpass1", 108,
                                            "tavro::PostRenderpass1::createRenderPass",
                                            "%s failed to create render pass!\n"};
inline constexpr FatalSite kPost2RenderPass{"tavroengine/renderpass/post_renderpass2", 101,
                                            "tavro::PostRenderpass2::createRenderPass",
                                            "%s failed to create render pass!\n"};
// Also what a pass without its views reports.
inline constexpr FatalSite kPost2Framebuffer{"tavroengine/renderpass/post_renderpass2", 38,
                                             "tavro::PostRenderpass2::createFramebuffers",
                                             "%s failed to create framebuffer!\n"};

// Both shadow passes say "shadowmap render pass", the cube pass too.
inline constexpr FatalSite kShadowMapRenderPass{"tavroengine/renderpass/shadowmap_renderpass", 102,
                                                "tavro::ShadowMapRenderpass::createOffscreenRenderpass",
                                                "%s failed to create shadowmap render pass!\n"};
// The shadow base takes the site as a parameter of createLayers, which lets the flat and cube
// passes report the same failing call under their own names.
inline constexpr FatalSite kShadowMapFramebuffer{"tavroengine/renderpass/shadowmap_renderpass", 133,
                                                 "tavro::ShadowMapRenderpass::createOffscreenFramebuffer",
                                                 "%s failed to create offscreen framebuffer!\n"};
inline constexpr FatalSite kShadowCubeRenderPass{"tavroengine/renderpass/shadowcube_renderpass", 115,
                                                 "tavro::ShadowCubeRenderpass::createOffscreenRenderpass",
                                                 "%s failed to create shadowmap render pass!\n"};
inline constexpr FatalSite kShadowCubeFramebuffer{"tavroengine/renderpass/shadowcube_renderpass", 148,
                                                  "tavro::ShadowCubeRenderpass::createOffscreenFramebuffer",
                                                  "%s failed to create offscreen framebuffer!\n"};

// Holds addresses, not copies. Inline variables have one address across the program, so a site can
// be identified by comparing pointers. A new site has to be added here by hand.
inline constexpr const FatalSite* kRenderPassSites[] = {
    &kPlainFramebuffer,    &kColorRenderPass,      &kPost1RenderPass,      &kPost2RenderPass,       &kPost2Framebuffer,
    &kShadowMapRenderPass, &kShadowMapFramebuffer, &kShadowCubeRenderPass, &kShadowCubeFramebuffer,
};

} // namespace tavro::fatal_sites
