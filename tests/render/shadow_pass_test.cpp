// The shadow passes' bookkeeping on a real engine: which layers and cube
// faces each frame draws (cached until invalidated, postponed while the
// camera looks away), how lights map to layers, slots and face codes, and
// that a light's shadow is read from the layers its slot names.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tavroengine/pipeline/pipeline.h"
#include "tests/render/lighting_scene.h"

namespace lorvane::test {
namespace {

using Codes = std::vector<uint32_t>;

// Put first in a shadow pass's pipeline list, where the pass records only
// its first pipeline, once per drawn target, with that target's code. Notes
// the codes and records the show's own pipeline, so frames stay real.
class CountingPipeline : public tavro::IPipeline {
public:
    explicit CountingPipeline(tavro::IPipeline& wrapped) : wrapped(wrapped) {}
    void init(tavro::IRenderPass*) override {}
    void createPipelineObjects() override {}
    bool record(VkCommandBuffer commandBuffer, uint32_t code) override
    {
        codes.push_back(code);
        return wrapped.record(commandBuffer, code);
    }
    // The wrapped pipeline is in the pass's list too and destroyed from there.
    void destroy() override {}

    Codes take()
    {
        Codes taken;
        taken.swap(codes);
        return taken;
    }

private:
    tavro::IPipeline& wrapped;
    Codes codes;
};

Codes range(uint32_t first, uint32_t count)
{
    Codes codes;
    for (uint32_t i = 0; i < count; i++)
        codes.push_back(first + i);
    return codes;
}

Codes joined(Codes a, const Codes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ShadowPasses : public LightingScene {
protected:
    // Prepares, then puts the counters in front of the shadow pipelines
    // (the frame graph's wiring at prepare fills the lists anew).
    void prepareCounting(float yfovDegrees = 60.0f)
    {
        harness.prepare();
        lookFromAbove({0.0f, -1.0f, 14.0f}, yfovDegrees);
        harness.refreshScene();
        auto& map = harness.graph.shadowMapPass.pipelines;
        auto& cube = harness.graph.shadowCubePass.pipelines;
        map.insert(map.begin(), &mapCounter);
        cube.insert(cube.begin(), &cubeCounter);
        // The pass binds its first pipeline's handle: the show's.
        mapCounter.pipeline = harness.graph.shadowMapPipeline.pipeline;
        cubeCounter.pipeline = harness.graph.shadowCubePipeline.pipeline;
    }

    // One frame; the codes each pass drew it with, in recording order.
    struct Drawn {
        Codes map;
        Codes cube;
    };
    Drawn frame()
    {
        harness.drawFrame();
        return {mapCounter.take(), cubeCounter.take()};
    }

    // A black point light: it counts for slots and codes but adds no light.
    tavro::PointLight darkPointLight(glm::vec3 at, bool castsShadow)
    {
        tavro::PointLight light;
        light.color = glm::vec3(0.0f);
        light.shadowSlot = castsShadow ? 0 : -1;
        light.instance = harness.addLightInstance(at);
        return light;
    }

    static tavro::DirectionalLight sun(glm::vec3 direction, glm::vec3 color = kLightColor)
    {
        tavro::DirectionalLight light;
        light.direction = direction;
        light.color = color;
        return light;
    }

    CountingPipeline mapCounter{harness.graph.shadowMapPipeline};
    CountingPipeline cubeCounter{harness.graph.shadowCubePipeline};
};

// Catches: shadows redrawn every frame, invalidate not making every target
// pending again, one pass's invalidation leaking into the other, and a
// moved light (refreshScene) not invalidating both.
TEST_F(ShadowPasses, DrawEachTargetOnceUntilInvalidated)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(false);
    addCaster(Caster::Sun);
    addCaster(Caster::Point);
    addCaster(Caster::Spot);
    prepareCounting();

    Drawn drawn = frame();
    EXPECT_EQ(drawn.map, (Codes{0, 1}));
    EXPECT_EQ(drawn.cube, range(0, 6));

    drawn = frame();
    EXPECT_EQ(drawn.map, Codes{}) << "a second frame of an unchanged scene redraws the shadow map";
    EXPECT_EQ(drawn.cube, Codes{}) << "a second frame of an unchanged scene redraws the shadow cube";

    harness.graph.shadowMapPass.invalidate();
    drawn = frame();
    EXPECT_EQ(drawn.map, (Codes{0, 1}));
    EXPECT_EQ(drawn.cube, Codes{});

    harness.graph.shadowCubePass.invalidate();
    drawn = frame();
    EXPECT_EQ(drawn.map, Codes{});
    EXPECT_EQ(drawn.cube, range(0, 6));

    // Lights on changed instances invalidate both passes.
    harness.refreshScene();
    const Picture redrawn = harness.drawAndCapture();
    EXPECT_EQ(mapCounter.take(), (Codes{0, 1}));
    EXPECT_EQ(cubeCounter.take(), range(0, 6));

    // Frames that draw no shadow still show the kept ones, unchanged, from
    // either frame in flight.
    harness.drawFrame();
    const Picture kept = harness.drawAndCapture();
    const Drawn none = {mapCounter.take(), cubeCounter.take()};
    EXPECT_EQ(none.map, Codes{});
    EXPECT_EQ(none.cube, Codes{});
    redrawn.writePng(picturePath("shadow_cache_redrawn"));
    kept.writePng(picturePath("shadow_cache_kept"));
    int largest = 0;
    for (size_t i = 0; i < redrawn.rgba.size() && i < kept.rgba.size(); i++)
        largest = std::max(largest, std::abs(int(redrawn.rgba[i]) - int(kept.rgba[i])));
    EXPECT_LE(largest, 1) << "a kept shadow changed the picture";
}

// With a 20-degree field of view a target more than 80 degrees from the
// view direction waits. Catches postponed targets being drawn, or marked
// drawn and so never drawn once the camera turns.
TEST_F(ShadowPasses, PostponeTargetsFarFromTheViewUntilTheCameraFacesThem)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(false);
    // Travelling upwards: opposite to a camera looking down.
    harness.scene.directionalLights.push_back(sun({0.0f, 0.2f, 1.0f}));
    addCaster(Caster::Point);
    prepareCounting(20.0f);

