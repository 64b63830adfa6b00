/*
 * A software painter that keeps one float colour per pixel and composites each call over what is
 * already there. The shapes measure a signed distance from the pixel's centre to their edge,
 * negative inside, and turn it into a soft alpha for blend; text feeds blend with glyph coverage
 * instead. Glows go through add, which may push a channel above 1, and nothing is cut back to the
 * displayable range until toRgb.
 */
#include "tools/assetgen/video_canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Edges blend over this many pixels.
constexpr float kEdge = 1.5f;

// Half covered on the edge itself, full from 0.75 pixels inside and zero from 0.75 outside: a
// distance of 0.3 gives 0.5 - 0.2 = 0.3.
float coverageOfDistance(float signedDistance)
{
    return std::clamp(0.5f - signedDistance / kEdge, 0.0f, 1.0f);
}

} // namespace

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

VideoCanvas::VideoCanvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height))
{
}

void VideoCanvas::fillVertical(Colour top, Colour bottom)
{
    for (int y = 0; y < height_; ++y) {
        // Dividing by height - 1 makes the last row exactly `bottom`; it needs a canvas at least
        // two rows high.
        const Colour c = mix(top, bottom, float(y) / float(height_ - 1));
        std::fill_n(pixels_.begin() + long(y) * width_, width_, c);
    }
}

// Pixels off the canvas are ignored, so callers may draw across its border. Alpha is capped at 1,
// since mix would otherwise run past `colour`.
void VideoCanvas::blend(int x, int y, Colour colour, float alpha)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f)
        return;
    Colour& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    p = mix(p, colour, std::min(alpha, 1.0f));
}

void VideoCanvas::add(int x, int y, Colour colour, float amount)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0.0f)
        return;
    Colour& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    p = {p.r + colour.r * amount, p.g + colour.g * amount, p.b + colour.b * amount};
}

void VideoCanvas::disc(float cx, float cy, float radius, Colour colour, float alpha)
{
    // The two spare pixels hold the edge's outer fade, which reaches 0.75 pixels past the radius.
    const int x0 = int(std::floor(cx - radius - 2)), x1 = int(std::ceil(cx + radius + 2));
    const int y0 = int(std::floor(cy - radius - 2)), y1 = int(std::ceil(cy + radius + 2));
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - radius;
            blend(x, y, colour, alpha * coverageOfDistance(d));
        }
}

void VideoCanvas::ring(float cx, float cy, float radius, float thickness, Colour colour, float alpha, float from,
                       float to)
{
    const float outer = radius + thickness * 0.5f;
    // Equal ends mean a full circle. Angles stay within one turn, so `from` above `to` draws
    // nothing and an arc across the top takes two calls.
    const bool arc = from != to;
    const int x0 = int(std::floor(cx - outer - 2)), x1 = int(std::ceil(cx + outer + 2));
    const int y0 = int(std::floor(cy - outer - 2)), y1 = int(std::ceil(cy + outer + 2));
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // Distance to the band around the radius: with radius 20 and thickness 4, a pixel 21
            // from the centre gets 1 - 2 = -1 and is fully covered, one at 23 gets 1 and is left
            // out.
            float d = std::fabs(std::hypot(dx, dy) - radius) - thickness * 0.5f;
            if (arc) {
                // Clockwise from up, 0..2 pi; the arc's ends are cut square.
                float angle = std::atan2(dx, -dy);
                // atan2 returns -pi/2 for a pixel straight left; a full turn more makes it 3 pi/2,
                // which `from` and `to` can be compared with.
                if (angle < 0.0f)
                    angle += 2.0f * kPi;
                if (angle < from || angle > to)
                    continue;
            }
            blend(x, y, colour, alpha * coverageOfDistance(d));
        }
}

void VideoCanvas::rectangle(float x0, float y0, float x1, float y1, Colour colour, float alpha)
{
    for (int y = std::max(int(std::floor(y0)) - 1, 0); y <= std::min(int(std::ceil(y1)) + 1, height_ - 1); ++y)
        for (int x = std::max(int(std::floor(x0)) - 1, 0); x <= std::min(int(std::ceil(x1)) + 1, width_ - 1); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // The largest of the four side distances is negative only when the pixel is inside all
            // of them; taking the maximum also keeps the corners square.
            const float d = std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1));
            blend(x, y, colour, alpha * coverageOfDistance(d));
        }
}

void VideoCanvas::glow(float cx, float cy, float radius, Colour colour, float strength)
{
    const int x0 = int(cx - radius), x1 = int(cx + radius), y0 = int(cy - radius), y1 = int(cy + radius);
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            if (d >= 1.0f)
                continue;
            // Squared so the light fades out smoothly at the rim: halfway out a quarter of the
            // strength is left.
            const float falloff = (1.0f - d) * (1.0f - d);
            add(x, y, colour, strength * falloff);
        }
}

float VideoCanvas::text(const TrueTypeFont& font, const std::string& text, float cx, float baseline, float pixelHeight,
                        float maxWidth, Colour colour, float alpha)
{
    auto measure = [&](float scale) {
        float pen = 0.0f;
        // Each byte is looked up as its own code point from 0 to 255, so multi-byte UTF-8
        // sequences are not joined. Unsigned keeps bytes above 127 from turning negative.
        for (unsigned char c : text)
            pen += float(font.glyph(c, scale).advance) * scale;
        return pen;
    };
    float scale = font.scaleForPixelHeight(pixelHeight);
    float width = measure(scale);
    // Advances grow linearly with the scale, so one correction fits the line without measuring
    // again: 600 pixels into 400 shrinks the letters to two thirds, in height too.
    if (width > maxWidth) {
        scale *= maxWidth / width;
        width = maxWidth;
    }
    float pen = cx - width * 0.5f;
    for (unsigned char c : text) {
        const TrueTypeFont::Glyph g = font.glyph(c, scale);
        const std::vector<uint8_t> cover = font.coverage(g, scale);
        // Only the drawing position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        const int left = int(std::lround(pen)) + g.x0, top = int(std::lround(baseline)) + g.y0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                blend(left + x, top + y, colour,
                      alpha * float(cover[size_t(y) * size_t(g.width) + size_t(x)]) / 255.0f);
        pen += float(g.advance) * scale;
    }
    return width;
}

void VideoCanvas::toRgb(std::vector<uint8_t>& rgb) const
{
    rgb.resize(pixels_.size() * 3);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        // Clamping comes before the cast, so a glow above 1 saturates at 255 instead of wrapping
        // round to a dark value.
        rgb[i * 3 + 0] = uint8_t(std::lround(std::clamp(pixels_[i].r, 0.0f, 1.0f) * 255.0f));
        rgb[i * 3 + 1] = uint8_t(std::lround(std::clamp(pixels_[i].g, 0.0f, 1.0f) * 255.0f));
        rgb[i * 3 + 2] = uint8_t(std::lround(std::clamp(pixels_[i].b, 0.0f, 1.0f) * 255.0f));
    }
}

} // namespace assetgen
