#pragma once
// The show's logic on a small scene without a GPU: the content is built as
// the show builds it (headless texture registry, no video decoding), the
// clock is injected, and frames are played by the frame step without drawing.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "platform/platform.h"
#include "platform/stepped_clock.h"
#include "tavroengine/frame_step.h"

namespace lorvane::test {

// Where the followed instances of the camera path stand in the fixture scene.
inline const glm::vec3 kKnobPlace{0.3f, 0.5f, 0.05f};
inline const glm::vec3 kConePlace{-0.4f, 0.2f, 0.1f};

// The position at the start of a light block of the uniform data.
inline glm::vec3 blockPosition(const uint8_t* block)
{
    glm::vec3 position;
    std::memcpy(&position, block, sizeof position);
    return position;
}

class ShowLogic : public testing::Test {
protected:
    void SetUp() override
    {
        platform::setClock(&clock.clock);
        demo = std::make_unique<tavro::Demo>();
        demo->texturizer.headless = true;
        demo->videoSource.decode = false;
        addNamedInstance("Knob Handle.1681", kKnobPlace);
        addNamedInstance("Cone", kConePlace);
        // Sixteen materials, so the video has its screen (material 15).
        for (int i = 0; i < 16; i++) {
            tavro::Material material;
            material.shininess = float(i + 1);
            demo->sceneData.addMaterial(material);
        }
        demo->buildContent();
        demo->graph.wire(*demo);
        demo->graph.sortDrawLists(demo->sceneData);
        demo->resetCamera(800, 600);
        demo->running = true;
    }
    void TearDown() override
    {
        demo.reset();
        platform::setClock(nullptr);
    }

    void addNamedInstance(const char* name, glm::vec3 place)
    {
        tavro::MeshInstance instance;
        instance.name = name;
        instance.translation = place;
        demo->sceneData.addInstance(instance);
    }

    // One frame as the loop runs it, without the picture, at show time t
    // (ms).
    void frameAt(float t)
    {
        clock.ns = uint64_t(double(t) * 1e6);
        showClock.moveTo(t);
        tavro::EngineFrameHost device(*demo);
        tavro::FrameStep step;
        step.draw = false;
        tavro::runFrameStep(*demo, device, showClock, step);
    }

    tavro::Scene& scene() { return demo->sceneData; }

    platform::SteppedClock clock;
    tavro::ShowClock showClock = tavro::ShowClock::driven();
    std::unique_ptr<tavro::Demo> demo;
};

} // namespace lorvane::test
