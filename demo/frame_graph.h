#pragma once
// The show's fixed frame graph: five render passes and ten pipelines at their
// positions, and the primitives sorted into the pipelines' draw lists.
#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/instanced_pipeline.h"
#include "tavroengine/pipeline/post_pipeline.h"
#include "tavroengine/pipeline/shadowcube_pipeline.h"
#include "tavroengine/pipeline/shadowmap_pipeline.h"
#include "tavroengine/pipeline/skybox_pipeline.h"
#include "tavroengine/pipeline/text_pipeline.h"
#include "tavroengine/renderpass/color_renderpass.h"
#include "tavroengine/renderpass/post_renderpass1.h"
#include "tavroengine/renderpass/post_renderpass2.h"
#include "tavroengine/renderpass/shadowcube_renderpass.h"
#include "tavroengine/renderpass/shadowmap_renderpass.h"

namespace tavro {

struct FrameGraph {
    FrameGraph();

    // Position 0 to 4, in recording order.
    ShadowMapRenderpass shadowMapPass;
    ShadowCubeRenderpass shadowCubePass;
    ColorRenderpass colorPass;
    PostRenderpass1 postPass1;
    PostRenderpass2 postPass2;

    InstancedPipeline opaquePipeline;
    InstancedPipeline reflectivePipeline;
    InstancedPipeline blendedPipeline;
    InstancedPipeline screenPipeline;
    SkyboxPipeline skyboxPipeline;
    TextPipeline textPipeline;
    PostPipeline postPipeline1;
    PostPipeline postPipeline2;
    ShadowmapPipeline shadowMapPipeline;
    ShadowCubePipeline shadowCubePipeline;

    // Fills the passes' pipeline lists and the engine's render pass list.
    void wire(Engine& engine);
    // Sorts the scene's primitives into the draw lists by their flags and
    // switches off every pipeline that has nothing to draw.
    void sortDrawLists(const Scene& scene);
};

} // namespace tavro
