#include "tools/assetgen/video_films.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

float fract(float x)
{
    return x - std::floor(x);
}

// A thick arc that may run over "up", where the canvas's angles wrap.
void sweepArc(VideoCanvas& canvas, float cx, float cy, float radius, float thickness, Colour colour, float alpha,
              float from, float span)
{
    from = fract(from / kTau) * kTau;
    const float to = from + span;
    if (to <= kTau) {
        canvas.ring(cx, cy, radius, thickness, colour, alpha, from, to);
    } else {
        canvas.ring(cx, cy, radius, thickness, colour, alpha, from, kTau);
        canvas.ring(cx, cy, radius, thickness, colour, alpha, 0.0001f, to - kTau);
    }
}

} // namespace

void drawSignalFilm(VideoCanvas& canvas, float t)
{
    const Colour signal{0.17f, 0.55f, 1.0f}, pale{0.55f, 0.85f, 1.0f}, teal{0.1f, 0.75f, 0.7f};
    canvas.fillVertical({0.015f, 0.025f, 0.075f}, {0.03f, 0.06f, 0.14f});
    const float cx = 256.0f, cy = 168.0f;
    // Switching on: the picture grows out of a point in the first second.
    const float on = smoothstep(0.0f, 0.9f, t);
    const float flash = std::max(0.0f, 1.0f - std::fabs(t - 0.45f) / 0.45f);
    canvas.glow(cx, cy, 60.0f + 300.0f * on, pale, 0.12f + 0.5f * flash);

    // Rings running outwards, one every 0.6 s, thinning and fading as they go.
    for (int k = 0; k < 4; ++k) {
        const float phase = fract(t / 2.4f + float(k) / 4.0f);
        const float radius = 64.0f + phase * 210.0f;
        canvas.ring(cx, cy, radius * on, 18.0f - 8.0f * phase, pale, 0.55f * (1.0f - phase) * on);
    }
    // The sweeping arm: a bright head and a fading tail.
    const float head = t * 1.4f;
    for (int k = 0; k < 6; ++k) {
        const float span = 0.22f;
        sweepArc(canvas, cx, cy, 122.0f * on, 20.0f, teal, on * (0.9f - 0.14f * float(k)), head - span * float(k + 1),
                 span + 0.01f);
    }
    // The pulse at the centre, with a dark core ring that makes it read small.
    const float beat = 0.5f + 0.5f * std::sin(t * kTau * 0.8f);
    const float radius = (40.0f + 10.0f * beat) * on;
    canvas.glow(cx, cy, radius * 2.6f, signal, 0.35f + 0.25f * beat);
    canvas.disc(cx, cy, radius + 10.0f, {0.02f, 0.04f, 0.1f}, on);
    canvas.disc(cx, cy, radius, mix(signal, pale, beat * 0.5f), on);

    // Level bars along the bottom, rising one after another after switch-on.
    const int bars = 9;
    const float barWidth = 34.0f, gap = 12.0f, floorY = 362.0f;
    const float left = 256.0f - (float(bars) * barWidth + float(bars - 1) * gap) * 0.5f;
    for (int i = 0; i < bars; ++i) {
        const float rise = smoothstep(0.6f + 0.08f * float(i), 1.4f + 0.08f * float(i), t);
        const float level =
            0.5f + 0.25f * std::sin(t * 5.1f + float(i) * 1.7f) + 0.25f * std::sin(t * 2.3f - float(i) * 0.9f);
        const float height = (18.0f + 62.0f * level) * rise;
        if (height < 4.0f)
            continue; // a bar starts as a block, never as a line
        const float x0 = left + float(i) * (barWidth + gap);
        canvas.rectangle(x0, floorY - height, x0 + barWidth, floorY, mix(teal, signal, float(i) / float(bars - 1)),
                         0.9f);
    }
}

