#include "tools/assetgen/sky.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "tools/assetgen/cube_faces.h"
#include "tools/assetgen/image_files.h"
#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

const glm::vec3 kZenith{0.10f, 0.22f, 0.52f};
const glm::vec3 kUpperSky{0.24f, 0.40f, 0.70f};
const glm::vec3 kHorizon{0.56f, 0.62f, 0.70f};   // close to the fog colour
const glm::vec3 kDuskGlow{0.55f, 0.26f, 0.08f};
const glm::vec3 kGround{0.16f, 0.15f, 0.13f};
const glm::vec3 kCloudLit{0.92f, 0.88f, 0.84f};
const glm::vec3 kCloudShade{0.42f, 0.44f, 0.52f};
// Horizontal direction in which the evening sun goes down (the first
// directional light of the daylight sections shines from there).
const glm::vec2 kSunsetDirection = glm::normalize(glm::vec2(0.6f, -1.0f));

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

float cloudCover(glm::vec3 w) {
    // Project onto a cloud layer above the viewer; the cover fades out towards
    // the horizon, where the projection would stretch the noise into streaks.
    float h = w.z;
    if (h <= 0.02f) return 0.0f;
    float scale = 1.6f / (h + 0.12f);
    float x = w.x * scale + 17.0f, y = w.y * scale - 5.0f;
    float n = fractalNoise(x, y, 5, 0, 0xc10dU);
    float cover = smoothstep(0.50f, 0.78f, n);
    return cover * smoothstep(0.03f, 0.22f, h) * 0.85f;
}

} // namespace

glm::vec3 skyColor(glm::vec3 w) {
    float h = w.z;
    glm::vec2 flat{w.x, w.y};
    float flatLength = glm::length(flat);
    float towardsSunset = flatLength > 1e-5f ? glm::dot(flat / flatLength, kSunsetDirection) : 0.0f;
    float sunsetSide = std::pow(std::max(towardsSunset, 0.0f), 2.0f);

    if (h < 0.0f) {
        float depth = smoothstep(0.0f, 0.3f, -h);
        glm::vec3 haze = kHorizon + kDuskGlow * (sunsetSide * 0.4f);
        return lerp(haze, kGround, depth);
    }

    float up = std::pow(h, 0.6f);
    glm::vec3 sky = up < 0.5f ? lerp(kHorizon, kUpperSky, up * 2.0f)
                              : lerp(kUpperSky, kZenith, (up - 0.5f) * 2.0f);
    sky += kDuskGlow * (sunsetSide * std::exp(-h * 4.0f) * 1.1f);

    float cover = cloudCover(w);
    if (cover > 0.0f) {
        // Clouds are lit warm from the sunset side and shaded on their undersides.
        float light = 0.55f + 0.45f * towardsSunset;
        glm::vec3 cloud = lerp(kCloudShade, kCloudLit, light) + kDuskGlow * (sunsetSide * 0.3f);
        sky = lerp(sky, cloud, cover);
    }
    return sky;
}

void generateSky(const std::filesystem::path& folder, int faceSize) {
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
