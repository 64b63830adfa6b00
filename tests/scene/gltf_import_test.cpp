/*
 * Checks how a glTF file turns into scene data: materials, geometry, instances, camera, lights and
 * texture requests, along with the log lines the import prints. Most tests fill a GltfFixture,
 * hand it to importFixture and inspect the Imported that comes back; the attenuation table is
 * tested by direct calls. Nodes, meshes, materials, lights and textures refer to one another by
 * position, so the order of the add calls in a test is part of its input. Expected placements
 * include the importer's axis change from (x, y, z) to (x, -z, y): {1, 2, 3} in a file is {1, -3,
 * 2} in the scene.
 */
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/gltf_import.h"
#include "scene/light_attenuation.h"
#include "tavroengine/texturizer.h"
#include "tests/support/gltf_fixture.h"

using lorvane::test::GltfFixture;
using nlohmann::json;
using testing::Contains;
using testing::HasSubstr;
using namespace tavro;
using enum PrimitiveFlag;

namespace {

// Three positions of three floats each, 36 bytes in all. The malformed cases below count on
// exactly this size and on 2 being the highest valid index.
const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};

// An import without a GPU: the registry only records texture requests.
struct Imported {
    // The scene is given raw pointers to this context and to the registry below, so an Imported
    // must stay at one address once they are set. importFixture therefore builds it on the heap
    // and hands out the owning pointer.
    DeviceContext context;
    Texturizer registry;
    Scene scene;
    ImportLog log;
    // The return value of loadGltf. It tells a stopped import from one that went on: skipped
    // primitives leave it true, an unsupported index type makes it false.
    bool result = false;

    // Substring search, for messages of which a test knows only a part, or for showing that no
    // line mentions something. Tests that pin a whole line, newline included, use Contains on
    // log.lines instead.
    bool printedLineContaining(const std::string& text) const
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// Writes the fixture to disk, imports it with a zero and a one vector as the two placement
// arguments, then deletes what was written. A failed import is not reported here; a test that
// cares has to check result itself.
std::unique_ptr<Imported> importFixture(GltfFixture& fixture, const std::string& name)
{
    auto imported = std::make_unique<Imported>();
    // Set before loadGltf runs, because images in the file reach the registry during the import
    // and no device exists to upload them to.
    imported->registry.headless = true;
    imported->scene.texturizer = &imported->registry;
    imported->scene.deviceContext = &imported->context;
    const std::string path = fixture.write(name);
    imported->result = loadGltf(imported->scene, path.c_str(), glm::vec3(0.0f), glm::vec3(1.0f), &imported->log);
    // Removes the whole directory around the file, not just the file, so fixture.write has to
    // return a path inside a directory that holds nothing else of value. Everything the tests look
    // at afterwards must already be in memory.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    return imported;
}

// Compares within an absolute 1e-5 per component, since placements go through matrix arithmetic
// and may miss the round number by a few float steps.
void expectVec3(glm::vec3 actual, glm::vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A white base colour gives ambient and diffuse of 1, which the import lowers to 0.1 and 0.4, and
// the missing shininess becomes 89. Each change has its own log line; specular is already 1, so no
// line about it may appear.
TEST(GltfImportMaterials, DefaultMaterialIsFixedUpWithItsMessages)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "plain"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}});
    auto imported = importFixture(fixture, "defaults");

    ASSERT_TRUE(imported->result);
    ASSERT_EQ(imported->scene.materials.size(), 1u);
    const Material& m = imported->scene.materials[0];
    expectVec3(m.ambient, glm::vec3(0.1f));
    expectVec3(m.diffuse, glm::vec3(0.4f));
    expectVec3(m.specular, glm::vec3(1.0f));
    EXPECT_EQ(m.shininess, 89.0f);
    EXPECT_EQ(m.samplerIndex, 2);
    // The material names no texture, and 20 is the value a texture slot holds in that case.
    EXPECT_EQ(m.colorTexture, 20);
    const std::vector<std::string>& lines = imported->log.lines;
    EXPECT_THAT(lines, Contains("Material[0] plain: ambient == 1, dimming\n"));
    EXPECT_THAT(lines, Contains("Material[0] plain: diffuse == 1, dimming\n"));
    EXPECT_THAT(lines, Contains("Material[0] plain: shininess == 0, enlighting\n"));
    EXPECT_FALSE(imported->printedLineContaining("specular == 0"));
}

