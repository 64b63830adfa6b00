#include "tools/assetgen/scene_textures.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

void put(RgbaImage& image, int x, int y, glm::vec3 linear, float alpha = 1.0f) {
    uint8_t* p = image.at(x, y);
    p[0] = linearToSrgb8(linear.r);
    p[1] = linearToSrgb8(linear.g);
    p[2] = linearToSrgb8(linear.b);
    p[3] = uint8_t(std::lround(glm::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// Fills a square texture from a function of (u, v) in [0, 1).
template <typename Shade>
RgbaImage paint(int size, Shade shade) {
    RgbaImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size);
            float v = (float(y) + 0.5f) / float(size);
            shade(image, x, y, u, v);
        }
    }
    return image;
}

} // namespace

RgbaImage groundTexture() {
    return paint(512, [](RgbaImage& img, int x, int y, float u, float v) {
        float broad = fractalNoise(u * 4, v * 4, 5, 4, 11U);
        float grain = valueNoise(u * 128, v * 128, 128, 12U);
        glm::vec3 earth = glm::mix(glm::vec3(0.20f, 0.15f, 0.10f), glm::vec3(0.36f, 0.30f, 0.21f), broad);
        earth *= 0.85f + 0.3f * grain;
        // Pebbles: cells whose feature point is near, shaded as little domes.
        float pebble = cellDistance(u * 24, v * 24, 24, 13U);
        if (pebble < 0.28f) {
            float shade = 1.0f - pebble / 0.28f;
            float tint = latticeHash(int(u * 24), int(v * 24), 14U);
            glm::vec3 stone = glm::mix(glm::vec3(0.30f, 0.29f, 0.27f), glm::vec3(0.50f, 0.45f, 0.38f), tint);
            earth = glm::mix(earth, stone * (0.6f + 0.5f * shade), smoothstep(0.0f, 0.25f, shade));
        }
        // Darker damp patches break up the repeat at a distance.
        float damp = fractalNoise(u * 2, v * 2, 3, 2, 15U);
        earth *= 1.0f - 0.35f * smoothstep(0.55f, 0.75f, damp);
        put(img, x, y, earth);
    });
}

RgbaImage floorTileTexture() {
    return paint(512, [](RgbaImage& img, int x, int y, float u, float v) {
        int tx = int(u * 4), ty = int(v * 4);
        float fu = u * 4 - float(tx), fv = v * 4 - float(ty);
        float grout = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        float tint = latticeHash(tx, ty, 21U);
        glm::vec3 tile = glm::mix(glm::vec3(0.34f, 0.32f, 0.29f), glm::vec3(0.52f, 0.48f, 0.42f), tint);
        float speckle = fractalNoise(u * 32, v * 32, 4, 32, 22U);
        tile *= 0.75f + 0.45f * speckle;
        float wear = fractalNoise(u * 8, v * 8, 3, 8, 23U);
        tile *= 0.9f + 0.2f * smoothstep(0.4f, 0.8f, wear);
        // Bevelled edges catch a little light; the grout is dark.
        glm::vec3 colour = tile * (0.85f + 0.15f * smoothstep(0.0f, 0.05f, grout));
        if (grout < 0.025f) colour = glm::vec3(0.08f, 0.075f, 0.07f) * (0.8f + 0.4f * speckle);
        put(img, x, y, colour);
    });
}

RgbaImage trackTexture() {
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        float brushed = valueNoise(u * 4, v * 256, 256, 31U);
        glm::vec3 plate = glm::vec3(0.05f, 0.055f, 0.06f) * (0.8f + 0.4f * brushed);
        float across = std::abs(u - 0.5f);
        // The guide groove down the middle and a lit strip each side of it.
        if (across < 0.04f) plate = glm::vec3(0.015f);
        else if (across < 0.06f) plate = glm::vec3(0.22f, 0.24f, 0.26f);
        // Hazard chevrons at both edges.
        if (across > 0.40f) {
            float stripe = std::fmod(v * 8 + across * 4 + 8.0f, 1.0f);
            plate = stripe < 0.5f ? glm::vec3(0.60f, 0.42f, 0.02f) : glm::vec3(0.02f);
            plate *= 0.8f + 0.3f * brushed;
        }
        // A bolt every half repeat beside the groove.
        float bv = std::fmod(v * 2, 1.0f) - 0.5f;
        for (float bu : {0.25f, 0.75f}) {
            float d = std::hypot((u - bu) * 1.0f, bv * 0.5f);
            if (d < 0.025f) plate = glm::vec3(0.30f) * (1.2f - d * 20.0f);
        }
        put(img, x, y, plate);
    });
}

