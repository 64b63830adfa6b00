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

// Distance (in lattice units) from (x, y) to the nearest of one random
// feature point per lattice cell; wraps like valueNoise.
float cellDistance(float x, float y, int period, uint32_t seed);

float smoothstep(float edge0, float edge1, float x);

} // namespace assetgen