// The integer 50 is not taken as a shininess: the value stays 0 and is fixed up to 89, with the
// message. Only 50.0 arrives as 50.
TEST(GltfImportMaterials, CommonExtensionShininessCountsOnlyAsRealNumber)
{
    struct Case {
        // Kept as text and parsed later, because the JSON type is the point here: the parser makes
        // "50" an integer and "50.0" a floating-point number.
        const char* literal;
        float shininess;
        bool fixUpPrinted;
    };
    for (const Case& c : {Case{"50", 89.0f, true}, Case{"50.0", 50.0f, false}}) {
        SCOPED_TRACE(c.literal);
        GltfFixture fixture;
        json material = {{"name", "lit"},
                         {"extensions",
                          {{"KHR_materials_common",
                            {{"values",
                              {{"ambient", {0.2, 0.3, 0.4}},
                               {"diffuse", {0.5, 0.5, 0.5}},
                               {"specular", {1, 0, 0}},
                               {"shininess", json::parse(c.literal)}}}}}}}};
        fixture.addMaterial(material);
        auto imported = importFixture(fixture, "common");
        ASSERT_EQ(imported->scene.materials.size(), 1u);
        const Material& m = imported->scene.materials[0];
        EXPECT_EQ(m.shininess, c.shininess);
        // Neither colour is 1 in ambient, so the dimming leaves it as the file gave it; the
        // extension's values are otherwise taken over unchanged.
        expectVec3(m.ambient, {0.2f, 0.3f, 0.4f});
        expectVec3(m.specular, {1.0f, 0.0f, 0.0f});
        EXPECT_EQ(imported->printedLineContaining("Material[0] lit: shininess == 0, enlighting"), c.fixUpPrinted);
    }
}

// The two materials differ only in name, and a name does not count when materials are compared, so
// both end up as entry 0.
TEST(GltfImportMaterials, EqualMaterialsShareOneEntryFixedUpOnce)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "a"}});
    fixture.addMaterial({{"name", "b"}});
    auto imported = importFixture(fixture, "dedup");
    ASSERT_EQ(imported->scene.materials.size(), 1u);
    // The second finds the first by its content before the fix-ups; the
    // stored record is already fixed, so it is not dimmed a second time.
    expectVec3(imported->scene.materials[0].ambient, glm::vec3(0.1f));
    expectVec3(imported->scene.materials[0].diffuse, glm::vec3(0.4f));
    // A fix-up of a second entry would log under index 1, so the absence of that prefix shows that
    // the shared entry was handled once.
    EXPECT_FALSE(imported->printedLineContaining("Material[1]"));
}

// Of 22 materials the first 20 are stored, and 20 and 21 are refused. A primitive that asks for a
// refused one is still imported, with material 0 in its vertices.
TEST(GltfImportMaterials, MaterialsBeyondTheShaderArrayAreRefused)
{
    GltfFixture fixture;
    // The red value 0.01 * i makes each material different. Equal ones would share one entry and
    // the limit would never be reached.
    for (int i = 0; i < 22; i++)
        fixture.addMaterial({{"name", "m" + std::to_string(i)},
                             {"pbrMetallicRoughness", {{"baseColorFactor", {0.01 * i, 0.5, 0.5, 1}}}}});
    // Material 21 is the last one in the file and lies beyond the limit, so this triangle
    // exercises the fallback.
    fixture.addTriangleMesh("tri", kTriangle, {0, 1, 2}, 21);
    fixture.addNode({{"mesh", 0}});
    auto imported = importFixture(fixture, "many");
    EXPECT_EQ(imported->scene.materials.size(), 20u);
    EXPECT_TRUE(imported->printedLineContaining("Material limit of 20 reached"));
    ASSERT_EQ(imported->scene.vertices.size(), 3u);
    EXPECT_EQ(imported->scene.vertices[0].materialIndex, 0);
}

// The number in the message is the primitive's glTF mode, here 0 for points. The skip has to come
// before anything is appended, which is why vertices, indices and primitives must all be empty.
TEST(GltfImportGeometry, UnsupportedModeIsSkippedWithItsMessage)
{
    GltfFixture fixture;
    fixture.addMesh("dots", {{"attributes", {{"POSITION", fixture.addFloats(kTriangle, "VEC3")}}},
                             {"indices", fixture.addIndices16({0, 1, 2})},
                             {"mode", 0}});
    fixture.addNode({{"mesh", 0}});
    auto imported = importFixture(fixture, "points");
    EXPECT_THAT(imported->log.lines, Contains("dots primitive 0: topology is not supported (0), skipping, sorry\n"));
    EXPECT_TRUE(imported->scene.vertices.empty());
    EXPECT_TRUE(imported->scene.indices.empty());
    EXPECT_TRUE(imported->scene.primitives.empty());
}

// The first mesh puts 100 vertices and 3 indices in front of the second. The second therefore
// starts at vertex 100 and index 3, yet its stored indices remain 0, 1, 2 rather than 100, 101,
// 102; the shift lives in vertexOffset alone.
TEST(GltfImportGeometry, IndicesStayRelativeToTheirPrimitivesFirstVertex)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    // 300 floats are 100 positions. Only the count matters, so all of them may be zero.
    std::vector<float> hundred(300, 0.0f);
    std::vector<uint16_t> firstIndices = {0, 1, 99};
    fixture.addTriangleMesh("big", hundred, firstIndices, 0);
    fixture.addTriangleMesh("small", kTriangle, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}});
    fixture.addNode({{"mesh", 1}});
    auto imported = importFixture(fixture, "offsets");

    ASSERT_EQ(imported->scene.primitives.size(), 2u);
    const Primitive& small = imported->scene.primitives[1];
    EXPECT_EQ(small.vertexOffset, 100u);
    EXPECT_EQ(small.firstIndex, 3u);
    EXPECT_EQ(small.indexCount, 3u);
    EXPECT_EQ(small.vertexCount, 3u);
    EXPECT_EQ(small.topology, 3u);
    // A material without an alphaMode is opaque and gives Solid; compare the MASK material in
    // PrimitiveWithoutMaterialUsesMaterialZero, which gives neither Solid nor Translucent.
    EXPECT_EQ(small.flags, SmoothNormals | Solid);
    EXPECT_EQ(imported->scene.indices, (std::vector<uint32_t>{0, 1, 99, 0, 1, 2}));
}