RgbaImage stoneTexture() {
    return paint(512, [](RgbaImage& img, int x, int y, float u, float v) {
        float grain = fractalNoise(u * 16, v * 16, 5, 16, 41U);
        float stain = fractalNoise(u * 3, v * 3, 3, 3, 42U);
        glm::vec3 stone = glm::mix(glm::vec3(0.30f, 0.29f, 0.27f), glm::vec3(0.52f, 0.50f, 0.46f), grain);
        stone *= 0.8f + 0.3f * stain;
        // Panels: two across, four up, with dark seams.
        float pu = std::fmod(u * 2, 1.0f), pv = std::fmod(v * 4, 1.0f);
        float seam = std::min(std::min(pu, 1 - pu) * 2, std::min(pv, 1 - pv) * 4);
        if (seam < 0.03f) stone *= 0.35f;
        else if (seam < 0.06f) stone *= 1.15f;
        // Rivets near the panel corners.
        for (float cu : {0.08f, 0.92f}) {
            for (float cv : {0.1f, 0.9f}) {
                float d = std::hypot(pu - cu, (pv - cv) * 0.5f);
                if (d < 0.022f) stone = glm::vec3(0.55f, 0.53f, 0.5f) * (1.1f - d * 15.0f);
            }
        }
        put(img, x, y, stone);
    });
}

RgbaImage gratingTexture() {
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        // Diamond mesh: two families of diagonal bars.
        float a = std::fmod(u * 8 + v * 8, 1.0f), b = std::fmod(u * 8 - v * 8 + 8.0f, 1.0f);
        float bar = std::min(std::min(a, 1 - a), std::min(b, 1 - b));
        float frame = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        bool metal = bar < 0.09f || frame < 0.03f;
        float rust = fractalNoise(u * 16, v * 16, 3, 16, 51U);
        glm::vec3 colour = glm::mix(glm::vec3(0.16f, 0.17f, 0.18f), glm::vec3(0.28f, 0.14f, 0.06f),
                                    smoothstep(0.55f, 0.8f, rust));
        put(img, x, y, colour * (0.7f + 0.6f * (1.0f - bar * 8.0f)), metal ? 1.0f : 0.0f);
    });
}

RgbaImage fernTexture() {
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        // v = 0 is the tip, v = 1 the base; the frond narrows to the tip.
        float across = u - 0.5f;
        float width = 0.46f * std::sin(std::min(v, 0.98f) * kPi * 0.95f + 0.05f);
        float stem = std::abs(across);
        // Leaflets: lobes that repeat along the frond and slant towards the
        // tip, with gaps between them that widen towards the edges.
        float phase = std::fmod(v * 14.0f + stem * 3.0f, 1.0f);
        float lobe = std::sin(phase * kPi);
        bool leaf = stem < width && lobe > 0.2f + 0.8f * stem / (width + 0.001f) && v > 0.02f;
        bool isStem = stem < 0.012f + 0.01f * v;
        glm::vec3 green = glm::mix(glm::vec3(0.05f, 0.16f, 0.03f), glm::vec3(0.18f, 0.36f, 0.06f),
                                   lobe * (1.0f - stem / (width + 0.001f)));
        green *= 0.85f + 0.3f * valueNoise(u * 32, v * 32, 0, 61U);
        if (isStem) green = glm::vec3(0.12f, 0.2f, 0.05f);
        put(img, x, y, green, (leaf || isStem) ? 1.0f : 0.0f);
    });
}

RgbaImage coneTexture() {
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        int band = int(v * 6.0f);
        glm::vec3 paintColour = band % 2 == 0 ? glm::vec3(0.80f, 0.20f, 0.02f) : glm::vec3(0.78f, 0.76f, 0.70f);
        float grime = fractalNoise(u * 8, v * 8, 4, 8, 71U);
        float drip = valueNoise(u * 64, v * 2, 64, 72U);
        paintColour *= 0.7f + 0.35f * grime;
        paintColour *= 1.0f - 0.25f * smoothstep(0.6f, 0.9f, drip) * v;
        // A thin dark line between the bands.
        float edge = std::abs(std::fmod(v * 6.0f, 1.0f) - 0.5f);
        if (edge > 0.48f) paintColour *= 0.4f;
        put(img, x, y, paintColour);
    });
}

RgbaImage rockTexture() {
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        float warp = fractalNoise(u * 4, v * 4, 3, 4, 81U);
        float strata = 0.5f + 0.5f * std::sin((v * 10.0f + warp * 3.0f) * 2.0f * kPi);
        float grain = fractalNoise(u * 32, v * 32, 4, 32, 82U);
        glm::vec3 rock = glm::mix(glm::vec3(0.18f, 0.17f, 0.16f), glm::vec3(0.36f, 0.32f, 0.27f), strata);
        rock *= 0.7f + 0.5f * grain;
        float lichen = smoothstep(0.62f, 0.75f, fractalNoise(u * 8, v * 8, 4, 8, 83U));
        rock = glm::mix(rock, glm::vec3(0.25f, 0.28f, 0.12f), lichen * 0.6f);
        put(img, x, y, rock);
    });
}

} // namespace assetgen
