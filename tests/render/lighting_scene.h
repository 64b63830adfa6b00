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

// The lights that cast the box's shadow in the shadow tests, all from the
// -x side so the shadow falls towards +x.
enum class Caster { Sun, Point, Spot };

inline const glm::vec3 kCasterSunDirection(1.0f, 0.0f, -1.0f);
inline const glm::vec3 kCasterPointAt(-1.5f, 0.0f, 1.0f);
inline const glm::vec3 kCasterSpotAt(-2.0f, 0.0f, 2.0f);
inline const glm::vec3 kCasterSpotAxis(2.6f, 0.0f, -2.0f);

// A floor point behind the box seen from the caster, and one beside the
// box that the caster reaches in any case.
inline glm::vec3 behindBox(Caster caster)
{
    return caster == Caster::Sun ? glm::vec3(0.8f, 0.0f, 0.0f) : glm::vec3(1.2f, 0.0f, 0.0f);
}
inline glm::vec3 besideBox(Caster caster)
{
    return caster == Caster::Sun ? glm::vec3(0.8f, 1.2f, 0.0f) : glm::vec3(1.2f, 1.5f, 0.0f);
}

// What the floor shows at `at` under the caster, with shadow s.
inline glm::vec3 casterShade(Caster caster, glm::vec3 at, float s)
{
    switch (caster) {
    case Caster::Sun:
        return floorShade(-kCasterSunDirection, 1.0f, 1.0f, s);
    case Caster::Point:
        return floorShade(kCasterPointAt - at, 1.0f, falloff(glm::length(kCasterPointAt - at)), s);
    case Caster::Spot:
        // The probes lie well inside the spot's 30-degree inner cone.
        return floorShade(kCasterSpotAt - at, 1.0f, falloff(glm::length(kCasterSpotAt - at)), s);
    }
    return glm::vec3(0.0f);
}

class LightingScene : public RenderTest {
protected:
    // A floor much larger than the view, so every pixel shows it. No flags:
    // it receives light but casts no shadow; Solid: it casts too.
    void addFloor(tavro::PrimitiveFlags flags)
    {
        const uint32_t material = harness.addColorMaterial(kFloorDiffuse, kFloorAmbient);
        harness.addQuad({-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, material, glm::vec4(1.0f), flags);
    }

    // A reddish box of 0.8 x 0.8 x 0.8 standing on the floor's centre.
    uint32_t addBox(bool hidden)
    {
        const uint32_t material = harness.addColorMaterial({0.7f, 0.2f, 0.2f}, {0.05f, 0.02f, 0.02f});
        return harness.addBox({-0.4f, -0.4f, 0.0f}, {0.4f, 0.4f, 0.8f}, material,
                              hidden ? tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Hidden
                                     : tavro::PrimitiveFlags(tavro::PrimitiveFlag::Solid));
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
    float pixelOfLinear(float linear) const { return encoded(1.0f - std::exp(-std::max(linear, 0.0f))); }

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

    // The linear scene colour behind a pixel value: undoes the swapchain's
    // encoding and the tone mapping.
    float linearOfPixel(float pixel) const
    {
        const VkFormat format = harness.engine.swapChainImageFormat;
        const bool srgb = format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_R8G8B8A8_SRGB;
        const float s = std::clamp(pixel / 255.0f, 0.0f, 0.999f);
        const float mapped = !srgb ? s : s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
        return -std::log(1.0f - mapped);
    }

    // How much of a light's direct share is missing at `world`: 0 where the
    // floor shows `lit`, 1 where it shows `shadowed` (all channels together).
    float occlusionAt(const Picture& picture, glm::vec3 world, glm::vec3 lit, glm::vec3 shadowed) const
    {
        const glm::vec4 seen = shadeAt(picture, world);
        float litSum = 0.0f, shadowedSum = 0.0f, seenSum = 0.0f;
        for (int c = 0; c < 3; c++) {
            litSum += lit[c];
            shadowedSum += shadowed[c];
            seenSum += linearOfPixel(seen[c]);
        }
        return (litSum - seenSum) / (litSum - shadowedSum);
    }

    void addCaster(Caster caster)
    {
        switch (caster) {
        case Caster::Sun: {
            tavro::DirectionalLight sun;
            sun.direction = kCasterSunDirection;
            sun.color = kLightColor;
            harness.scene.directionalLights.push_back(sun);
            break;
        }
        case Caster::Point: {
            tavro::PointLight light;
            light.color = kLightColor;
            light.shadowSlot = 0;
            light.instance = harness.addLightInstance(kCasterPointAt);
            harness.scene.pointLights.push_back(light);
            break;
        }
        case Caster::Spot: {
            tavro::SpotLight spot;
            spot.color = kLightColor;
            spot.direction = kCasterSpotAxis;
            spot.innerCone = std::cos(glm::radians(30.0f));
            spot.outerCone = std::cos(glm::radians(35.0f));
            spot.shadowSlot = 0;
            spot.instance = harness.addLightInstance(kCasterSpotAt);
            harness.scene.spotLights.push_back(spot);
            break;
        }
        }
    }

    // How much of the caster's light the open floor (which casts too) may
    // lose. The sun's map holds the faces turned away from the sun, so a
    // lit floor keeps all of its light: 0.05 is about three pixel levels of
    // rounding. Drawn with the faces turned towards the sun, the floor in
    // the map's square lost a third of it. The point light's cube and the
    // spot light's map still hold the lit faces, and the filters compare a
    // fragment with texels a few texels towards the light, where the tilted
    // floor lies nearer the light than the depth bias covers: up to nearly
    // half of the light is lost there. The box's shadow hides all of it.
    static float selfShadowAtMost(Caster caster) { return caster == Caster::Sun ? 0.05f : 0.6f; }
    static constexpr float kBoxShadowAtLeast = 0.9f;

    // Behind the box only the ambient share is left, beside it (and behind a
    // hidden box) the caster lights the floor.
    void expectBoxShadow(const Picture& picture, Caster caster, bool hidden) const
    {
        const glm::vec3 behind = behindBox(caster);
        const glm::vec3 beside = besideBox(caster);
        EXPECT_LE(occlusionAt(picture, beside, casterShade(caster, beside, 0.0f), casterShade(caster, beside, 1.0f)),
                  selfShadowAtMost(caster))
            << "beside the box";
        const float behindOcclusion =
            occlusionAt(picture, behind, casterShade(caster, behind, 0.0f), casterShade(caster, behind, 1.0f));
        if (hidden) {
            EXPECT_LE(behindOcclusion, selfShadowAtMost(caster)) << "behind the hidden box";
        } else {
            EXPECT_GE(behindOcclusion, kBoxShadowAtLeast) << "behind the box";
            expectShade(picture, behind, casterShade(caster, behind, 1.0f), 0.1f, "in the box's shadow");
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