// A primitive describes its instances as a first index and a count, so all nodes of one mesh must
// lie side by side. Here "alone" takes instance 0 and the three nodes of the second mesh take 1 to
// 3.
TEST(GltfImportGeometry, NodesSharingAMeshBecomeConsecutiveInstances)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    fixture.addTriangleMesh("single", kTriangle, {0, 1, 2}, 0);
    fixture.addTriangleMesh("", kTriangle, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}, {"name", "alone"}});
    for (const char* name : {"first", "second", "third"})
        fixture.addNode({{"mesh", 1}, {"name", name}});
    auto imported = importFixture(fixture, "shared");

    const Scene& scene = imported->scene;
    ASSERT_EQ(scene.primitives.size(), 2u);
    const Primitive& shared = scene.primitives[1];
    EXPECT_EQ(shared.instanceCount, 3u);
    EXPECT_EQ(shared.firstInstance, 1u);
    EXPECT_EQ(shared.name, "first"); // a mesh without a name takes its first node's
    ASSERT_EQ(scene.instances.size(), 4u);
    const char* names[] = {"alone", "first", "second", "third"};
    for (uint32_t i = 0; i < 4; i++) {
        // An instance's index has to equal its place in the list.
        EXPECT_EQ(scene.instances[i].index, i);
        EXPECT_EQ(scene.instances[i].name, names[i]);
    }
}

// 770 nodes ask for instances and 768 get one: n0 to n767 are kept in file order, n768 and n769
// are dropped. The primitive's instanceCount must stop at the same number, or it would reach past
// the list.
TEST(GltfImportGeometry, InstancesBeyondTheMatrixSlotsAreRefused)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    fixture.addTriangleMesh("crowd", kTriangle, {0, 1, 2}, 0);
    for (int i = 0; i < 770; i++)
        fixture.addNode({{"mesh", 0}, {"name", "n" + std::to_string(i)}});
    auto imported = importFixture(fixture, "crowd");
    EXPECT_EQ(imported->scene.instances.size(), 768u);
    ASSERT_EQ(imported->scene.primitives.size(), 1u);
    EXPECT_EQ(imported->scene.primitives[0].instanceCount, 768u);
    EXPECT_TRUE(imported->printedLineContaining("Instance limit of 768 reached"));
    EXPECT_EQ(imported->scene.instances[767].name, "n767");
}

// A node's own transform is used if it has one, otherwise that of the closest ancestor with one;
// translations are not added up. Adding would turn the second case's {1, 2, 3} under {0, 0, 5}
// into {1, -8, 2} instead of {1, -3, 2}.
TEST(GltfImportTransforms, NearestTransformOnTheWayUpWithAxisConversion)
{
    struct Case {
        const char* what;
        json child;
        glm::vec3 expected;
    };
    // In the first case the parent's {0, 0, 5} becomes {0, -5, 0} through the axis change. The
    // matrix in the third is column by column, as glTF stores it, so its translation 7, 0, 0 sits
    // in elements 12 to 14.
    const Case cases[] = {
        {"inherits the parent's translation", {{"mesh", 0}}, {0, -5, 0}},
        {"own translation wins over the parent's", {{"mesh", 0}, {"translation", {1, 2, 3}}}, {1, -3, 2}},
        {"own matrix wins", {{"mesh", 0}, {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1}}}, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GltfFixture fixture;
        fixture.addMaterial({{"name", "m"}});
        fixture.addTriangleMesh("tri", kTriangle, {0, 1, 2}, 0);
        // The child goes in first and is node 0, its parent node 1 and the grandparent node 2; the
        // children lists below rely on these numbers.
        fixture.addNode(c.child);
        // The grandparent's translation must never contribute.
        fixture.addNode({{"children", {0}}, {"translation", {0, 0, 5}}});
        fixture.addNode({{"children", {1}}, {"translation", {100, 100, 100}}});
        auto imported = importFixture(fixture, "transforms");
        ASSERT_EQ(imported->scene.instances.size(), 1u);
        expectVec3(imported->scene.instances[0].translation, c.expected);
        expectVec3(imported->scene.instances[0].scale, glm::vec3(1.0f));
    }
}

