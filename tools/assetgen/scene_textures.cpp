#include "tools/assetgen/scene_textures.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

void put(RgbaImage& image, int x, int y, glm::vec3 linear, float alpha = 1.0f)
{
    uint8_t* p = image.at(x, y);
    p[0] = linearToSrgb8(linear.r);
    p[1] = linearToSrgb8(linear.g);
    p[2] = linearToSrgb8(linear.b);
    p[3] = uint8_t(std::lround(glm::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// Fills a square texture from a function of (u, v) in [0, 1), the rows
// shared out between the machine's cores (each pixel depends on its (u, v)
// alone, so the result is the same however they are shared).
template <typename Shade>
RgbaImage paint(int size, Shade shade)
{
    RgbaImage image(size, size);
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    auto rows = [&](int first) {
        for (int y = first; y < size; y += workers) {
            for (int x = 0; x < size; ++x) {
                float u = (float(x) + 0.5f) / float(size);
                float v = (float(y) + 0.5f) / float(size);
                shade(image, x, y, u, v);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(rows, w);
    rows(0);
    for (std::thread& t : threads)
        t.join();
    return image;
}

glm::vec3 grey(float v)
{
    return glm::vec3(v);
}

// Grit: every texel a little lighter or darker than its neighbours, the
// sand and dust the low cameras see at a few centimetres.
float grit(int x, int y, uint32_t seed)
{
    return 0.8f + 0.4f * latticeHash(x, y, seed);
}

// ---- Surfaces: colour and shine of one point, shared by both maps --------

struct Surface {
    glm::vec3 colour;
    float shine; // specular level
};

Surface floorTile(float u, float v)
{
    const int tx = int(u * 4), ty = int(v * 4);
    const float fu = u * 4 - float(tx), fv = v * 4 - float(ty);
    const float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    const float tint = latticeHash(tx, ty, 21U);
    // Teal-green stone, each tile its own shade.
    glm::vec3 tile = glm::mix(glm::vec3(0.02f, 0.10f, 0.08f), glm::vec3(0.05f, 0.19f, 0.15f), tint);
    const float speckle = fractalNoise(u * 64, v * 64, 4, 64, 22U);
    tile *= 0.72f + 0.5f * speckle;
    // Worn, lighter paths where feet went; polished there too.
    const float wear = smoothstep(0.45f, 0.8f, fractalNoise(u * 6, v * 6, 4, 6, 23U));
    tile *= 0.9f + 0.35f * wear;
    // Chipped corners and hairline cracks inside some tiles.
    const CellInfo cracks = nearestCells(u * 12, v * 12, 12, 24U);
    const float crack = 1.0f - smoothstep(0.0f, 0.03f, cracks.f2 - cracks.f1);
    const bool cracked = latticeHash(tx, ty, 25U) < 0.35f;
    if (cracked)
        tile *= 1.0f - 0.7f * crack;
    // Occlusion: darker towards the grout, a bevel that catches light.
    const float occlusion = smoothstep(0.0f, 0.12f, edge);
    glm::vec3 colour = tile * (0.6f + 0.4f * occlusion) * (edge > 0.035f && edge < 0.05f ? 1.25f : 1.0f);
    // Dust gathers along the grout and in low corners.
    const float dust = smoothstep(0.55f, 0.85f, fractalNoise(u * 16, v * 16, 3, 16, 26U)) * (1.0f - occlusion);
    colour = glm::mix(colour, glm::vec3(0.13f, 0.115f, 0.09f), dust * 0.6f);
    float shine = 0.08f + 0.45f * wear;
    if (edge < 0.03f) {
        colour = grey(0.035f) * (0.7f + 0.6f * speckle);
        shine = 0.0f;
    }
    return {colour, shine * (1.0f - dust)};
}

Surface castStone(float u, float v)
{
    const float grain = fractalNoise(u * 32, v * 32, 5, 32, 41U);
    const float stain = fractalNoise(u * 4, v * 4, 4, 4, 42U);
    glm::vec3 stone = glm::mix(glm::vec3(0.012f, 0.11f, 0.075f), glm::vec3(0.035f, 0.21f, 0.14f), grain);
    stone *= 0.75f + 0.4f * stain;
    // Panels: two across, four up; v runs down the face.
    const float pu = std::fmod(u * 2, 1.0f), pv = std::fmod(v * 4, 1.0f);
    const float seam = std::min(std::min(pu, 1 - pu) * 2, std::min(pv, 1 - pv) * 4);
    // Rain runs down from the top of each panel; grime gathers at its foot.
    const float runs = smoothstep(0.5f, 0.9f, valueNoise(u * 96, v * 3, 96, 43U)) * (0.4f + 0.6f * pv);
    const float foot = smoothstep(0.6f, 1.0f, pv);
    stone *= 1.0f - 0.45f * runs;
    stone = glm::mix(stone, glm::vec3(0.03f, 0.035f, 0.025f), foot * 0.45f);
    float shine = 0.05f + 0.35f * runs; // the runs are still wet
    const float occlusion = smoothstep(0.0f, 0.09f, seam);
    stone *= 0.35f + 0.65f * occlusion;
    if (seam < 0.025f) {
        stone = grey(0.01f);
        shine = 0.0f;
    }
    // Rivets near the panel corners, with a rust stain below each.
    for (float cu : {0.08f, 0.92f}) {
        for (float cv : {0.1f, 0.9f}) {
            const float d = std::hypot(pu - cu, (pv - cv) * 0.5f);
            if (d < 0.022f) {
                stone = glm::vec3(0.16f, 0.15f, 0.13f) * (1.2f - d * 30.0f);
                shine = 0.5f;
            } else if (std::abs(pu - cu) < 0.012f && pv > cv && pv < cv + 0.25f) {
                stone = glm::mix(stone, glm::vec3(0.16f, 0.055f, 0.015f), 0.6f * (1.0f - (pv - cv) / 0.25f));
            }
        }
    }
    return {stone, shine};
}

Surface trackPlate(float u, float v)
{
    const float brushed = valueNoise(u * 4, v * 512, 512, 31U);
    glm::vec3 plate = glm::vec3(0.018f, 0.022f, 0.03f) * (0.8f + 0.4f * brushed);
    float shine = 0.55f + 0.2f * brushed;
    const float across = std::abs(u - 0.5f);
    // The guide groove down the middle and a lit strip each side of it.
    if (across < 0.04f) {
        plate = grey(0.005f);
        shine = 0.1f;
    } else if (across < 0.06f) {
        plate = glm::vec3(0.12f, 0.13f, 0.14f);
    }
    // Hazard chevrons at both edges: the show's orange.
    if (across > 0.40f) {
        const float stripe = std::fmod(v * 8 + across * 4 + 8.0f, 1.0f);
        plate = stripe < 0.5f ? glm::vec3(0.48f, 0.15f, 0.012f) : grey(0.05f);
        plate *= 0.75f + 0.3f * brushed;
        shine = 0.2f;
    }
    // A bolt every half repeat beside the groove.
    const float bv = std::fmod(v * 2, 1.0f) - 0.5f;
    for (float bu : {0.25f, 0.75f}) {
        const float d = std::hypot(u - bu, bv * 0.5f);
        if (d < 0.025f) {
            plate = grey(0.2f) * (1.2f - d * 20.0f);
            shine = 0.8f;
        }
    }
    return {plate, shine};
}

} // namespace

RgbaImage groundTexture()
{
    return paint(2048, [](RgbaImage& img, int x, int y, float u, float v) {
        const float broad = fractalNoise(u * 4, v * 4, 6, 4, 11U);
        const float grain = fractalNoise(u * 256, v * 256, 2, 256, 12U);
        // Red-brown earth: a hue the magenta sun keeps.
        glm::vec3 earth = glm::mix(glm::vec3(0.13f, 0.026f, 0.004f), glm::vec3(0.27f, 0.055f, 0.008f), broad);
        earth *= 0.8f + 0.4f * grain;
        // Moss in the damp hollows.
        const float damp = fractalNoise(u * 3, v * 3, 4, 3, 15U);
        earth = glm::mix(earth, glm::vec3(0.025f, 0.06f, 0.02f), smoothstep(0.55f, 0.75f, damp) * 0.7f);
        // Cracks between dried plates of earth.
        const CellInfo plates = nearestCells(u * 10, v * 10, 10, 16U);
        const float crack = 1.0f - smoothstep(0.0f, 0.035f + 0.03f * broad, plates.f2 - plates.f1);
        earth *= 1.0f - 0.8f * crack;
        // Dust on the raised middles of the plates.
        const float dust =
            smoothstep(0.25f, 0.6f, plates.f2 - plates.f1) * smoothstep(0.5f, 0.8f, grain + 0.3f * broad);
        earth = glm::mix(earth, glm::vec3(0.17f, 0.10f, 0.05f), dust * 0.35f);
        // Pebbles: dark stones, shaded as little domes lit from above, each
        // sitting in its own contact shadow.
        const CellInfo pebble = nearestCells(u * 48, v * 48, 48, 13U);
        const float size = 0.22f + 0.16f * latticeHash(pebble.cellX, pebble.cellY, 17U);
        if (pebble.f1 < size * 1.35f)
            earth *= 0.45f + 0.55f * smoothstep(size, size * 1.35f, pebble.f1);
        if (pebble.f1 < size) {
            const float dome = std::sqrt(std::max(0.0f, 1.0f - (pebble.f1 / size) * (pebble.f1 / size)));
            const float tint = latticeHash(pebble.cellX, pebble.cellY, 14U);
            glm::vec3 stone = glm::mix(glm::vec3(0.02f, 0.025f, 0.045f), glm::vec3(0.05f, 0.05f, 0.07f), tint);
            if (tint > 0.85f)
                stone = glm::vec3(0.09f, 0.035f, 0.012f); // the odd rust-red one
            earth = stone * (0.35f + 0.6f * dome);
        }
        put(img, x, y, earth * grit(x, y, 19U));
    });
}

RgbaImage floorTileTexture()
{
    return paint(2048, [](RgbaImage& img, int x, int y, float u, float v) {
        put(img, x, y, floorTile(u, v).colour * grit(x, y, 27U));
    });
}

RgbaImage floorShineTexture()
{
    return paint(512,
                 [](RgbaImage& img, int x, int y, float u, float v) { put(img, x, y, grey(floorTile(u, v).shine)); });
}

RgbaImage trackTexture()
{
    return paint(512, [](RgbaImage& img, int x, int y, float u, float v) { put(img, x, y, trackPlate(u, v).colour); });
}

RgbaImage trackShineTexture()
{
    return paint(256,
                 [](RgbaImage& img, int x, int y, float u, float v) { put(img, x, y, grey(trackPlate(u, v).shine)); });
}

RgbaImage stoneTexture()
{
    return paint(2048, [](RgbaImage& img, int x, int y, float u, float v) { put(img, x, y, castStone(u, v).colour); });
}

RgbaImage stoneShineTexture()
{
    return paint(512,
                 [](RgbaImage& img, int x, int y, float u, float v) { put(img, x, y, grey(castStone(u, v).shine)); });
}

RgbaImage gratingTexture()
{
    return paint(256, [](RgbaImage& img, int x, int y, float u, float v) {
        // Diamond mesh: two families of diagonal bars.
        float a = std::fmod(u * 8 + v * 8, 1.0f), b = std::fmod(u * 8 - v * 8 + 8.0f, 1.0f);
        float bar = std::min(std::min(a, 1 - a), std::min(b, 1 - b));
        float frame = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        bool metal = bar < 0.09f || frame < 0.03f;
        float rust = fractalNoise(u * 16, v * 16, 3, 16, 51U);
        glm::vec3 colour =
            glm::mix(glm::vec3(0.03f, 0.035f, 0.045f), glm::vec3(0.22f, 0.07f, 0.015f), smoothstep(0.55f, 0.8f, rust));
        put(img, x, y, colour * (0.7f + 0.6f * (1.0f - bar * 8.0f)), metal ? 1.0f : 0.0f);
    });
}

RgbaImage spireTexture()
{
    return paint(512, [](RgbaImage& img, int x, int y, float u, float v) {
        // Blue-black iron; rust runs down from the collars (v runs down).
        const float grain = fractalNoise(u * 32, v * 32, 4, 32, 71U);
        glm::vec3 iron = glm::mix(glm::vec3(0.012f, 0.016f, 0.026f), glm::vec3(0.03f, 0.036f, 0.05f), grain);
        const float runs = smoothstep(0.55f, 0.95f, valueNoise(u * 48, v * 2, 48, 72U));
        iron = glm::mix(iron, glm::vec3(0.11f, 0.04f, 0.012f), runs * (0.3f + 0.5f * grain));
        // Worn bright specks where the paint is gone.
        if (valueNoise(u * 256, v * 256, 256, 73U) > 0.93f)
            iron = glm::vec3(0.09f, 0.09f, 0.1f);
        put(img, x, y, iron);
    });
}

RgbaImage rockTexture()
{
    return paint(1024, [](RgbaImage& img, int x, int y, float u, float v) {
        // Dark basalt: no layers, broken by cracks, with orange and grey-green
        // lichen on its faces.
        const float grain = fractalNoise(u * 48, v * 48, 5, 48, 82U);
        const float broad = fractalNoise(u * 4, v * 4, 4, 4, 81U);
        glm::vec3 rock =
            glm::mix(glm::vec3(0.03f, 0.034f, 0.04f), glm::vec3(0.075f, 0.078f, 0.085f), grain * 0.6f + broad * 0.4f);
        const CellInfo blocks = nearestCells(u * 6, v * 6, 6, 84U);
        const float crack = 1.0f - smoothstep(0.0f, 0.04f, blocks.f2 - blocks.f1);
        rock *= 1.0f - 0.75f * crack;
        const float lichen = smoothstep(0.64f, 0.74f, fractalNoise(u * 12, v * 12, 4, 12, 83U));
        const bool orange = latticeHash(blocks.cellX, blocks.cellY, 85U) < 0.5f;
        rock = glm::mix(rock, orange ? glm::vec3(0.30f, 0.10f, 0.015f) : glm::vec3(0.08f, 0.10f, 0.06f), lichen * 0.8f);
        put(img, x, y, rock);
    });
}

} // namespace assetgen
