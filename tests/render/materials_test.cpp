// What the scene pipelines make of materials and flags: alpha masks, blending,
// the reflective and screen-space variants, the text overlay.
#include <cstring>

#include "tests/render/render_test.h"

namespace lorvane::test {
namespace {

constexpr int cx = SCREEN_WIDTH / 2;
constexpr int cy = SCREEN_HEIGHT / 2;

// Seen from straight above: quads in the z = 0 plane fill the view's middle.
// An ambient-only white light makes a lit colour equal to its material's
// ambient colour times the base colour.
class Materials : public RenderTest {
protected:
    void addAmbientLight()
    {
        tavro::DirectionalLight light;
        light.direction = {0.0f, 0.0f, -1.0f};
        light.color = glm::vec3(1.0f);
        harness.scene.directionalLights.push_back(light);
    }
    void lookDown()
    {
        harness.setCamera({0.0f, -0.001f, 2.0f}, {0, 0, 0}, 60.0f);
        harness.refreshScene();
    }
    Picture draw(const std::string& name)
    {
        harness.drawFrame();
        Picture picture = harness.drawAndCapture();
        picture.writePng(picturePath(name));
        return picture;
    }
    uint32_t maskedMaterial()
    {
        tavro::Material material;
        material.ambient = glm::vec3(1.0f);
        material.alphaMode = 2;
        material.alphaCutoff = 0.5f;
        material.samplerIndex = 2;
        return harness.scene.addMaterial(material);
    }
};

// Base alpha below the cutoff becomes 0 (the sky shows through), at the
// cutoff 1; the colour output's alpha is the masked base alpha.
TEST_F(Materials, AlphaMaskCutsAtTheCutoff)
{
    harness.setFlatSky({0, 0, 255, 255});
    const uint32_t masked = maskedMaterial();
    const tavro::PrimitiveFlags maskedFlags = tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Translucent;
    harness.addQuad({-0.6f, -0.3f, 0}, {-0.1f, -0.3f, 0}, {-0.1f, 0.3f, 0}, {-0.6f, 0.3f, 0}, masked,
                    {1.0f, 0.0f, 0.0f, 0.49f}, maskedFlags);
    harness.addQuad({0.1f, -0.3f, 0}, {0.6f, -0.3f, 0}, {0.6f, 0.3f, 0}, {0.1f, 0.3f, 0}, masked,
                    {1.0f, 0.0f, 0.0f, 0.5f}, maskedFlags);
    addAmbientLight();
    harness.prepare();
    lookDown();
    const Picture picture = draw("alpha_mask");
    const glm::vec4 below = picture.mean(cx - SCREEN_WIDTH / 8, cy, 2);
    const glm::vec4 at = picture.mean(cx + SCREEN_WIDTH / 8, cy, 2);
    EXPECT_LT(below.r, 5.0f) << "alpha 0.49 under cutoff 0.5 must vanish";
    EXPECT_GT(below.b, 100.0f) << "the sky shows through";
    EXPECT_NEAR(at.r, encoded(1.0f - std::exp(-1.0f)), 3.0f) << "alpha 0.5 at cutoff 0.5 is opaque";
    EXPECT_LT(at.b, 5.0f);
}

// A blended primitive is mixed over what is behind it by its base alpha.
TEST_F(Materials, BlendedPrimitiveMixesWithTheSky)
{
    harness.setFlatSky({0, 0, 255, 255});
    const uint32_t glass = harness.addColorMaterial(glm::vec3(0.0f), glm::vec3(1.0f));
    harness.addQuad({-0.5f, -0.3f, 0}, {0.5f, -0.3f, 0}, {0.5f, 0.3f, 0}, {-0.5f, 0.3f, 0}, glass,
                    {1.0f, 0.0f, 0.0f, 0.5f}, tavro::PrimitiveFlag::Translucent);
    addAmbientLight();
    harness.prepare();
    EXPECT_TRUE(harness.graph.blendedPipeline.enabled);
    EXPECT_FALSE(harness.graph.opaquePipeline.enabled);
    lookDown();
    const Picture picture = draw("blended");
    // Half the red lit colour over half the (scene-space) sky colour.
    const float sky = decoded(255);
    const glm::vec4 centre = picture.mean(cx, cy, 2);
    EXPECT_NEAR(centre.r, encoded(1.0f - std::exp(-0.5f * 1.0f)), 3.0f);
    EXPECT_NEAR(centre.b, encoded(1.0f - std::exp(-0.5f * sky)), 3.0f);
}

// Without a colour texture the base colour is the vertex colour; with one,
// the texture (through the material's sampler) and the vertex colour is ignored.
TEST_F(Materials, ColourTextureReplacesTheVertexColour)
{
    harness.setFlatSky({0, 0, 0, 255});
    std::vector<uint8_t> blue(8 * 8 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) {
        blue[i] = 0;
        blue[i + 1] = 0;
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    tavro::Material textured;
    textured.ambient = glm::vec3(1.0f);
    textured.samplerIndex = 2;
    textured.colorTexture = int32_t(harness.scene.registerTexture(blue.data(), blue.size(), 8, 8, 4, 1, false));
    const uint32_t plain = harness.addColorMaterial(glm::vec3(0.0f), glm::vec3(1.0f));
    harness.addQuad({-0.6f, -0.3f, 0}, {-0.1f, -0.3f, 0}, {-0.1f, 0.3f, 0}, {-0.6f, 0.3f, 0},
                    harness.scene.addMaterial(textured), {1.0f, 0.0f, 0.0f, 1.0f});
    harness.addQuad({0.1f, -0.3f, 0}, {0.6f, -0.3f, 0}, {0.6f, 0.3f, 0}, {0.1f, 0.3f, 0}, plain,
                    {1.0f, 0.0f, 0.0f, 1.0f});
    addAmbientLight();
    harness.prepare();
    lookDown();
    const Picture picture = draw("colour_texture");
    const float full = encoded(1.0f - std::exp(-1.0f));
    const glm::vec4 left = picture.mean(cx - SCREEN_WIDTH / 8, cy, 2);
    const glm::vec4 right = picture.mean(cx + SCREEN_WIDTH / 8, cy, 2);
    EXPECT_NEAR(left.b, full, 3.0f);
    EXPECT_LT(left.r, 3.0f);
    EXPECT_NEAR(right.r, full, 3.0f);
    EXPECT_LT(right.b, 3.0f);
}

// Each draw samples its own material's colour texture, and a colour texture
// number past the registry reads as nothing (black) rather than whichever
// texture happens to be bound. Catches a material's textures bound once for
// the whole draw list or for the wrong material, and the registry check lost.
TEST_F(Materials, EachDrawSamplesItsOwnMaterialsTexture)
{
    harness.setFlatSky({60, 60, 60, 255});
    auto solid = [&](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels(8 * 8 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = 255;
        }
        return int32_t(harness.scene.registerTexture(pixels.data(), pixels.size(), 8, 8, 4, 1, false));
    };
    tavro::Material red, green, blue, pastTheRegistry;
    for (tavro::Material* m : {&red, &green, &blue, &pastTheRegistry}) {
        m->samplerIndex = 2;
        m->ambient = glm::vec3(1.0f);
    }
    red.colorTexture = solid(255, 0, 0);
    green.colorTexture = solid(0, 255, 0);
    blue.colorTexture = solid(0, 0, 255);
    pastTheRegistry.colorTexture = 19;
    const float xs[4] = {-0.9f, -0.3f, 0.3f, 0.9f};
    const tavro::Material* materials[4] = {&red, &green, &blue, &pastTheRegistry};
    for (int k = 0; k < 4; k++)
        harness.addQuad({xs[k] - 0.2f, -0.3f, 0}, {xs[k] + 0.2f, -0.3f, 0}, {xs[k] + 0.2f, 0.3f, 0},
                        {xs[k] - 0.2f, 0.3f, 0}, harness.scene.addMaterial(*materials[k]));
    addAmbientLight();
    harness.prepare();
    lookDown();
    const Picture picture = draw("own_textures");
    // Half the view's width at the quads' distance: 2 tan 30° × 4/3.
    const float halfWidth = 2.0f * std::tan(glm::radians(30.0f)) * float(SCREEN_WIDTH) / float(SCREEN_HEIGHT);
    auto at = [&](int k) { return picture.mean(cx + int(xs[k] / halfWidth * float(SCREEN_WIDTH / 2)), cy, 2); };
    const float full = encoded(1.0f - std::exp(-1.0f));
    EXPECT_NEAR(at(0).r, full, 3.0f);
    EXPECT_LT(at(0).g + at(0).b, 3.0f);
    EXPECT_NEAR(at(1).g, full, 3.0f);
    EXPECT_LT(at(1).r + at(1).b, 3.0f);
    EXPECT_NEAR(at(2).b, full, 3.0f);
    EXPECT_LT(at(2).r + at(2).g, 3.0f);
    EXPECT_LT(at(3).r + at(3).g + at(3).b, 3.0f) << "a texture number past the registry reads as black";
}

// The reflective variant looks its base colour up in a cube texture: with a
// one-colour sky as that texture, the mirror shows the sky's colour.
TEST_F(Materials, ReflectiveVariantShowsTheSkyCube)
{
    harness.setFlatSky({30, 200, 60, 255});
    tavro::Material mirror;
    mirror.ambient = glm::vec3(1.0f);
    mirror.samplerIndex = 2;
    mirror.colorTexture = harness.scene.skyboxTexture;
    const uint32_t material = harness.scene.addMaterial(mirror);
    harness.addQuad({-0.5f, -0.3f, 0}, {0.5f, -0.3f, 0}, {0.5f, 0.3f, 0}, {-0.5f, 0.3f, 0}, material,
                    {1.0f, 0.0f, 0.0f, 1.0f}, tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Reflective);
    addAmbientLight();
    harness.prepare();
    EXPECT_TRUE(harness.graph.reflectivePipeline.enabled);
    EXPECT_FALSE(harness.graph.opaquePipeline.enabled) << "a reflective primitive is drawn by one pipeline";
    lookDown();
    const Picture picture = draw("reflective");
    const glm::vec4 centre = picture.mean(cx, cy, 2);
    const glm::vec3 sky(decoded(30), decoded(200), decoded(60));
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(centre[k], encoded(1.0f - std::exp(-sky[k])), 3.0f)
            << "channel " << k << " (red would be the vertex colour)";
}

// Screen-space primitives (the credits) are drawn in the final pass, unlit,
// from the per-frame geometry, with model × position taken as the clip position.
TEST_F(Materials, ScreenSpaceVariantDrawsUnlitAtTheClipPosition)
{
    harness.setFlatSky({0, 0, 0, 255});
    const uint32_t text = harness.addColorMaterial(glm::vec3(0.0f));
    tavro::Scene& scene = harness.scene;
    tavro::MeshInstance overlay;
    overlay.flags |= tavro::kInstanceOverlay;
    tavro::Primitive primitive;
    primitive.index = uint32_t(scene.primitives.size());
    primitive.flags = tavro::PrimitiveFlag::Overlay;
    primitive.firstInstance = scene.addInstance(overlay);
    primitive.instanceCount = 1;
    primitive.vertexCount = 4;
    primitive.indexCount = 6;
    scene.primitives.push_back(primitive);
    harness.prepare();
    EXPECT_TRUE(harness.graph.screenPipeline.enabled);
    ASSERT_EQ(harness.graph.screenPipeline.drawList, std::vector<uint64_t>{primitive.index});

    // The right half of the top half of the screen, in clip space (y down).
    tavro::SceneVertex corners[4];
    const glm::vec2 xy[4] = {{0.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int i = 0; i < 4; i++) {
        corners[i].position = glm::vec3(xy[i], 0.5f);
        corners[i].color = {0.0f, 1.0f, 0.0f, 1.0f};
        corners[i].materialIndex = int32_t(text);
    }
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    for (int f = 0; f < tavro::MAX_FRAMES_IN_FLIGHT; f++) {
        std::memcpy(scene.dynamicVertexBuffer[f].mapped, corners, sizeof corners);
        std::memcpy(scene.dynamicIndexBuffer[f].mapped, indices, sizeof indices);
    }
    lookDown();
    const Picture picture = draw("screen_space");
    const glm::vec4 inside = picture.mean(SCREEN_WIDTH * 3 / 4, SCREEN_HEIGHT / 4, 2);
    const glm::vec4 outside = picture.mean(SCREEN_WIDTH / 4, SCREEN_HEIGHT * 3 / 4, 2);
    EXPECT_NEAR(inside.g, 255.0f, 1.0f) << "the unlit base colour, over the tone-mapped image";
    EXPECT_LT(inside.r + inside.b, 2.0f);
    EXPECT_LT(outside.g, 2.0f);
}

// The overlay quads: clip space with y = -1 at the top, the colour scaled
// by 1/255, the bright target left alone.
TEST_F(Materials, TextQuadsAtMinusOneAreAtTheTop)
{
    harness.setFlatSky({0, 0, 0, 255});
    harness.prepare();
    tavro::TextPipeline& text = harness.graph.textPipeline;
    ASSERT_NE(text.pipeline, VK_NULL_HANDLE);
    // One quad: the full width, from the top edge a tenth of the way down.
    const tavro::TextVertex quad[4] = {{-1.0f, -1.0f, 0.0f, {255, 255, 255, 255}},
                                       {1.0f, -1.0f, 0.0f, {255, 255, 255, 255}},
                                       {1.0f, -0.8f, 0.0f, {255, 255, 255, 255}},
                                       {-1.0f, -0.8f, 0.0f, {255, 255, 255, 255}}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int f = 0; f < tavro::MAX_FRAMES_IN_FLIGHT; f++) {
        std::memcpy(text.textVertices[f], quad, sizeof quad);
        std::memcpy(text.textIndices[f], indices, sizeof indices);
    }
    text.quadCount = 1;
    lookDown();
    const Picture picture = draw("text_top");
    // White (1, 1, 1) tone-mapped: 1 - exp(-1) in every channel.
    const float white = encoded(1.0f - std::exp(-1.0f));
    EXPECT_NEAR(picture.mean(cx, SCREEN_HEIGHT / 40, 2).r, white, 3.0f);
    EXPECT_NEAR(picture.mean(10, SCREEN_HEIGHT / 40, 2).g, white, 3.0f);
    EXPECT_LT(picture.mean(cx, SCREEN_HEIGHT / 2, 2).r, 2.0f) << "nothing below the quad";

    // quadCount 0 draws nothing.
    text.quadCount = 0;
    EXPECT_LT(draw("text_none").mean(cx, SCREEN_HEIGHT / 40, 2).r, 2.0f);
}

} // namespace
} // namespace lorvane::test