// Nodes 0 and 1 are each other's parent and neither has a transform, so a search upwards finds
// nothing to stop at. It must end by itself and leave the node at the origin; an unbounded walk
// would hang this test rather than fail it.
TEST(GltfImportTransforms, ACycleOfParentsEnds)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    fixture.addTriangleMesh("tri", kTriangle, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}, {"children", {1}}});
    fixture.addNode({{"children", {0}}});
    auto imported = importFixture(fixture, "cycle");
    ASSERT_EQ(imported->scene.instances.size(), 1u);
    expectVec3(imported->scene.instances[0].translation, glm::vec3(0.0f));
}

// The node supplies the placement and the camera entry the lens values, which arrive unchanged.
// The target is a point one unit ahead of the position, not a direction.
TEST(GltfImportCamera, CameraNodeWithMeshSetsTheCamera)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    fixture.addTriangleMesh("tri", kTriangle, {0, 1, 2}, 0);
    fixture.doc["cameras"] =
        json::array({{{"type", "perspective"},
                      {"perspective", {{"aspectRatio", 2.0}, {"yfov", 0.5}, {"znear", 0.1}, {"zfar", 50}}}}});
    fixture.addNode({{"mesh", 0}, {"camera", 0}, {"translation", {1, 2, 3}}});
    auto imported = importFixture(fixture, "camera");
    const SceneCamera& camera = imported->scene.camera;
    expectVec3(camera.position, {1, -3, 2});
    // Looks along the third row of the placement: file +Y is scene +Z.
    expectVec3(camera.target, glm::vec3(1, -3, 2) + glm::vec3(0, 1, 0));
    expectVec3(camera.up, {0, 0, -1});
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);
    EXPECT_FLOAT_EQ(camera.yfov, 0.5f);
    EXPECT_FLOAT_EQ(camera.znear, 0.1f);
    EXPECT_FLOAT_EQ(camera.zfar, 50.0f);
}

// The file has no camera entry, so the name "Camera" alone selects the node, and the lens values
// are the importer's own.
TEST(GltfImportCamera, NodeNamedCameraGetsTheBuildsAspect)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    fixture.addTriangleMesh("tri", kTriangle, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}, {"name", "Camera"}});
    auto imported = importFixture(fixture, "named");
    // Compared as a double to pin the exact float, which is 4/3 rounded to single precision.
    EXPECT_EQ(double(imported->scene.camera.aspect), 1.3333333730697632);
    EXPECT_EQ(imported->scene.camera.yfov, 45.0f);
    EXPECT_EQ(imported->scene.camera.zfar, 200.0f);
    EXPECT_EQ(imported->scene.camera.znear, 0.001f);
}

// The distance looked up is 10 * sqrt(intensity), so 25 gives 50. Below the first row and above
// the last the end rows apply, and between rows the values are interpolated: 0.525 at distance 10
// lies half way between 0.7 at 7 and 0.35 at 13.
TEST(LightAttenuation, TableRowsEndsAndInterpolation)
{
    struct Case {
        double intensity;
        float linear;
        float quadratic;
    };
    const Case cases[] = {
        {25.0, 0.09f, 0.032f},     // d = 50, exactly a row
        {0.01, 0.7f, 1.8f},        // d = 1, below the table
        {0.49, 0.7f, 1.8f},        // d = 7, the first row
        {1.0, 0.525f, 1.12f},      // d = 10, half way between the first two rows
        {1e6, 0.0014f, 0.000007f}, // d = 10000, beyond the table
        {-1.0, 0.7f, 1.8f},        // no distance at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        const Attenuation a = attenuationFromIntensity(c.intensity);
        // The tolerance has to stay well below the smallest expected value, 0.000007, or the last
        // row's quadratic term would match zero.
        EXPECT_NEAR(a.linear, c.linear, 1e-6f);
        EXPECT_NEAR(a.quadratic, c.quadratic, 1e-6f);
    }
}

// Puts the light list in the document's own extension block. This places nothing: a light enters
// the scene through a node that names its position in the list, so tests add those nodes
// themselves.
GltfFixture lightFixture(const json& lights)
{
    GltfFixture fixture;
    fixture.doc["extensionsUsed"] = {"KHR_lights_punctual"};
    fixture.doc["extensions"] = {{"KHR_lights_punctual", {{"lights", lights}}}};
    return fixture;
}