    // The camera looks along about -Z: of the cube only face 5 (-Z) is near.
    Drawn drawn = frame();
    EXPECT_EQ(drawn.map, Codes{});
    EXPECT_EQ(drawn.cube, Codes{5});
    drawn = frame();
    EXPECT_EQ(drawn.map, Codes{});
    EXPECT_EQ(drawn.cube, Codes{});

    // Four 60-degree fields span every direction: the waiting targets come.
    lookFromAbove({0.0f, -1.0f, 14.0f}, 60.0f);
    drawn = frame();
    EXPECT_EQ(drawn.map, Codes{0});
    EXPECT_EQ(drawn.cube, range(0, 5));
    drawn = frame();
    EXPECT_EQ(drawn.map, Codes{});
    EXPECT_EQ(drawn.cube, Codes{});
}

// The colour pass samples every layer, also one that no frame has drawn
// yet: such a layer must read as nothing occluding. Nothing casts here, so
// the floor under a low sun shows the same light whether the sun's layer
// was only cleared (postponed by a narrow view) or drawn. Catches a layer
// whose depths are undefined until it is first drawn.
TEST_F(ShadowPasses, LayersNotYetDrawnOccludeNothing)
{
    addFloor({});
    harness.scene.directionalLights.push_back(sun({1.0f, 0.0f, -0.25f}));
    prepareCounting(15.0f);
    EXPECT_EQ(frame().map, Codes{}) << "about 76 degrees from the view, the sun's layer waits";
    const Picture waiting = harness.drawAndCapture();
    waiting.writePng(picturePath("shadow_layer_not_yet_drawn"));

    lookFromAbove({0.0f, -1.0f, 14.0f}, 60.0f);
    EXPECT_EQ(frame().map, Codes{0});
    const Picture drawn = harness.drawAndCapture();

    const glm::vec4 before = shadeAt(waiting, glm::vec3(0.0f));
    const glm::vec4 after = shadeAt(drawn, glm::vec3(0.0f));
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(before[c], after[c], 2.0f) << "channel " << c;
    EXPECT_GT(after.r, pixelOfLinear(kFloorAmbient.r) + 10.0f) << "the sun lights the floor";
}

// Catches: spot layers counted from 0 instead of after the directional
// lights, the slot not written back, and the shader reading a spot's
// shadow from a layer other than its slot. Both suns are black, so the
// floor's light and shadow come from the spot alone, whose depth is in layer 2.
TEST_F(ShadowPasses, SpotLayersFollowTheDirectionalLights)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(false);
    // Two suns in the list; the uniform block takes only the first.
    harness.scene.directionalLights.push_back(sun({1.0f, 0.0f, -1.0f}, glm::vec3(0.0f)));
    harness.scene.directionalLights.push_back(sun({-1.0f, 0.0f, -1.0f}, glm::vec3(0.0f)));
    addCaster(Caster::Spot);
    prepareCounting();

    const tavro::ShadowMapRenderpass& map = harness.graph.shadowMapPass;
    EXPECT_EQ(map.framebuffers.size(), 3u);
    EXPECT_EQ(map.attachments.size(), 4u) << "the array view and one view per layer";
    EXPECT_EQ(harness.scene.spotLights[0].shadowSlot, 2);
    EXPECT_EQ(frame().map, (Codes{0, 1, 2}));

    // The spot's shadow, as in the single-spot case where it uses layer 0.
    harness.drawFrame();
    const Picture picture = harness.drawAndCapture();
    picture.writePng(picturePath("shadow_spot_layer_2"));
    expectBoxShadow(picture, Caster::Spot, false);
}

