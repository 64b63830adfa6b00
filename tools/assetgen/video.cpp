#include "tools/assetgen/video.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/image_files.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSignalEnd = 360;     // first frame after the seek at 119 s
constexpr int kFinaleStart = 814;   // the finale loops from here to the end
constexpr int kJpegQuality = 90;

struct Rgb {
    float r, g, b;
};

Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb mixRgb(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

// A sine table: the per-pixel patterns need many sines and no precision.
class SineTable {
public:
    SineTable() {
        for (size_t i = 0; i < values_.size(); ++i)
            values_[i] = std::sin(2.0f * kPi * float(i) / float(values_.size()));
    }
    float operator()(float radians) const {
        float turns = radians * (1.0f / (2.0f * kPi));
        turns -= std::floor(turns);
        return values_[size_t(turns * float(values_.size())) & (values_.size() - 1)];
    }

private:
    std::array<float, 4096> values_{};
};

const SineTable& sine() {
    static const SineTable table;
    return table;
}

// Frames 0-359: rings pulsing out of the centre, a rotating sweep and a
// travelling waveform over a grid, in the blue of the show's signal light.
Rgb signalPixel(int x, int y, float t, float waveY) {
    const SineTable& s = sine();
    float dx = float(x) - 256.0f, dy = float(y) - 192.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    Rgb colour{0.01f, 0.02f + 0.03f * float(y) / 384.0f, 0.06f + 0.06f * float(y) / 384.0f};
    float ring = 0.5f + 0.5f * s(r * 0.09f - t * 6.0f);
    ring *= ring;
    ring *= ring;
    colour = colour + Rgb{0.17f, 0.55f, 1.0f} * (ring * 0.35f * std::max(0.0f, 1.0f - r / 320.0f));
    float angle = std::atan2(dy, dx);
    float sweep = std::fmod(angle - t * 1.6f + 8.0f * kPi, 2.0f * kPi) / (2.0f * kPi);
    float trail = sweep * sweep * sweep;
    colour = colour + Rgb{0.1f, 0.45f, 0.6f} * (trail * trail * 0.5f);
    if (x % 32 == 0 || y % 32 == 0) colour = colour + Rgb{0.03f, 0.08f, 0.12f};
    float d = std::abs(float(y) - waveY);
    if (d < 12.0f) {
        float glow = 1.0f - d / 12.0f;
        colour = colour + Rgb{0.5f, 0.95f, 1.0f} * (glow * glow * glow);
    }
    return colour;
}

// Frames 360-813: interference of moving waves, in dusk colours.
Rgb interferencePixel(int x, int y, float t) {
    const SineTable& s = sine();
    float fx = float(x) / 512.0f, fy = float(y) / 384.0f;
    float v = s(fx * 9.0f + t * 1.3f) + s(fy * 7.0f - t * 0.9f) +
              s((fx + fy) * 6.0f + t * 0.7f) +
              s(std::sqrt((fx - 0.5f) * (fx - 0.5f) + (fy - 0.55f) * (fy - 0.55f)) * 22.0f - t * 2.4f);
    float k = 0.5f + 0.125f * v;  // 0..1
    Rgb violet{0.10f, 0.03f, 0.22f}, rose{0.85f, 0.25f, 0.35f}, gold{1.0f, 0.75f, 0.25f};
    Rgb colour = k < 0.5f ? mixRgb(violet, rose, k * 2.0f) : mixRgb(rose, gold, (k - 0.5f) * 2.0f);
    float bands = 0.5f + 0.5f * s(k * 40.0f);
    return colour * (0.75f + 0.25f * bands);
}

// Frames 814-868: one still each, a striped sun sinking behind the horizon
// at the end of a track drawn in perspective.
Rgb finalePixel(int x, int y, int still) {
    float progress = float(still) / float(868 - kFinaleStart);
    const float horizon = 230.0f;
    float sunY = 150.0f + 90.0f * progress;
    Rgb top{0.05f, 0.03f, 0.16f}, low{0.9f, 0.35f, 0.25f};
    float fy = float(y);
    if (fy < horizon) {
        Rgb sky = mixRgb(top, low, std::pow(fy / horizon, 1.6f));
        float dx = float(x) - 256.0f, dy = fy - sunY;
        float d = std::sqrt(dx * dx + dy * dy);
        const float sunRadius = 70.0f;
        bool stripeGap = dy > 0.0f && int(dy) % 14 < int(2.0f + dy * 0.12f);
        if (d < sunRadius && !stripeGap) {
            Rgb sun = mixRgb(Rgb{1.0f, 0.9f, 0.35f}, Rgb{1.0f, 0.3f, 0.45f}, (dy + sunRadius) / (2.0f * sunRadius));
            return sun;
        }
        return sky + Rgb{0.6f, 0.25f, 0.1f} * (std::max(0.0f, 1.0f - d / 260.0f) * 0.5f);
    }
    // Below the horizon: a dark plain with a grid converging to the vanishing
    // point, lines scrolling towards the viewer from still to still.
    float depth = (fy - horizon) / (384.0f - horizon);  // 0 far .. 1 near
    float z = 1.0f / (depth + 0.02f);
    float across = (float(x) - 256.0f) / (fy - horizon + 1.0f);
    Rgb plain{0.04f, 0.02f, 0.08f};
    float row = std::fmod(z * 2.0f + progress * 2.0f, 1.0f);
    float column = std::fmod(std::abs(across) * 4.0f, 1.0f);
    float lineWidth = 0.06f + 0.1f * depth;
    if (row < lineWidth || column < lineWidth * 0.6f) plain = Rgb{0.9f, 0.3f, 0.8f} * (0.3f + 0.7f * depth);
    if (std::abs(across) < 0.35f) plain = plain + Rgb{0.15f, 0.05f, 0.1f};
    return plain;
}

// Encodes a level with a square root (roughly perceptual), from a table.
class ByteEncoding {
public:
    ByteEncoding() {
        for (size_t i = 0; i < table_.size(); ++i)
            table_[i] = uint8_t(std::lround(std::sqrt(float(i) / float(table_.size() - 1)) * 255.0f));
    }
    uint8_t operator()(float v) const {
        v = std::clamp(v, 0.0f, 1.0f);
        return table_[size_t(v * float(table_.size() - 1) + 0.5f)];
    }

private:
    std::array<uint8_t, 4096> table_{};
};

const ByteEncoding toByte;

// The show's name in blocky 5 x 7 letters, for the finale stills.
constexpr const char* kLogoLetters = "LORVANE";
constexpr int kLogoCell = 6;  // pixels per letter dot
constexpr std::array<std::array<const char*, 7>, 6> kLogoGlyphs = {{
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
}};
constexpr const char* kLogoGlyphOrder = "LORVAN";

const std::array<const char*, 7>& logoGlyph(char letter) {
    static const std::array<const char*, 7> kE = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    for (int i = 0; kLogoGlyphOrder[i] != 0; ++i)
        if (kLogoGlyphOrder[i] == letter) return kLogoGlyphs[size_t(i)];
    return kE;
}

// Draws the name centred at row `top`, with a dark drop shadow so it reads on
// the bright sky and on the grid alike.
void drawLogo(std::vector<uint8_t>& rgb, int top, uint8_t r, uint8_t g, uint8_t b) {
    const int letters = 7, advance = 6 * kLogoCell;
    const int left = (kVideoWidth - letters * advance + kLogoCell) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass == 0 ? 3 : 0;
        for (int i = 0; i < letters; ++i) {
            const auto& glyph = logoGlyph(kLogoLetters[i]);
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (glyph[size_t(row)][col] != '#') continue;
                    for (int y = 0; y < kLogoCell - 1; ++y) {
                        for (int x = 0; x < kLogoCell - 1; ++x) {
                            int px = left + i * advance + col * kLogoCell + x + shift;
                            int py = top + row * kLogoCell + y + shift;
                            uint8_t* p = &rgb[(size_t(py) * kVideoWidth + size_t(px)) * 3];
                            if (pass == 0) {
                                p[0] = uint8_t(p[0] / 4);
                                p[1] = uint8_t(p[1] / 4);
                                p[2] = uint8_t(p[2] / 4);
                            } else {
                                p[0] = r;
                                p[1] = g;
                                p[2] = b;
                            }
                        }
                    }
                }
            }
        }
    }
}

