#pragma once
// The small scene the lighting and shadow tests share: a grey floor seen
// from above, optionally a box standing on it, one light colour, and a
// fixture that reads the floor's shade at a world point of the captured frame.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "tests/render/render_test.h"

namespace lorvane::test {

// Floor material (no specular, so a light's term is ambient + diffuse only)
// and a light colour whose channels differ, so a swapped channel shows.
inline const glm::vec3 kFloorAmbient(0.08f);
inline const glm::vec3 kFloorDiffuse(0.6f);
inline const glm::vec3 kLightColor(1.0f, 0.75f, 0.5f);

// Attenuation with the light records' default terms (1, 0.09, 0.032).
inline float falloff(float d)
{
    return 1.0f / (1.0f + 0.09f * d + 0.032f * d * d);
}

// What one light adds to the floor (normal +Z) before tone mapping:
// toLight is the (unnormalised) vector from the floor point to the light,
// g the cone factor, a the attenuation, s the shadow (1 = fully occluded).
inline glm::vec3 floorShade(glm::vec3 toLight, float g, float a, float s = 0.0f)
{
    const float diffuse = std::max(glm::normalize(toLight).z, 0.0f);
    return (kFloorAmbient * kLightColor + kFloorDiffuse * kLightColor * diffuse * g * (1.0f - s)) * a;
}

// The ambient share alone: what a light leaves outside its cone or in full shadow.
inline glm::vec3 ambientShade(float a)
{
    return kFloorAmbient * kLightColor * a;
}

class LightingScene : public RenderTest {
protected:
    // A floor much larger than the view, so every pixel shows it. flags 0:
    // it receives light but casts no shadow; Solid: it casts too.
    void addFloor(uint16_t flags)
    {
        const uint32_t material = harness.addColorMaterial(kFloorDiffuse, kFloorAmbient);
        harness.addQuad({-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, material, glm::vec4(1.0f), flags);
    }

    // A reddish box of 0.8 x 0.8 x 0.8 standing on the floor's centre.
    uint32_t addBox(bool hidden)
    {
        const uint32_t material = harness.addColorMaterial({0.7f, 0.2f, 0.2f}, {0.05f, 0.02f, 0.02f});
        return harness.addBox({-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 0.8f}, material,
                              uint16_t(tavro::Solid | (hidden ? tavro::Hidden : 0)));
    }

    // Where a world point lands in the captured frame (rows top to bottom).
    glm::ivec2 pixelOf(glm::vec3 world) const
    {
        const tavro::SceneUniforms& u = harness.scene.uniforms;
        const glm::vec4 clip = u.projection * u.view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int(std::lround((ndc.x * 0.5f + 0.5f) * float(SCREEN_WIDTH))),
                int(std::lround((ndc.y * 0.5f + 0.5f) * float(SCREEN_HEIGHT)))};
    }

    // Mean colour of the 5 x 5 pixels around a world point.
    glm::vec4 shadeAt(const Picture& picture, glm::vec3 world) const
    {
        const glm::ivec2 p = pixelOf(world);
        EXPECT_TRUE(p.x >= 2 && p.y >= 2 && p.x < picture.width - 2 && p.y < picture.height - 2)
            << "probe " << describe(world) << " is off the frame at " << p.x << ", " << p.y;
        return picture.mean(std::clamp(p.x, 0, picture.width - 1), std::clamp(p.y, 0, picture.height - 1), 2);
    }

    // The pixel a linear scene colour becomes: exposure 1, gamma 1,
    // brightness 1 and no glow leave 1 - exp(-c), then the swapchain encodes it.
    float pixelOfLinear(float linear) const
    {
        return encoded(1.0f - std::exp(-std::max(linear, 0.0f)));
    }

    // The floor at `world` shows `linear` (before tone mapping) within a
    // relative tolerance, plus two pixel steps for rounding and encoding.
    void expectShade(const Picture& picture, glm::vec3 world, glm::vec3 linear, float tolerance,
                     const std::string& what) const
    {
        const glm::vec4 seen = shadeAt(picture, world);
        for (int c = 0; c < 3; c++) {
            const float lo = pixelOfLinear(linear[c] * (1.0f - tolerance)) - 2.0f;
            const float hi = pixelOfLinear(linear[c] * (1.0f + tolerance)) + 2.0f;
            EXPECT_TRUE(seen[c] >= lo && seen[c] <= hi)
                << what << " at " << describe(world) << ", channel " << c << ": pixel " << seen[c] << ", expected "
                << lo << " to " << hi << " (linear " << linear[c] << ")";
        }
    }

    static std::string describe(glm::vec3 v)
    {
        std::ostringstream out;
        out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return out.str();
    }

    // Almost straight down on the floor's centre (a slight tilt keeps the
    // look-at's up vector usable).
    void lookFromAbove(glm::vec3 eye = {0.0f, -1.0f, 14.0f}, float yfovDegrees = 60.0f)
    {
        harness.setCamera(eye, {0.0f, 0.0f, 0.0f}, yfovDegrees);
    }

    // Prepared, camera set, blocks copied, then two frames so the shadows of
    // the first one are in place before the captured one.
    Picture prepareAndCapture(const std::string& name, glm::vec3 eye = {0.0f, -1.0f, 14.0f})
    {
        harness.prepare();
        lookFromAbove(eye);
        harness.refreshScene();
        harness.drawFrame();
        harness.drawFrame();
        Picture picture = harness.drawAndCapture();
        EXPECT_EQ(picture.width, SCREEN_WIDTH);
        picture.writePng(picturePath(name));
        return picture;
    }
};

} // namespace lorvane::test
