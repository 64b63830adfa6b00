#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/renderpass/post_renderpass2.h"

namespace tavro {

// The show ends on the first update that sees more demo time than this.
constexpr float kShowLengthMs = 238000.0f;

// Stands in for a pass of the frame graph that is not built yet: records nothing.
class EmptyRenderPass : public IRenderPass {
public:
    void init(Engine& owner) override { engine = &owner; }
    void record(VkCommandBuffer, uint32_t) override {}
    void invalidate() override {}
    void recreate(uint32_t, uint32_t) override {}
    void destroy() override {}
    void destroyResources() override {}
};

// The show: one static object owns the scene, the passes and the timeline.
class Demo : public Engine {
public:
    Demo();
    ~Demo() override;

    void handleInput() override;
    void update(uint32_t currentFrame) override;

    // Builds the frame graph and every GPU resource.
    void setupDemo();

    Scene sceneData;
    std::vector<SkyboxFace> skyboxFaces;
    EmptyRenderPass pendingPasses[4];
    PostRenderpass2 postPass2;
    bool overlayVisible = false;
    int currentEntry = 0;
};

} // namespace tavro