// One node for each of four lights, the last of a type the importer does not know. Intensities 25
// and 0.01 are rows of the attenuation test above, which gives the expected 0.09 and 0.7 for the
// linear term.
TEST(GltfImportLights, LightsArePlacedByTheirNodes)
{
    GltfFixture fixture = lightFixture(json::array({
        {{"type", "point"}, {"intensity", 25}, {"color", {1, 0.5, 0.25}}, {"range", 9}},
        {{"type", "directional"}},
        {{"type", "spot"}, {"intensity", 0.01}, {"spot", {{"innerConeAngle", 0.2}, {"outerConeAngle", 0.4}}}},
        {{"type", "area"}},
    }));
    fixture.addNode(
        {{"name", "bulb"}, {"translation", {1, 2, 3}}, {"extensions", {{"KHR_lights_punctual", {{"light", 0}}}}}});
    fixture.addNode({{"name", "sun"}, {"extensions", {{"KHR_lights_punctual", {{"light", 1}}}}}});
    fixture.addNode({{"name", "spot"}, {"extensions", {{"KHR_lights_punctual", {{"light", 2}}}}}});
    fixture.addNode({{"name", "odd"}, {"extensions", {{"KHR_lights_punctual", {{"light", 3}}}}}});
    auto imported = importFixture(fixture, "lights");
    const Scene& scene = imported->scene;

    ASSERT_EQ(scene.pointLights.size(), 1u);
    const PointLight& point = scene.pointLights[0];
    EXPECT_FLOAT_EQ(point.linear, 0.09f);
    EXPECT_FLOAT_EQ(point.quadratic, 0.032f);
    EXPECT_FLOAT_EQ(point.constant, 1.0f);
    EXPECT_FLOAT_EQ(point.range, 9.0f);
    expectVec3(point.color, {1, 0.5f, 0.25f});
    expectVec3(point.position, {1, -3, 2});

    ASSERT_EQ(scene.directionalLights.size(), 1u);
    expectVec3(scene.directionalLights[0].direction, {0, 1, 0});

    ASSERT_EQ(scene.spotLights.size(), 1u);
    EXPECT_FLOAT_EQ(scene.spotLights[0].linear, 0.7f);
    EXPECT_FLOAT_EQ(scene.spotLights[0].innerCone, 0.2f);
    EXPECT_FLOAT_EQ(scene.spotLights[0].outerCone, 0.4f);

    // Point and spot lights get an instance; the sun and the unknown type none.
    ASSERT_EQ(scene.instances.size(), 2u);
    // A light refers to its instance by index. The sun between the two takes none, so the bulb has
    // 0 and the spot 1, although their nodes are 0 and 2.
    EXPECT_EQ(point.instance, 0);
    EXPECT_EQ(scene.instances[0].name, "bulb");
    EXPECT_EQ(scene.spotLights[0].instance, 1);
}

// The limits are 4 point lights, 1 directional and 1 spot, counted per kind in file order. Of the
// ten lights numbers 4, 5, 8 and 9 are left out, and a light left out gets no instance either.
TEST(GltfImportLights, LightsBeyondTheUniformBlockAreLeftOut)
{
    json lights = json::array();
    for (int i = 0; i < 6; i++)
        lights.push_back(json::object({{"type", "point"}, {"name", "p" + std::to_string(i)}}));
    // The kinds alternate, so the list continues with 6 directional, 7 spot, 8 directional, 9
    // spot. The numbers in the messages below are these list positions, not a count within the
    // kind.
    for (int i = 0; i < 2; i++) {
        lights.push_back(json::object({{"type", "directional"}}));
        lights.push_back(json::object({{"type", "spot"}, {"spot", json::object()}}));
    }
    GltfFixture fixture = lightFixture(lights);
    for (int i = 0; i < 10; i++)
        fixture.addNode({{"extensions", {{"KHR_lights_punctual", {{"light", i}}}}}});
    auto imported = importFixture(fixture, "crowded");
    EXPECT_EQ(imported->scene.pointLights.size(), 4u);
    EXPECT_EQ(imported->scene.directionalLights.size(), 1u);
    EXPECT_EQ(imported->scene.spotLights.size(), 1u);
    EXPECT_EQ(imported->scene.instances.size(), 5u); // four points, one spot
    EXPECT_THAT(imported->log.lines, Contains("Light 4 p4: only 4 point lights fit, left out\n"));
    // Lights without a name: no stray space before the colon.
    EXPECT_THAT(imported->log.lines, Contains("Light 8: only 1 directional lights fit, left out\n"));
    EXPECT_THAT(imported->log.lines, Contains("Light 9: only 1 spot lights fit, left out\n"));
}

// A chain of nodes without transforms, all pointing at one sun, under a
// rotated root: each placement walks the whole chain up. Finding a
// parent by scanning every node made that cubic (8,000 nodes took about three
// minutes); with the parents looked up it is a fraction of a second. The CPU
// bound is generous on purpose, only cubic time comes near it.
TEST(GltfImportTransforms, LongParentChainIsWalkedWithoutSearching)
{
    // Node 0 is the root and node n + 1 the child of node n, so the deepest node has 7999
    // ancestors. As only the root has a transform, no search can stop early.
    const int chain = 8000;
    GltfFixture fixture = lightFixture(json::array({{{"type", "directional"}}}));
    for (int n = 0; n < chain; n++) {
        json node = {{"extensions", {{"KHR_lights_punctual", {{"light", 0}}}}}};
        if (n == 0)
            node["rotation"] = {0.70710678, 0, 0, 0.70710678}; // +90 degrees about X
        // The braces make a one-element array, which is the form glTF wants for children; the last
        // node gets no such entry.
        if (n + 1 < chain)
            node["children"] = {n + 1};
        fixture.addNode(node);
    }
    // Processor time instead of wall time, so that a busy machine does not fail the test. Writing
    // the fixture and deleting it fall inside the measured span too.
    const std::clock_t start = std::clock();
    auto imported = importFixture(fixture, "chain");
    const double cpuSeconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 10.0);
    // All 8000 nodes place the same light, which must still be one entry in the scene, not one per
    // node.
    ASSERT_EQ(imported->scene.directionalLights.size(), 1u);
    // The deepest node is placed last, by the root's rotation on top of the
    // axis conversion (without it the sun would point along +Y).
    expectVec3(imported->scene.directionalLights[0].direction, {0, 0, -1});
}

