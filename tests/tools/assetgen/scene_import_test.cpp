// The generated scene read by the show's own glTF import (without a GPU: the
// texture registry only records its requests): what the show relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scene/gltf_import.h"
#include "scene/scene.h"
#include "tavroengine/texturizer.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/scene_layout.h"

namespace {

using lorvane::test::TempFolder;

class SceneImport : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder("scene-import");
        assetgen::generateScene(folder_->path);
        texturizer_.headless = true;
        scene_.texturizer = &texturizer_;
        scene_.deviceContext = &context_;
        const std::string file = (folder_->path / "lorvane.gltf").string();
        imported_ = tavro::loadGltf(scene_, file.c_str(), glm::vec3(0.0f), glm::vec3(1.0f), &log_);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static const tavro::MeshInstance* instanceNamed(const std::string& name)
    {
        const tavro::MeshInstance* found = nullptr;
        for (const auto& instance : scene_.instances) {
            if (instance.name != name)
                continue;
            EXPECT_EQ(found, nullptr) << "two instances named " << name;
            found = &instance;
        }
        return found;
    }
    static int32_t materialOf(const tavro::Primitive& p) { return scene_.vertices[p.vertexOffset].materialIndex; }

    static TempFolder* folder_;
    static tavro::DeviceContext context_;
    static tavro::Texturizer texturizer_;
    static tavro::Scene scene_;
    static tavro::ImportLog log_;
    static bool imported_;
};

TempFolder* SceneImport::folder_ = nullptr;
tavro::DeviceContext SceneImport::context_;
tavro::Texturizer SceneImport::texturizer_;
tavro::Scene SceneImport::scene_;
tavro::ImportLog SceneImport::log_;
bool SceneImport::imported_ = false;

TEST_F(SceneImport, ReadsWithoutErrorsWarningsOrMaterialFixUps)
{
    ASSERT_TRUE(imported_);
    // Only the progress line: no glTF error or warning, no "no material", and
    // no material term the import had to correct.
    for (const std::string& line : log_.lines)
        EXPECT_EQ(line.rfind("Loading ", 0), 0u) << "import printed: " << line;
    // Every image became a texture, and every material kept its own slot.
    EXPECT_EQ(texturizer_.requests.size(), 10u);
    EXPECT_EQ(scene_.materials.size(), 17u);
}

TEST_F(SceneImport, HasThePrimitivesMaterialsAndNodesTheShowUses)
{
    // Five primitives at least, the fifth an opaque mirror; sixteen materials
    // at least (at most eighteen: the show adds two to a 20-entry array), the
    // sixteenth on the screens only.
    ASSERT_GE(scene_.primitives.size(), 5u);
    const tavro::Primitive& mirror = scene_.primitives[assetgen::kMirrorPrimitive];
    EXPECT_EQ(mirror.name, "Mirror Ball");
    EXPECT_EQ(mirror.flags & (tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Translucent),
              tavro::PrimitiveFlag::Solid);
    ASSERT_GE(scene_.materials.size(), 16u);
    EXPECT_LE(scene_.materials.size(), 18u);
    int screens = 0;
    for (const auto& p : scene_.primitives) {
        bool isScreen = materialOf(p) == assetgen::kScreenMaterial;
        EXPECT_EQ(isScreen, p.name == "Screen") << p.name;
        if (isScreen)
            screens += int(p.instanceCount);
    }
    EXPECT_EQ(screens, 4);

    // Where the camera shots look, in scene coordinates after the Y-up file
    // was turned Z-up.
    const tavro::MeshInstance* knob = instanceNamed(assetgen::kKnobNodeName);
    const tavro::MeshInstance* cone = instanceNamed(assetgen::kConeNodeName);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(cone, nullptr);
    EXPECT_NEAR(glm::distance(knob->translation, glm::vec3(-0.228f, 0.335f, 0.070f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(cone->translation, glm::vec3(-0.95f, 0.35f, 0.14f)), 0.0f, 1e-5f);

    // The show keeps its own field of view: no node is a camera.
    EXPECT_EQ(instanceNamed("Camera"), nullptr);
}

TEST_F(SceneImport, HasBlendedMaskedAndInstancedPrimitives)
{
    int blended = 0, masked = 0, instanced = 0;
    for (const auto& p : scene_.primitives) {
        const tavro::PrimitiveFlags alpha = p.flags & (tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Translucent);
        blended += alpha == tavro::PrimitiveFlag::Translucent;
        masked += alpha == (tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Translucent);
        instanced += p.instanceCount >= 2;
    }
    EXPECT_GE(blended, 1);
    EXPECT_GE(masked, 1);
    EXPECT_GE(instanced, 1);
}

TEST_F(SceneImport, EveryScreenFacesItsCamerasWithThePictureUprightAndUnmirrored)
{
    // After the import's Y-up to Z-up turn and the nodes' own turns, each
    // screen faces where its shots look from: the north one down the corridor,
    // the south one up it, the east one towards the cameras of 89-109 and
    // 139-149 s, the west one towards the camera of 119-139 s. Seen from the
    // front, u grows to the viewer's right and v downwards.
    struct Facing {
        const char* screen;
        glm::vec3 towards;
    };
    const Facing facings[] = {{"North Screen", {0, -1, 0}},
                              {"South Screen", {0, 1, 0}},
                              {"East Screen", glm::normalize(glm::vec3(-0.24f, 0.97f, 0))},
                              {"West Screen", glm::normalize(glm::vec3(0.5f, 0.866f, 0))}};
    const glm::vec3 up{0, 0, 1};
    int checked = 0;
    for (const auto& p : scene_.primitives) {
        if (materialOf(p) != assetgen::kScreenMaterial)
            continue;
        for (uint32_t k = 0; k < p.instanceCount; ++k) {
            const tavro::MeshInstance& instance = scene_.instances[p.firstInstance + k];
            SCOPED_TRACE(instance.name);
            const auto facing = std::find_if(std::begin(facings), std::end(facings),
                                             [&](const Facing& f) { return instance.name == f.screen; });
            ASSERT_NE(facing, std::end(facings));
            glm::mat4 model = tavro::instanceModelMatrix(instance);
            glm::vec3 normal = glm::normalize(glm::mat3(model) * scene_.vertices[p.vertexOffset].normal);
            EXPECT_GT(glm::dot(normal, facing->towards), 0.99f);
            glm::vec3 right = glm::normalize(glm::cross(-normal, up));
            for (uint32_t v = 0; v < p.vertexCount; ++v) {
                const tavro::SceneVertex& vertex = scene_.vertices[p.vertexOffset + v];
                glm::vec3 offset = glm::vec3(model * glm::vec4(vertex.position, 1.0f)) - instance.translation;
                EXPECT_EQ(vertex.uv.x > 0.5f, glm::dot(offset, right) > 0.0f) << "vertex " << v;
                EXPECT_EQ(vertex.uv.y > 0.5f, offset.z < 0.0f) << "vertex " << v;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4);
}

} // namespace
