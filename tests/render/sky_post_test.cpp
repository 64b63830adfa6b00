// The sky and the post-processing chain on real frames: tone mapping, gamma,
// brightness and the glow.
#include <algorithm>
#include <cmath>
#include <memory>

#include "demo/demo.h"
#include "tests/render/render_test.h"

namespace lorvane::test {
namespace {

using SkyAndPost = RenderTest;

TEST_F(SkyAndPost, SkyAloneIsTheToneMappedSkyColour)
{
    harness.setFlatSky({200, 120, 40, 255});
    harness.prepare();
    harness.setCamera({0, 0, 0}, {0, 1, 0});
    harness.refreshScene();
    const Picture picture = harness.drawAndCapture();
    picture.writePng(picturePath("sky_alone"));
    ASSERT_EQ(picture.width, SCREEN_WIDTH);

    // exposure 1, gamma 1, brightness 1, no fog, no light: 1 - exp(-sky).
    const glm::vec3 sky(decoded(200), decoded(120), decoded(40));
    for (glm::ivec2 at : {glm::ivec2(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2), glm::ivec2(5, 5),
                          glm::ivec2(SCREEN_WIDTH - 6, SCREEN_HEIGHT - 6)}) {
        const glm::ivec4 pixel = picture.at(at.x, at.y);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(pixel[c], encoded(1.0f - std::exp(-sky[c])), 2.0f) << "channel " << c << " at " << at.x;
    }
}

} // namespace
} // namespace lorvane::test