// Malformed files: each primitive below is skipped with one line, nothing of
// it is appended, and the well-formed primitive after it still imports.
TEST(GltfImportMalformed, BrokenPrimitivesAreSkippedAndTheImportGoesOn)
{
    struct Case {
        const char* what;
        // Must add exactly one mesh, named "broken". The nodes further down refer to it as mesh 0
        // and to the good one as mesh 1, and the expected messages start with its name.
        std::function<void(GltfFixture&)> addBroken;
        const char* message;
    };
    const Case cases[] = {
        {"position accessor past the end of the buffer",
         [](GltfFixture& f) {
             // The view holds 36 bytes, room for three positions of 12 bytes, while the accessor
             // claims four and would read up to byte 48.
             const int view = f.addView(kTriangle.data(), 36);
             f.addMesh("broken", {{"attributes", {{"POSITION", f.addAccessor(view, 5126, "VEC3", 4)}}},
                                  {"indices", f.addIndices16({0, 1, 2})}});
         },
         "broken primitive 0: POSITION accessor"},
        {"position as unsigned shorts",
         [](GltfFixture& f) {
             // Nine shorts are three complete positions, so the size is right and only the
             // component type 5123, unsigned short, can be the reason for the refusal.
             const uint16_t shorts[9] = {};
             const int view = f.addView(shorts, sizeof shorts);
             f.addMesh("broken", {{"attributes", {{"POSITION", f.addAccessor(view, 5123, "VEC3", 3)}}},
                                  {"indices", f.addIndices16({0, 1, 2})}});
         },
         "broken primitive 0: POSITION accessor"},
        {"index not below the vertex count",
         [](GltfFixture& f) {
             // With three vertices the highest valid index is 2; the message gives both the
             // offending value and its place in the index list.
             f.addTriangleMesh("broken", kTriangle, {0, 1, 3}, 0);
         },
         "broken primitive 0: index 3 at 2 is not below the 3 vertices"},
        {"index accessor past the end",
         [](GltfFixture& f) {
             // Three 16-bit indices fill 6 bytes. Starting at byte 2 they would end at byte 8, so
             // the offset has to enter the range check along with the count.
             const uint16_t three[3] = {0, 1, 2};
             const int view = f.addView(three, sizeof three);
             f.addMesh("broken", {{"attributes", {{"POSITION", f.addFloats(kTriangle, "VEC3")}}},
                                  {"indices", f.addAccessor(view, 5123, "SCALAR", 3, 2)}});
         },
         "broken primitive 0: index accessor"},
        {"empty position accessor starting far past its view",
         [](GltfFixture& f) {
             // With a count of 0 there is no last element to test, so the start offset of 2^30 has
             // to be checked in its own right against the 36-byte view.
             const int view = f.addView(kTriangle.data(), 36);
             f.addMesh("broken", {{"attributes", {{"POSITION", f.addAccessor(view, 5126, "VEC3", 0, 1u << 30)}}},
                                  {"indices", f.addIndices16({0, 1, 2})}});
         },
         "broken primitive 0: POSITION accessor"},
        {"normals shorter than positions",
         [](GltfFixture& f) {
             // One normal for three positions: the accessor is valid by itself, but reading it
             // once per vertex would run past its end.
             f.addMesh("broken",
                       {{"attributes",
                         {{"POSITION", f.addFloats(kTriangle, "VEC3")}, {"NORMAL", f.addFloats({0, 0, 1}, "VEC3")}}},
                        {"indices", f.addIndices16({0, 1, 2})}});
         },
         "broken primitive 0: NORMAL accessor"},
        {"no indices",
         [](GltfFixture& f) {
             f.addMesh("broken", {{"attributes", {{"POSITION", f.addFloats(kTriangle, "VEC3")}}}});
         },
         "broken primitive 0: no indices, skipping\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GltfFixture fixture;
        // A material is present so that its absence cannot be what gets the primitive skipped.
        fixture.addMaterial({{"name", "m"}});
        c.addBroken(fixture);
        fixture.addTriangleMesh("good", kTriangle, {0, 1, 2}, 0);
        fixture.addNode({{"mesh", 0}, {"name", "a"}});
        fixture.addNode({{"mesh", 1}, {"name", "b"}});
        auto imported = importFixture(fixture, "malformed");
        // A skipped primitive is not a failed import; the log is the only place that tells of it.
        EXPECT_TRUE(imported->result);
        EXPECT_TRUE(imported->printedLineContaining(c.message));
        ASSERT_EQ(imported->scene.primitives.size(), 1u);
        EXPECT_EQ(imported->scene.primitives[0].name, "good");
        // Vertex offset 0 and a total of 3 vertices show that no part of the broken primitive was
        // left behind in front of the good one.
        EXPECT_EQ(imported->scene.primitives[0].vertexOffset, 0u);
        EXPECT_EQ(imported->scene.vertices.size(), 3u);
        // The good mesh's node still gets its own instance and name.
        EXPECT_EQ(imported->scene.instances[imported->scene.primitives[0].firstInstance].name, "b");
        // The broken mesh's node keeps its instance although nothing is drawn with it, so "a"
        // stays at 0 in front of "b".
        EXPECT_EQ(imported->scene.instances[0].name, "a");
    }
}

// Vertex 1 starts at float 5, so its position is {1, 0, 0} and its u is 0.3. Reading the positions
// as tightly packed would start at float 3 and give {0.1, 0.2, 1}.
TEST(GltfImportMalformed, InterleavedAttributesAreReadAtTheirStride)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    // position (3 floats) and uv (2 floats) per vertex, 20-byte stride.
    const std::vector<float> interleaved = {0, 0, 0, 0.1f, 0.2f, 1, 0, 0, 0.3f, 0.4f, 0, 1, 0, 0.5f, 0.6f};
    const int view = fixture.addView(interleaved.data(), interleaved.size() * sizeof(float), 20);
    const int positions = fixture.addAccessor(view, 5126, "VEC3", 3);
    // The uv begins 12 bytes into each vertex, behind the three position floats, and shares the
    // view and its 20-byte stride.
    const int uvs = fixture.addAccessor(view, 5126, "VEC2", 3, 12);
    fixture.addMesh("woven", {{"attributes", {{"POSITION", positions}, {"TEXCOORD_0", uvs}}},
                              {"indices", fixture.addIndices16({0, 1, 2})},
                              {"material", 0}});
    fixture.addNode({{"mesh", 0}});
    auto imported = importFixture(fixture, "interleaved");
    const std::vector<SceneVertex>& v = imported->scene.vertices;
    ASSERT_EQ(v.size(), 3u);
    expectVec3(v[1].position, {1, 0, 0});
    expectVec3(v[2].position, {0, 1, 0});
    EXPECT_FLOAT_EQ(v[1].uv.x, 0.3f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.6f);
}

