#include "tools/assetgen/sky.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "tools/assetgen/cube_faces.h"
#include "tools/assetgen/image_files.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

// Deep values: the daylight's exposure lifts the whole sky, so a sky that
// should read blue over a bright horizon is dark in the file.
const glm::vec3 kZenith{0.002f, 0.010f, 0.30f};
const glm::vec3 kUpperSky{0.004f, 0.020f, 0.32f};
const glm::vec3 kHorizon{0.015f, 0.04f, 0.32f}; // the fog pales it on screen
const glm::vec3 kDuskGlow{0.30f, 0.08f, 0.01f};
const glm::vec3 kGround{0.05f, 0.045f, 0.04f};
const glm::vec3 kCloudLit{0.24f, 0.19f, 0.19f};
const glm::vec3 kCloudShade{0.05f, 0.055f, 0.10f};
// The far skyline: ridges and broken towers, blue with distance.
const glm::vec3 kSkylineFar{0.045f, 0.05f, 0.075f};
const glm::vec3 kSkylineNear{0.018f, 0.02f, 0.032f};
// Horizontal direction in which the evening sun goes down (the first
// directional light of the daylight sections shines from there).
const glm::vec2 kSunsetDirection = glm::normalize(glm::vec2(0.6f, -1.0f));

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t)
{
    return a + (b - a) * t;
}

float cloudCover(glm::vec3 w)
{
    // Project onto a cloud layer above the viewer; the cover fades out towards
    // the horizon, where the projection would stretch the noise into streaks.
    float h = w.z;
    if (h <= 0.02f)
        return 0.0f;
    float scale = 1.6f / (h + 0.12f);
    float x = w.x * scale + 17.0f, y = w.y * scale - 5.0f;
    float n = fractalNoise(x, y, 5, 0, 0xc10dU);
    float cover = smoothstep(0.50f, 0.78f, n);
    return cover * smoothstep(0.03f, 0.22f, h) * 0.6f;
}

// Height (as the z of a unit direction) of the skyline at this azimuth, and
// how near that stretch of it is (0 far, 1 near). Seamless all round: the
// noise wraps once per turn.
struct Skyline {
    float top;
    float nearness;
};

Skyline skylineAt(float azimuth)
{
    constexpr float kTurn = 6.28318530718f;
    const float around = azimuth / kTurn + 0.5f; // 0..1
    // Two ranges of hills, the nearer one darker and lower.
    const float far = 0.018f + 0.05f * fractalNoise(around * 6.0f, 0.5f, 4, 6, 0x5a1U);
    const float near = 0.006f + 0.035f * fractalNoise(around * 11.0f, 2.5f, 3, 11, 0x5a2U);
    Skyline out{far, 0.0f};
    if (near > far)
        out = {near, 1.0f};
    // Broken towers and masts on the far range: narrow, flat-topped, now and then.
    constexpr int kSlots = 160;
    const float slot = around * float(kSlots);
    const int index = int(slot) % kSlots;
    const float inSlot = slot - std::floor(slot);
    if (latticeHash(index, 0, 0x5a3U) < 0.12f) {
        const float width = 0.25f + 0.5f * latticeHash(index, 1, 0x5a3U);
        const float height = 0.03f + 0.06f * latticeHash(index, 2, 0x5a3U);
        if (std::abs(inSlot - 0.5f) < width * 0.5f && far + height > out.top)
            out = {far + height, 0.0f};
        // A thin mast on some of them.
        if (latticeHash(index, 3, 0x5a3U) < 0.4f && std::abs(inSlot - 0.5f) < 0.06f && far + height * 1.8f > out.top)
            out = {far + height * 1.8f, 0.0f};
    }
    return out;
}

} // namespace

glm::vec3 skyColor(glm::vec3 w)
{
    float h = w.z;
    glm::vec2 flat{w.x, w.y};
    float flatLength = glm::length(flat);
    float towardsSunset = flatLength > 1e-5f ? glm::dot(flat / flatLength, kSunsetDirection) : 0.0f;
    float sunsetSide = std::pow(std::max(towardsSunset, 0.0f), 2.0f);

    if (h < 0.0f) {
        float depth = smoothstep(0.0f, 0.3f, -h);
        glm::vec3 haze = kHorizon * 0.6f + kDuskGlow * (sunsetSide * 0.3f);
        return lerp(haze, kGround, depth);
    }
    if (flatLength > 1e-5f) {
        const Skyline skyline = skylineAt(std::atan2(w.y, w.x));
        if (h < skyline.top) {
            // Silhouettes: the far range hazier, both a little warmer on the
            // sunset side, lighter at their feet where the haze lies.
            glm::vec3 land = lerp(kSkylineFar, kSkylineNear, skyline.nearness);
            land += kDuskGlow * (sunsetSide * 0.08f);
            return lerp(kHorizon * 0.7f, land, smoothstep(0.0f, 0.012f, h));
        }
    }

    float up = std::pow(h, 0.6f);
    glm::vec3 sky = up < 0.5f ? lerp(kHorizon, kUpperSky, up * 2.0f) : lerp(kUpperSky, kZenith, (up - 0.5f) * 2.0f);
    sky += kDuskGlow * (sunsetSide * std::exp(-h * 6.0f) * 0.6f);

    float cover = cloudCover(w);
    if (cover > 0.0f) {
        // Clouds are lit warm from the sunset side and shaded on their undersides.
        float light = 0.55f + 0.45f * towardsSunset;
        glm::vec3 cloud = lerp(kCloudShade, kCloudLit, light) + kDuskGlow * (sunsetSide * 0.3f);
        sky = lerp(sky, cloud, cover);
    }
    return sky;
}

void generateSky(const std::filesystem::path& folder, int faceSize)
{
    makeFolder(folder);
    for (int layer = 0; layer < 6; ++layer) {
        RgbaImage face(faceSize, faceSize);
        for (int y = 0; y < faceSize; ++y) {
            for (int x = 0; x < faceSize; ++x) {
                float s = (float(x) + 0.5f) / float(faceSize);
                float t = (float(y) + 0.5f) / float(faceSize);
                glm::vec3 w = glm::normalize(cubeToWorld(cubeTextureDirection(layer, s, t)));
                glm::vec3 c = skyColor(w);
                uint8_t* p = face.at(x, y);
                p[0] = linearToSrgb8(c.r);
                p[1] = linearToSrgb8(c.g);
                p[2] = linearToSrgb8(c.b);
                p[3] = 255;
            }
        }
        writePng(folder / kSkyFilesByLayer[size_t(layer)], face);
    }
}

} // namespace assetgen
