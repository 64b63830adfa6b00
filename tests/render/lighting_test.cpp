// The scene shader's lights on real frames: every kind of light on a floor
// seen from above, the dark scene without lights, and shadows from the
// shadow map and the shadow cube.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/render/lighting_scene.h"

namespace lorvane::test {
namespace {

// A floor point and the colour it must show before tone mapping.
struct Probe {
    const char* what;
    glm::vec3 at;
    glm::vec3 linear;
    float tolerance; // relative
};

struct LightCase {
    const char* name;
    void (*addLight)(RenderHarness&);
    std::vector<Probe> (*probes)();
};

const glm::vec3 kSunDirection(0.5f, 0.0f, -1.0f);
const glm::vec3 kPointAt(-3.0f, 2.0f, 3.0f);
const glm::vec3 kSpotAt(2.0f, 1.0f, 4.0f);
const glm::vec3 kSpotAxis(1.0f, 0.0f, -2.0f); // meets the floor at (4, 1, 0)
const float kSpotInnerDegrees = 15.0f;
const float kSpotOuterDegrees = 20.0f;
const glm::vec3 kTubeStart(-4.0f, 3.0f, 2.0f);
const glm::vec3 kTubeAxis(8.0f, 0.0f, 0.0f);
const glm::vec3 kQuadAt(-4.0f, -3.0f, 2.5f);

glm::vec3 pointShade(glm::vec3 light, glm::vec3 floor, float g = 1.0f)
{
    return floorShade(light - floor, g, falloff(glm::length(light - floor)));
}

const LightCase kLightCases[] = {
    // Catches: the direction not negated, a missing normal matrix, a wrong
    // colour channel. The whole floor gets the same Lambert term.
    {"Directional",
     [](RenderHarness& h) {
         tavro::DirectionalLight sun;
         sun.direction = kSunDirection;
         sun.color = kLightColor;
         h.scene.directionalLights.push_back(sun);
     },
     [] {
         const glm::vec3 lit = floorShade(-kSunDirection, 1.0f, 1.0f);
         return std::vector<Probe>{{"centre", {0, 0, 0}, lit, 0.02f},
                                   {"left", {-6, 4, 0}, lit, 0.02f},
                                   {"right", {7, -5, 0}, lit, 0.02f}};
     }},
    // Catches: attenuation terms swapped or missing, the position not taken
    // from the light's instance, the light direction reversed.
    {"Point",
     [](RenderHarness& h) {
         tavro::PointLight light;
         light.color = kLightColor;
         light.instance = h.addLightInstance(kPointAt);
         h.scene.pointLights.push_back(light);
     },
     [] {
         return std::vector<Probe>{{"below", {-3, 2, 0}, pointShade(kPointAt, {-3, 2, 0}), 0.03f},
                                   {"four away", {1, 2, 0}, pointShade(kPointAt, {1, 2, 0}), 0.03f},
                                   {"far", {5, -5, 0}, pointShade(kPointAt, {5, -5, 0}), 0.05f}};
     }},
    // Catches: the cone ignored or measured along the wrong axis, the
    // ambient share scaled by the cone. Right below the lamp lies outside
    // its tilted cone, so it must show only the ambient share.
    {"Spot",
     [](RenderHarness& h) {
         tavro::SpotLight spot;
         spot.color = kLightColor;
         spot.direction = kSpotAxis;
         spot.innerCone = std::cos(glm::radians(kSpotInnerDegrees));
         spot.outerCone = std::cos(glm::radians(kSpotOuterDegrees));
         spot.instance = h.addLightInstance(kSpotAt);
         h.scene.spotLights.push_back(spot);
     },
     [] {
         return std::vector<Probe>{{"on the axis", {4, 1, 0}, pointShade(kSpotAt, {4, 1, 0}), 0.03f},
                                   {"inside the cone", {4.5f, 1, 0}, pointShade(kSpotAt, {4.5f, 1, 0}), 0.03f},
                                   {"below the lamp, outside", {2, 1, 0}, pointShade(kSpotAt, {2, 1, 0}, 0.0f), 0.05f},
                                   {"beyond the cone", {7, 1, 0}, pointShade(kSpotAt, {7, 1, 0}, 0.0f), 0.05f},
                                   {"beside the cone", {4, 3.5f, 0}, pointShade(kSpotAt, {4, 3.5f, 0}, 0.0f), 0.05f}};
     }},
    // Catches: a tube lit like a point at its start or its middle. Under
    // either end the floor is nearly as bright as right under a lamp 2 high;
    // a point at the middle would leave them as dim as the side probe, which
    // is as far from the middle. The side probe's nearest tube point is the
    // middle (the view ray lies in the plane x = 0).
    {"Tube",
     [](RenderHarness& h) {
         tavro::TubeLight tube;
         tube.axis = kTubeAxis;
         tube.color = kLightColor;
         tube.instance = h.addLightInstance(kTubeStart);
         h.scene.tubeLights.push_back(tube);
     },
     [] {
         const glm::vec3 overhead = floorShade({0, 0, 2}, 1.0f, falloff(2.0f));
         return std::vector<Probe>{
             {"under the start", {-3.5f, 3, 0}, overhead, 0.06f},
             {"under the end", {3.5f, 3, 0}, overhead, 0.06f},
             {"beside the middle", {0, -0.5f, 0}, pointShade(kTubeStart + 0.5f * kTubeAxis, {0, -0.5f, 0}), 0.03f}};
     }},
    // Catches: corners left in the light's own space (the light would sit on
    // the floor at the origin), the emission cone ignored. The cone's
    // cosine 0.4 gives full light within about 37 degrees of the normal and
    // only the ambient share beyond about 66.
    {"Quad",
     [](RenderHarness& h) {
         tavro::QuadLight quad;
         quad.corners[0] = {-0.3f, -0.3f, 0.0f, 0.0f};
         quad.corners[1] = {0.3f, -0.3f, 0.0f, 0.0f};
         quad.corners[2] = {0.3f, 0.3f, 0.0f, 0.0f};
         quad.corners[3] = {-0.3f, 0.3f, 0.0f, 0.0f};
         quad.normal = {0.0f, 0.0f, -1.0f};
         quad.coneCos = 0.4f;
         quad.color = kLightColor;
         quad.instance = h.addLightInstance(kQuadAt);
         h.scene.quadLights.push_back(quad);
     },
     [] {
         // The light's point moves within the 0.6-wide quad with the view,
         // hence the wider tolerances away from the centre.
         return std::vector<Probe>{{"below", {-4, -3, 0}, pointShade(kQuadAt, {-4, -3, 0}), 0.03f},
                                   {"inside the cone", {-2.5f, -3, 0}, pointShade(kQuadAt, {-2.5f, -3, 0}), 0.08f},
                                   {"outside the cone", {3, -3, 0}, pointShade(kQuadAt, {3, -3, 0}, 0.0f), 0.1f},
                                   {"far outside", {-4, 5, 0}, pointShade(kQuadAt, {-4, 5, 0}, 0.0f), 0.1f}};
     }},
};

// gtest names the failing case by these instead of printing its bytes.
void PrintTo(const LightCase& c, std::ostream* out)
{
    *out << c.name;
}

class EachLight : public LightingScene, public ::testing::WithParamInterface<LightCase> {};

TEST_P(EachLight, LightsTheFloorWhereItReachesAndOnlyAmbientlyElsewhere)
{
    const LightCase& c = GetParam();
    addFloor({});
    c.addLight(harness);
    const Picture picture = prepareAndCapture(std::string("light_") + c.name);
    for (const Probe& probe : c.probes())
        expectShade(picture, probe.at, probe.linear, probe.tolerance, probe.what);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachLight, ::testing::ValuesIn(kLightCases),
                         [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

// Without lights the lit result is the fog alone: black without fog, the
// fog colour weighted by the distance from the eye with it. Catches light
// loops that run past zero counts, stale blocks lighting the scene, and a
// wrong fog mix.
struct DarkCase {
    const char* name;
    float fogDensity;
};

void PrintTo(const DarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class WithoutLights : public LightingScene, public ::testing::WithParamInterface<DarkCase> {};

TEST_P(WithoutLights, TheFloorShowsOnlyTheFog)
{
    const DarkCase& c = GetParam();
    const glm::vec3 fogColor(0.6f, 0.4f, 0.2f);
    harness.scene.fogDensity = c.fogDensity;
    harness.scene.fogColor = fogColor;
    addFloor(tavro::PrimitiveFlag::Solid);
    const Picture picture = prepareAndCapture(std::string("dark_") + c.name);

    const glm::vec3 eye(0.0f, -1.0f, 14.0f);
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(-8, 6, 0), glm::vec3(9, -6, 0)}) {
        const float f = 1.0f - std::exp(-glm::length(at - eye) * c.fogDensity);
        expectShade(picture, at, fogColor * f, 0.02f, "fogged floor");
    }
    if (c.fogDensity == 0.0f) {
        int lit = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4)
            lit += (picture.rgba[i] | picture.rgba[i + 1] | picture.rgba[i + 2]) != 0;
        EXPECT_EQ(lit, 0) << "pixels that are not black";
    }
}

INSTANTIATE_TEST_SUITE_P(Fog, WithoutLights, ::testing::Values(DarkCase{"NoFog", 0.0f}, DarkCase{"Fog", 0.04f}),
                         [](const ::testing::TestParamInfo<DarkCase>& info) { return std::string(info.param.name); });

// A box whose own vertices are turned 45 degrees about y (two of its faces
// slope at 45 degrees), flattened to a quarter of its height by its node's
// scale and lit by a sun from the side (+x). Flattened, the sloped face
// towards the sun is nearly level and catches the light at a grazing angle;
// normals turned by the model matrix alone would lean towards the sun and
// light that face almost fully.
TEST_F(LightingScene, AFlattenedBoxsSlopedFaceIsLitAlongItsOwnNormal)
{
    const uint32_t material = harness.addColorMaterial(kFloorDiffuse, kFloorAmbient);
    const tavro::Primitive& box =
        harness.scene.primitives[harness.addBox({-1, -1, -1}, {1, 1, 1}, material, tavro::PrimitiveFlags{})];
    const glm::mat3 turn(glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    for (uint32_t v = box.vertexOffset; v < box.vertexOffset + box.vertexCount; v++) {
        harness.scene.vertices[v].position = turn * harness.scene.vertices[v].position;
        harness.scene.vertices[v].normal = turn * harness.scene.vertices[v].normal;
    }
    const glm::vec3 flatten(1.0f, 1.0f, 0.25f);
    harness.scene.instances[box.firstInstance].scale = flatten;
    tavro::DirectionalLight sun;
    sun.direction = {-1.0f, 0.0f, 0.0f};
    sun.color = kLightColor;
    harness.scene.directionalLights.push_back(sun);

    // The face that was the box's top, from its corners in the world: its
    // ridge and its lower edge.
    const glm::vec3 ridge = flatten * (turn * glm::vec3(-1.0f, 0.0f, 1.0f));
    const glm::vec3 lowerEdge = flatten * (turn * glm::vec3(1.0f, 0.0f, 1.0f));
    const glm::vec3 faceNormal = glm::normalize(glm::cross(lowerEdge - ridge, glm::vec3(0.0f, 1.0f, 0.0f)));
    ASSERT_GT(faceNormal.z, 0.9f); // nearly level
    const float diffuse = std::max(glm::dot(faceNormal, -sun.direction), 0.0f);
    const glm::vec3 expected = kFloorAmbient * kLightColor + kFloorDiffuse * kLightColor * diffuse;

    const Picture picture = prepareAndCapture("flattened_box", {4.0f, -1.5f, 3.0f});
    expectShade(picture, (ridge + lowerEdge) * 0.5f, expected, 0.1f, "the sloped face towards the sun");
}

// A box on a floor that casts too. With the box hidden neither the colour
// pass nor the shadow passes draw it, so the floor behind it is lit like
// the floor beside it.
struct ShadowCase {
    const char* name;
    Caster caster;
    bool hidden;
};

void PrintTo(const ShadowCase& c, std::ostream* out)
{
    *out << c.name;
}

class BoxShadow : public LightingScene, public ::testing::WithParamInterface<ShadowCase> {};

// Catches: shadow maps never drawn or never read, the wrong light-space
// matrix or layer, the cube compared with the wrong centre or scale, the
// shadow taking the ambient share too, and Hidden primitives still casting.
TEST_P(BoxShadow, DarkensTheFloorBehindTheBoxUnlessTheBoxIsHidden)
{
    const ShadowCase& c = GetParam();
    addFloor(tavro::PrimitiveFlag::Solid);
    addBox(c.hidden);
    addCaster(c.caster);
    const Picture picture = prepareAndCapture(std::string("shadow_") + c.name, {0.0f, -1.0f, 7.0f});
    expectBoxShadow(picture, c.caster, c.hidden);
}

INSTANTIATE_TEST_SUITE_P(Casters, BoxShadow,
                         ::testing::Values(ShadowCase{"SunMap", Caster::Sun, false},
                                           ShadowCase{"SunMapHiddenBox", Caster::Sun, true},
                                           ShadowCase{"PointCube", Caster::Point, false},
                                           ShadowCase{"PointCubeHiddenBox", Caster::Point, true},
                                           ShadowCase{"SpotMap", Caster::Spot, false},
                                           ShadowCase{"SpotMapHiddenBox", Caster::Spot, true}),
                         [](const ::testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lorvane::test