// Without any material there is no entry 0 to fall back on, so the primitive is dropped with a
// message, while the import as a whole still succeeds.
TEST(GltfImportMalformed, NoMaterialInTheFileSkipsThePrimitive)
{
    GltfFixture fixture;
    fixture.addTriangleMesh("bare", kTriangle, {0, 1, 2});
    fixture.addNode({{"mesh", 0}});
    auto imported = importFixture(fixture, "bare");
    EXPECT_TRUE(imported->result);
    EXPECT_THAT(imported->log.lines, Contains("bare primitive 0: no material to use, skipping\n"));
    EXPECT_TRUE(imported->scene.primitives.empty());
}

// The file's only material is MASK, which sets neither Solid nor Translucent. The missing flags
// therefore show that the primitive really took its alpha mode from material 0.
TEST(GltfImportMalformed, PrimitiveWithoutMaterialUsesMaterialZero)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}, {"alphaMode", "MASK"}});
    fixture.addTriangleMesh("plain", kTriangle, {0, 1, 2});
    fixture.addNode({{"mesh", 0}});
    auto imported = importFixture(fixture, "nomaterial");
    EXPECT_THAT(imported->log.lines, Contains("plain: no material\n"));
    ASSERT_EQ(imported->scene.primitives.size(), 1u);
    EXPECT_FALSE(imported->scene.primitives[0].flags.hasAny(Solid | Translucent));
}

// Unlike the broken primitives above, this ends the whole import: the result is false and the
// well-formed mesh "later" is not imported either.
TEST(GltfImportMalformed, UnsupportedIndexTypeStopsTheImport)
{
    GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    const float indices[3] = {0, 1, 2};
    // The three floats fill the view exactly, so the accessor is in range and only its component
    // type is unsupported.
    const int view = fixture.addView(indices, sizeof indices);
    fixture.addMesh("floaty", {{"attributes", {{"POSITION", fixture.addFloats(kTriangle, "VEC3")}}},
                               {"indices", fixture.addAccessor(view, 5126, "SCALAR", 3)}});
    fixture.addTriangleMesh("later", kTriangle, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}});
    fixture.addNode({{"mesh", 1}});
    auto imported = importFixture(fixture, "indextype");
    EXPECT_FALSE(imported->result);
    EXPECT_THAT(imported->log.lines, Contains("Index component type 5126 not supported!\n"));
    EXPECT_TRUE(imported->scene.primitives.empty());
}

