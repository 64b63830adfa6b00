#pragma once
#include <cstdint>

// Deterministic procedural noise: the same inputs give the same bits on every
// run, so generating twice gives identical files.
namespace assetgen {

// Integer hash of a lattice point, mapped to [0, 1).
float latticeHash(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1). With period > 0 the lattice wraps every
// `period` units, so a texture built on it tiles seamlessly.
float valueNoise(float x, float y, int period, uint32_t seed);

// Sum of octaves of value noise, normalised to [0, 1). Each octave doubles
// the frequency and the period, keeping the result tileable.
float fractalNoise(float x, float y, int octaves, int period, uint32_t seed);

// One random feature point per lattice cell (wrapping like valueNoise): the
// distance in lattice units from (x, y) to the nearest one (f1) and to the
// second nearest (f2), and the nearest one's cell. f2 - f1 is small along the borders between cells,
// where cracks and grout run.
struct CellInfo {
    float f1 = 0.0f;
    float f2 = 0.0f;
    int cellX = 0;
    int cellY = 0;
};
CellInfo nearestCells(float x, float y, int period, uint32_t seed);

float smoothstep(float edge0, float edge1, float x);

} // namespace assetgen