void drawDuskFilm(VideoCanvas& canvas, float t, float length)
{
    const float horizon = 250.0f;
    const int width = canvas.width(), height = canvas.height();
    const Colour skyTop{0.05f, 0.02f, 0.12f}, skyLow{0.42f, 0.1f, 0.24f};
    const Colour gold{1.0f, 0.8f, 0.3f}, rose{1.0f, 0.28f, 0.45f}, magenta{0.9f, 0.22f, 0.7f};
    const Colour ridge{0.06f, 0.02f, 0.09f}, floor{0.04f, 0.015f, 0.07f};

    for (int y = 0; y < height; ++y) {
        const float fy = float(y) + 0.5f;
        if (fy < horizon) {
            const Colour sky = mix(skyTop, skyLow, std::pow(fy / horizon, 2.2f));
            for (int x = 0; x < width; ++x)
                canvas.blend(x, y, sky, 1.0f);
        } else {
            for (int x = 0; x < width; ++x)
                canvas.blend(x, y, floor, 1.0f);
        }
    }

    // The sun rises out of the horizon in the first six seconds, its lower
    // half cut by bands that drift upwards and widen towards the bottom.
    const float rise = smoothstep(0.0f, 6.0f, t);
    const float sunX = 256.0f, sunY = horizon + 40.0f - 140.0f * rise, sunRadius = 84.0f;
    canvas.glow(sunX, sunY, 230.0f, rose, 0.35f);
    for (int y = std::max(0, int(sunY - sunRadius - 2)); y < std::min(int(horizon), int(sunY + sunRadius + 2)); ++y) {
        const float dy = float(y) + 0.5f - sunY;
        const float across = (dy + sunRadius) / (2.0f * sunRadius);
        if (dy > 0.0f) {
            // Band gaps: 5 px at the middle growing to 16 px at the bottom,
            // 22 px apart, moving up 12 px a second.
            const float period = 22.0f;
            const float phase = fract((dy + t * 12.0f) / period) * period;
            const float gapWidth = 5.0f + 11.0f * (dy / sunRadius);
            if (phase < gapWidth)
                continue;
        }
        const Colour c = mix(gold, rose, std::clamp(across, 0.0f, 1.0f));
        for (int x = int(sunX - sunRadius - 2); x <= int(sunX + sunRadius + 2); ++x) {
            const float d = std::hypot(float(x) + 0.5f - sunX, dy) - sunRadius;
            canvas.blend(x, y, c, std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f));
        }
    }

    // Ridges: two layers of dark peaks, the nearer one darker and taller.
    for (int layer = 0; layer < 2; ++layer) {
        const Colour c = layer == 0 ? mix(ridge, skyLow, 0.35f) : ridge;
        for (int x = 0; x < width; ++x) {
            const float fx = float(x) / float(width);
            const float peaks = std::fabs(std::sin(fx * (layer == 0 ? 9.0f : 5.0f) + float(layer) * 1.3f)) *
                                (layer == 0 ? 26.0f : 44.0f) *
                                (0.55f + 0.45f * std::sin(fx * 3.0f + 0.8f * float(layer)));
            const float top = horizon - 6.0f - std::max(0.0f, peaks);
            for (int y = int(top) - 1; y < int(horizon); ++y)
                canvas.blend(x, y, c, std::clamp(float(y) + 0.5f - top + 0.5f, 0.0f, 1.0f));
        }
    }

    // The floor: bands rolling towards the viewer in perspective. A band is
    // only drawn where it is at least 4 px tall; near the horizon they would
    // shrink into lines, so there they fade out.
    for (int y = int(horizon) + 1; y < height; ++y) {
        const float depth = (float(y) + 0.5f - horizon) / (float(height) - horizon); // 0 far .. 1 near
        const float z = 1.0f / (depth + 0.04f);
        const float band = fract(z * 0.6f - t * 0.9f);
        // Rows per band: the band's share of a period of z, over dz/dy.
        const float bandHeight = 0.35f / 0.6f * (depth + 0.04f) * (depth + 0.04f) * (float(height) - horizon);
        if (bandHeight < 4.0f)
            continue;
        if (band > 0.35f)
            continue;
        const float fade = smoothstep(4.0f, 9.0f, bandHeight);
        const Colour c = scaled(magenta, 0.35f + 0.5f * depth);
        for (int x = 0; x < width; ++x)
            canvas.blend(x, y, c, 0.85f * fade);
    }
    // A glowing path down the middle of the floor, as wide as the sun.
    for (int y = int(horizon) + 1; y < height; ++y) {
        const float depth = (float(y) + 0.5f - horizon) / (float(height) - horizon);
        const float half = 10.0f + 150.0f * depth;
        for (int x = int(256.0f - half) - 2; x <= int(256.0f + half) + 2; ++x) {
            const float d = std::fabs(float(x) + 0.5f - 256.0f) - half;
            canvas.add(x, y, rose, 0.10f * std::clamp(0.5f - d / 3.0f, 0.0f, 1.0f) * (1.0f - depth * 0.5f));
        }
    }

    // The last second darkens into the ground of the cards that follow.
    const float out = smoothstep(length - 1.0f, length, t);
    if (out > 0.0f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.blend(x, y, {0.03f, 0.015f, 0.06f}, out);
}

} // namespace assetgen
