#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "demo/frame_graph.h"

namespace tavro {

// The show ends on the first update that sees more demo time than this.
constexpr float kShowLengthMs = 238000.0f;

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
    FrameGraph graph;
    bool overlayVisible = false;
    int currentEntry = 0;
};

} // namespace tavro