// The result is true even though nothing was loaded, so a caller learns of a missing file from the
// log alone. The test calls loadGltf directly because importFixture always writes a file first.
TEST(GltfImportFile, MissingFileReportsTheLoaderError)
{
    Imported imported;
    imported.result =
        loadGltf(imported.scene, "/nonexistent/scene.gltf", glm::vec3(0.0f), glm::vec3(1.0f), &imported.log);
    EXPECT_TRUE(imported.result);
    ASSERT_GE(imported.log.lines.size(), 2u);
    EXPECT_EQ(imported.log.lines[0], "Loading /nonexistent/scene.gltf\n");
    EXPECT_THAT(imported.log.lines[1], HasSubstr("gLTF error: "));
}

TEST(GltfImportTextures, ImagesAreRegisteredInOrderAndMapToMaterialSlots)
{
    GltfFixture fixture;
    // Two 1x1 PNG images given as data URIs; the headless registry records them.
    const char* png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    // The sources are crossed: texture 0 uses image 1 and texture 1 uses image 0. Mixing up a
    // texture's index with its image's index would thus swap the expected 1 and 0 below.
    fixture.doc["images"] = json::array({{{"uri", png}}, {{"uri", png}}});
    fixture.doc["textures"] = json::array({{{"source", 1}}, {{"source", 0}}});
    fixture.addMaterial({{"name", "t"}, {"emissiveTexture", {{"index", 0}}}, {"normalTexture", {{"index", 1}}}});
    auto imported = importFixture(fixture, "textures");
    ASSERT_EQ(imported->registry.requests.size(), 2u);
    EXPECT_EQ(imported->registry.requests[1].index, 1u);
    EXPECT_EQ(imported->registry.requests[0].width, 1);
    EXPECT_EQ(imported->registry.requests[0].channels, 4);
    ASSERT_EQ(imported->scene.materials.size(), 1u);
    // Only an emissive (diffuse) map: it becomes the colour map.
    EXPECT_EQ(imported->scene.materials[0].colorTexture, 1);
    // The map has moved to the colour slot rather than being copied, so the diffuse slot holds the
    // value for no texture.
    EXPECT_EQ(imported->scene.materials[0].diffuseTexture, 20);
    EXPECT_EQ(imported->scene.materials[0].normalTexture, 0);
}

// A texture whose image is not in the file (a source past the images, or none
// at all) is no texture: read as texture 0 it would paint the surface with
// the first image of the scene.
TEST(GltfImportTextures, TextureWithoutAKnownImageIsNoTexture)
{
    GltfFixture fixture;
    const char* png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    fixture.doc["images"] = json::array({{{"uri", png}}});
    // Texture 0 has the only image, texture 1 names image 3, which does not exist, and texture 2
    // has no source at all.
    fixture.doc["textures"] = json::array({{{"source", 0}}, {{"source", 3}}, json::object()});
    fixture.addMaterial({{"name", "past the images"},
                         {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}},
                         {"normalTexture", {{"index", 0}}}});
    // The base colour of 0.5 sets this material apart from the first. With both textures resolved
    // to none, the two would otherwise be equal and share one entry, and the loop below would see
    // only one case.
    fixture.addMaterial(
        {{"name", "without an image"},
         {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 2}}}, {"baseColorFactor", {0.5, 0.5, 0.5, 1}}}},
         {"normalTexture", {{"index", 0}}}});
    auto imported = importFixture(fixture, "unknown_source");

    ASSERT_EQ(imported->scene.materials.size(), 2u);
    for (const Material& m : imported->scene.materials) {
        EXPECT_EQ(m.colorTexture, int32_t(NoTexture));
        EXPECT_EQ(m.normalTexture, 0); // the texture with a known image still reads as its own
    }
}

// A 2 x 1 RGBA PNG with 16-bit channels: the registry takes 8-bit ones, so
// its bytes must arrive converted, never as twice the pixels it expects.
TEST(GltfImportTextures, SixteenBitImagesArriveAsEightBit)
{
    GltfFixture fixture;
    const char* png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABEAYAAACksqPJAAAAGklEQVR4nGP4/7+BgYHh/"
                      "38hk7CKWXv+/wcARtAI5X8geh0AAAAASUVORK5CYII=";
    fixture.doc["images"] = json::array({{{"uri", png}}});
    // No material refers to the image; it is registered all the same, because images are requested
    // per file entry and not per use.
    auto imported = importFixture(fixture, "deep");
    ASSERT_EQ(imported->registry.requests.size(), 1u);
    const TextureRequest& request = imported->registry.requests[0];
    EXPECT_EQ(request.width, 2);
    EXPECT_EQ(request.height, 1);
    EXPECT_EQ(request.channels, 4);
    // Two pixels of four one-byte channels make 8 bytes; unconverted 16-bit data would be 16.
    EXPECT_EQ(request.firstBlockBytes, 2u * 1u * 4u);
    EXPECT_THAT(imported->log.lines, Contains("Image 0: 16-bit channels, converted to 8-bit\n"));
}

} // namespace
