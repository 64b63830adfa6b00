/*
 * Decides which pipelines each pass draws and which primitives each pipeline gets. The constructor
 * sets fixed options, wire links pipelines, passes and engine by address, so the graph must not
 * move or die while the engine uses those lists. sortDrawLists then appends primitive indices by
 * flag and enables pipelines by what landed in them; it clears nothing, so a second call would
 * enter each primitive again.
 */
#include "demo/frame_graph.h"

namespace tavro {

FrameGraph::FrameGraph()
{
    reflectivePipeline.specialization[1] = 1;
    blendedPipeline.blendEnable = 1;
    screenPipeline.blendEnable = 1;
    screenPipeline.specialization[0] = 1;
    screenPipeline.useDynamicGeometry = true;
}

void FrameGraph::wire(Engine& engine)
{
    shadowMapPass.pipelines = {&shadowMapPipeline};
    shadowCubePass.pipelines = {&shadowCubePipeline};
    colorPass.pipelines = {&opaquePipeline, &reflectivePipeline, &skyboxPipeline, &blendedPipeline, &textPipeline};
    postPass1.pipelines = {&postPipeline1};
    postPipeline2.finalPass = 1;
    // The order counts: stepTimeline switches the credits on as entry 1 of the final pass.
    postPass2.pipelines = {&postPipeline2, &screenPipeline};
    engine.renderPasses = {&shadowMapPass, &shadowCubePass, &colorPass, &postPass1, &postPass2};
}

void FrameGraph::sortDrawLists(const Scene& scene)
{
    using enum PrimitiveFlag;
    for (const Primitive& p : scene.primitives) {
        if (p.topology != VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST)
            continue;
        const bool overlayInstance =
            p.firstInstance < scene.instances.size() && (scene.instances[p.firstInstance].flags & kInstanceOverlay);
        if (overlayInstance && p.flags.has(Overlay)) {
            screenPipeline.drawList.push_back(p.index);
            continue;
        }
        if (p.flags.has(Reflective))
            reflectivePipeline.drawList.push_back(p.index);
        // Reflective and Translucent together enter both lists; opaque takes only what has
        // neither, nor ShadowOnly.
        if (p.flags.has(Translucent))
            blendedPipeline.drawList.push_back(p.index);
        else if (!p.flags.hasAny(Reflective | ShadowOnly))
            opaquePipeline.drawList.push_back(p.index);
        // A primitive that is Solid and ShadowOnly lands in the shadow lists alone.
        if ((p.flags & (Solid | Translucent)) == Solid) {
            shadowMapPipeline.drawList.push_back(p.index);
            shadowCubePipeline.drawList.push_back(p.index);
        }
    }
    for (InstancedPipeline* pipeline : {&opaquePipeline, &blendedPipeline, &reflectivePipeline, &screenPipeline})
        pipeline->enabled = !pipeline->drawList.empty();
    shadowMapPipeline.enabled = !shadowMapPipeline.drawList.empty();
    shadowCubePipeline.enabled = !scene.pointLights.empty() && !shadowCubePipeline.drawList.empty();
}

} // namespace tavro