void renderFrame(int frame, std::vector<uint8_t>& rgb) {
    const float t = float(frame) / 25.0f;
    // Per-column waveform of the signal display.
    std::array<float, kVideoWidth> waveY{};
    for (int x = 0; x < kVideoWidth; ++x) {
        float fx = float(x) / float(kVideoWidth);
        waveY[size_t(x)] = 300.0f + 40.0f * sine()(fx * 18.0f - t * 5.0f) * sine()(fx * 3.0f + t * 0.7f);
    }
    for (int y = 0; y < kVideoHeight; ++y) {
        // Scanlines and a soft vignette, as on a small CRT.
        float scan = (y % 2 == 0) ? 1.0f : 0.86f;
        float vy = float(y) / float(kVideoHeight) - 0.5f;
        for (int x = 0; x < kVideoWidth; ++x) {
            Rgb c;
            if (frame < kSignalEnd) c = signalPixel(x, y, t, waveY[size_t(x)]);
            else if (frame < kFinaleStart) c = interferencePixel(x, y, t);
            else c = finalePixel(x, y, frame - kFinaleStart);
            float vx = float(x) / float(kVideoWidth) - 0.5f;
            float vignette = 1.0f - 0.9f * (vx * vx + vy * vy);
            c = c * (scan * vignette);
            uint8_t* p = &rgb[(size_t(y) * kVideoWidth + size_t(x)) * 3];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
        }
    }
    if (frame >= kFinaleStart) drawLogo(rgb, 286, 255, 236, 200);
    // A progress strip along the bottom edge: where the frame is in the film.
    int filled = (frame + 1) * kVideoWidth / kVideoFrames;
    for (int y = kVideoHeight - 6; y < kVideoHeight - 2; ++y) {
        for (int x = 8; x < kVideoWidth - 8; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kVideoWidth + size_t(x)) * 3];
            uint8_t level = x < filled ? 220 : 40;
            p[0] = level;
            p[1] = level;
            p[2] = level;
        }
    }
}

} // namespace

void generateVideo(const std::filesystem::path& videoFolder) {
    const std::filesystem::path folder = videoFolder / kVideoFolderName;
    makeFolder(folder);
    std::vector<uint8_t> rgb(size_t(kVideoWidth) * kVideoHeight * 3);
    for (int frame = 0; frame < kVideoFrames; ++frame) {
        renderFrame(frame, rgb);
        writeJpeg(folder / (std::to_string(frame + 1) + ".jpg"), kVideoWidth, kVideoHeight, rgb.data(),
                  kJpegQuality);
    }
}

} // namespace assetgen
