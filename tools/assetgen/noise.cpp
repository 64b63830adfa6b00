/*
 * Pseudo-random values come from hashing integer lattice points with a seed, so no state is kept
 * between calls. valueNoise blends the hashes of four surrounding points, fractalNoise stacks it
 * at rising frequencies, and nearestCells uses the same hash to scatter points.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

namespace assetgen {

namespace {

uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int wrap(int i, int period)
{
    if (period <= 0)
        return i;
    // The remainder takes the sign of i, so -1 with period 4 gives -1 and is moved up to 3.
    int m = i % period;
    return m < 0 ? m + period : m;
}

float fade(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

float latticeHash(int x, int y, uint32_t seed)
{
    uint32_t h = mix(uint32_t(x) * 0x9e3779b1U ^ mix(uint32_t(y) * 0x85ebca77U ^ seed));
    // Keeps 24 bits, which a float holds exactly, so the largest result stays below 1.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, int period, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    // Both neighbours wrap separately: with period 4, x = 3.5 blends points 3 and 0, which closes
    // the seam.
    int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    float a = latticeHash(x0, y0, seed), b = latticeHash(x1, y0, seed);
    float c = latticeHash(x0, y1, seed), d = latticeHash(x1, y1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int octaves, int period, uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, period, seed + uint32_t(o) * 101U);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0)
            period *= 2;
        amplitude *= 0.5f;
    }
    // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875, hence the division; octaves must be at least
    // 1.
    return sum / total;
}

CellInfo nearestCells(float x, float y, int period, uint32_t seed)
{
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    // No point in the nine cells scanned is farther than about 2.83, so 4 is always replaced.
    CellInfo out{4.0f, 4.0f, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            int hx = wrap(cx, period), hy = wrap(cy, period);
            // The hash takes the wrapped cell but the position the unwrapped one, so distances
            // stay continuous across the tile edge.
            float px = float(cx) + latticeHash(hx, hy, seed);
            float py = float(cy) + latticeHash(hx, hy, seed + 7U);
            float d = std::hypot(px - x, py - y);
            if (d < out.f1) {
                out.f2 = out.f1;
                out.f1 = d;
                out.cellX = hx;
                out.cellY = hy;
            } else if (d < out.f2) {
                out.f2 = d;
            }
        }
    }
    return out;
}

float smoothstep(float edge0, float edge1, float x)
{
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace assetgen