namespace lorvane::test {
namespace {

// A black sky and, in the middle of the view, one small square that feeds
// the glow (PushedValue under a threshold of 0), lit by an ambient-only
// directional light so its colour is exactly its material's ambient × 0.8
// (below 1: the first post pass stores its blur in the 8-bit swapchain format).
class Glow : public RenderTest {
protected:
    void build(float exposure, float brightness, float blurStrength = 1.0f, float blurSpacing = 2.0f, float h = 0.1f)
    {
        harness.setFlatSky({0, 0, 0, 255});
        const uint32_t glowing = harness.addColorMaterial(glm::vec3(0.0f), glm::vec3(1.0f, 0.5f, 0.25f));
        harness.addQuad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, glowing, glm::vec4(1.0f),
                        tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::PushedValue);
        tavro::DirectionalLight light;
        light.direction = {0.0f, 0.0f, -1.0f};
        light.color = glm::vec3(0.8f);
        harness.scene.directionalLights.push_back(light);
        harness.scene.glowThreshold = 0.0f;
        harness.scene.exposure = exposure;
        harness.scene.brightness = brightness;
        harness.scene.blurStrength = blurStrength;
        harness.scene.blurSpacing = blurSpacing;
        harness.prepare();
        harness.setCamera({0.0f, -0.001f, 2.0f}, {0, 0, 0}, 40.0f);
        harness.refreshScene();
    }
    Picture draw(const std::string& name)
    {
        harness.drawFrame(); // shadows first
        Picture picture = harness.drawAndCapture();
        picture.writePng(picturePath(name));
        return picture;
    }
    static constexpr int cx = SCREEN_WIDTH / 2;
    static constexpr int cy = SCREEN_HEIGHT / 2;
};

TEST_F(Glow, ExposureZeroLeavesOnlyTheGlow)
{
    build(0.0f, 1.0f);
    const Picture picture = draw("glow_exposure_0");
    // The square itself: no tone-mapped colour, but the glow (bright target
    // through both blur passes) is there, orange like the square.
    const glm::vec4 centre = picture.mean(cx, cy, 2);
    EXPECT_NEAR(centre.r, encoded(0.8f), 4.0f);
    EXPECT_GT(centre.r, centre.g);
    EXPECT_GT(centre.g, centre.b);
    // Far from it: black (the sky is black and no glow reaches there).
    const glm::vec4 corner = picture.mean(40, 40, 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 3.0f);
}

TEST_F(Glow, TheBlurSpreadsTheBrightSpotBeyondTheSquare)
{
    build(0.0f, 1.0f);
    const Picture picture = draw("glow_spread");
    // Find the square's half-size in pixels from the camera: 0.1 units at a
    // distance of 2 under a 40 degree field of view.
    const float halfPixels = 0.1f / (2.0f * std::tan(glm::radians(20.0f))) * SCREEN_HEIGHT / 2.0f;
    const int edge = int(halfPixels);
    // Just outside the square, inside the reach of the taps (4 taps of 2
    // texels): lit by the glow; beyond the reach: black.
    EXPECT_GT(picture.mean(cx + edge + 4, cy, 0).r, 5.0f);
    EXPECT_GT(picture.mean(cx, cy + edge + 4, 0).r, 5.0f);
    EXPECT_LT(picture.mean(cx + edge + 14, cy, 0).r, 2.0f);
    EXPECT_LT(picture.mean(cx, cy + edge + 14, 0).r, 2.0f);
}

// brightness fades the tone-mapped scene but not the glow: with blurStrength
// 0 the glow is only the centre taps, so the square's pixel is
// brightness × toneMapped + 0.227027² × bright.
class GlowBrightness : public Glow, public ::testing::WithParamInterface<float> {};

TEST_P(GlowBrightness, ScalesTheSceneOnly)
{
    const float brightness = GetParam();
    build(1.0f, brightness, 0.0f);
    const Picture picture = draw("glow_brightness_" + std::to_string(int(brightness * 100)));
    const glm::vec3 lit(0.8f, 0.4f, 0.2f); // ambient × light colour
    const float w = 0.227027f * 0.227027f;
    const glm::vec4 centre = picture.mean(cx, cy, 1);
    for (int k = 0; k < 3; k++) {
        const float expected = brightness * (1.0f - std::exp(-lit[k])) + w * lit[k];
        // The first pass's result is stored in the swapchain's 8-bit format.
        EXPECT_NEAR(centre[k], encoded(expected), 4.0f) << "channel " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Fades, GlowBrightness, ::testing::Values(1.0f, 0.5f, 0.0f));

// The glow's spacing and strength as the show sets them: the show's content
// built without a GPU, as the show builds it.
struct ShowGlow {
    float spacing = 0.0f;
    float strength = 0.0f;
};
ShowGlow showGlow()
{
    auto demo = std::make_unique<tavro::Demo>();
    demo->texturizer.headless = true;
    demo->videoSource.decode = false;
    for (int i = 0; i < 16; i++) // the video's screen is material 15
        demo->sceneData.addMaterial(tavro::Material{});
    testing::internal::CaptureStderr(); // no sky, no font: said on stderr
    demo->buildContent();
    testing::internal::GetCapturedStderr();
    return {demo->sceneData.blurSpacing, demo->sceneData.blurStrength};
}

// A bright spot of about two pixels under the show's glow, with exposure 0
// so the picture is the glow alone. Along the spot's row the two blur passes
// leave copies of the spot at whole multiples of the spacing: copy j (1 to
// 4) holds strength x weight j / weight 0 of the centre's light, and nothing
// lies beyond the fourth. So the picture tells the spacing and the strength
// the post passes really used.
TEST_F(Glow, TheShowsGlowSpreadsAndWeighsAsTheShowSetsIt)
{
    const ShowGlow show = showGlow();
    ASSERT_GT(show.spacing, 0.0f);
    ASSERT_GT(show.strength, 0.0f);
    const float h = 1.0f / (0.5f * SCREEN_HEIGHT) * 2.0f * std::tan(glm::radians(20.0f)); // one pixel's half
    build(0.0f, 1.0f, show.strength, show.spacing, h);
    const Picture picture = draw("glow_show_values");

    // The glow's light in a pixel, undoing only the swapchain's encoding.
    const VkFormat format = harness.engine.swapChainImageFormat;
    const bool srgb = format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_R8G8B8A8_SRGB;
    auto light = [&](int x, int y) {
        const int red = picture.at(x, y).r;
        return srgb ? decoded(red) : float(red) / 255.0f;
    };
    // Light of the square window of one spacing around (x, cy).
    const int half = std::max(int(show.spacing / 2.0f), 1);
    auto window = [&](float x) {
        float sum = 0.0f;
        for (int y = cy - half; y < cy + half; y++)
            for (int px = int(std::lround(x)) - half; px < int(std::lround(x)) + half; px++)
                sum += light(px, y);
        return sum;
    };

    // Spread: the farthest lit pixel of the row, either side, is four
    // spacings out (plus the spot's own pixel).
    float farthest = 0.0f;
    for (int x = 0; x < SCREEN_WIDTH; x++)
        if (picture.at(x, cy).r >= 3 || picture.at(x, cy - 1).r >= 3)
            farthest = std::max(farthest, std::fabs(float(x) + 0.5f - float(cx)));
    EXPECT_NEAR(farthest, 4.0f * show.spacing, 2.0f) << "the glow's reach in pixels";

    // Strength: each copy against the centre, for the copies bright enough
    // to weigh (the first two) in both directions.
    const float weights[] = {0.227027f, 0.1945946f, 0.1216216f};
    const float centre = window(float(cx) - 0.5f);
    ASSERT_GT(centre, 0.0f);
    for (int j = 1; j <= 2; j++) {
        for (int side : {-1, 1}) {
            const float copy = window(float(cx) - 0.5f + float(side * j) * show.spacing);
            EXPECT_NEAR(copy / centre * weights[0] / weights[j], show.strength, 0.15f * show.strength)
                << "copy " << side * j;
        }
    }

    // As the show means its glow: a halo wider than 1% of the picture, and
    // no more light than the bright spot gave (each pass's weights, the
    // centre's and twice the four others' at the strength, add up to at
    // most 1).
    EXPECT_GT(farthest, 0.01f * SCREEN_WIDTH);
    EXPECT_LE(weights[0] + 2.0f * show.strength * (0.1945946f + 0.1216216f + 0.054054f + 0.016216f), 1.0f);
}

} // namespace
} // namespace lorvane::test