// Tube and quad lights take the cubes after the point lights, and their
// faces carry the kind's bit (tube 0x80000000, quad 0x40000000). Catches:
// kind bits missing or swapped, tubes and quads not counted after points.
TEST_F(ShadowPasses, TubeAndQuadFacesCarryTheirKindBits)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(false);
    tavro::TubeLight tube;
    tube.axis = {2.0f, 0.0f, 0.0f};
    tube.color = kLightColor;
    tube.shadowSlot = 0;
    tube.instance = harness.addLightInstance({-1.0f, -2.0f, 2.0f});
    harness.scene.tubeLights.push_back(tube);
    // Corners in world space on an unmoved instance: the cube is drawn from
    // the mean of the stored corners.
    tavro::QuadLight quad;
    quad.corners[0] = {1.7f, 1.7f, 2.0f, 0.0f};
    quad.corners[1] = {2.3f, 1.7f, 2.0f, 0.0f};
    quad.corners[2] = {2.3f, 2.3f, 2.0f, 0.0f};
    quad.corners[3] = {1.7f, 2.3f, 2.0f, 0.0f};
    quad.normal = {0.0f, 0.0f, -1.0f};
    quad.coneCos = 0.4f;
    quad.color = kLightColor;
    quad.shadowSlot = 0;
    quad.instance = harness.addLightInstance({0.0f, 0.0f, 0.0f});
    harness.scene.quadLights.push_back(quad);
    addCaster(Caster::Point);
    prepareCounting();

    EXPECT_EQ(harness.graph.shadowCubePass.framebuffers.size(), 18u);
    EXPECT_EQ(harness.scene.pointLights[0].shadowSlot, 0);
    EXPECT_EQ(harness.scene.tubeLights[0].shadowSlot, 1);
    EXPECT_EQ(harness.scene.quadLights[0].shadowSlot, 2);
    EXPECT_EQ(frame().cube, joined(range(0x000, 6), joined(range(0x80000000u, 6), range(0x40000000u, 6))));
    EXPECT_EQ(frame().cube, Codes{});

    harness.drawFrame();
    const Picture picture = harness.drawAndCapture();
    picture.writePng(picturePath("shadow_tube_quad_point"));
}

// The point light at list position 3 owns layers 6..11: with the first
// cube's targets already drawn only its faces are recorded, and the shader
// finds its shadow in cube 1. The other three lights are black (the first
// still casts into cube 0). Catches: a light's faces drawn into another
// light's cube, and the shader reading the cube of the wrong slot.
TEST_F(ShadowPasses, SecondShadowCubeBelongsToTheSecondCastingPointLight)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(false);
    harness.scene.pointLights.push_back(darkPointLight({3.0f, 3.0f, 3.0f}, true));
    harness.scene.pointLights.push_back(darkPointLight({-3.0f, 3.0f, 3.0f}, false));
    harness.scene.pointLights.push_back(darkPointLight({3.0f, -3.0f, 3.0f}, false));
    addCaster(Caster::Point);
    prepareCounting();
    EXPECT_EQ(harness.scene.pointLights[3].shadowSlot, 1);
    EXPECT_EQ(frame().cube, joined(range(0x000, 6), range(0x300, 6)));

    harness.drawFrame();
    const Picture picture = harness.drawAndCapture();
    picture.writePng(picturePath("shadow_second_cube"));
    expectBoxShadow(picture, Caster::Point, false);

    tavro::ShadowCubeRenderpass& cube = harness.graph.shadowCubePass;
    cube.invalidate();
    for (size_t i = 0; i < 6; i++)
        cube.shadowTargets[i].rendered = true;
    EXPECT_EQ(frame().cube, range(0x300, 6));
    cube.invalidate();
    for (size_t i = 6; i < 12; i++)
        cube.shadowTargets[i].rendered = true;
    EXPECT_EQ(frame().cube, range(0x000, 6));
}

// Catches: a scene without lights leaving the shadow images without
// layers (the colour pass samples them whatever the lights) and the
// placeholder layer never drawn or drawn every frame.
TEST_F(ShadowPasses, WithoutLightsKeepOneLayerAndOneCube)
{
    addFloor(tavro::PrimitiveFlag::Solid);
    prepareCounting();
    EXPECT_EQ(harness.graph.shadowMapPass.framebuffers.size(), 1u);
    EXPECT_EQ(harness.graph.shadowMapPass.attachments.size(), 2u);
    EXPECT_EQ(harness.graph.shadowCubePass.framebuffers.size(), 6u);
    EXPECT_EQ(harness.graph.shadowCubePass.attachments.size(), 7u);
    Drawn drawn = frame();
    EXPECT_EQ(drawn.map, Codes{0}) << "the placeholder layer has no direction and is drawn once";
    EXPECT_EQ(drawn.cube, Codes{});
    EXPECT_EQ(frame().map, Codes{});
}

} // namespace
} // namespace lorvane::test
