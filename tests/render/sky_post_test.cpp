// The sky and the post-processing chain on real frames: tone mapping, gamma,
// brightness and the glow.
#include <cmath>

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
