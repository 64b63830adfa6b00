#pragma once
#include <functional>
#include <span>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "tools/assetgen/mesh_shapes.h"

// Solids with a designed outline, made the way a generator makes them well:
// turned on a lathe, bevelled, swept along a path, or carved by noise.
namespace assetgen {

// A profile turned about the z axis through `base`: each point is (radius,
// height) from bottom to top; a radius of 0 closes the solid there. u runs
// around, v along the profile (world units / textureSize). Normals follow
// the profile, so rounded turns shade smoothly and sharp corners stay sharp
// where the profile repeats a point.
void addLathe(MeshData& mesh, glm::vec3 base, std::span<const glm::vec2> profile, int segments, float textureSize);

// A box with its edges chamfered by `bevel` (a beam, a plinth): the chamfers
// catch light along every edge. uvs as addBox.
void addBevelledBox(MeshData& mesh, glm::vec3 min, glm::vec3 max, float bevel, float textureSize);

// A round tube of `radius` through the points of `path` (a cable, a pipe),
// open at both ends; u around, v along (world units / textureSize).
void addTube(MeshData& mesh, std::span<const glm::vec3> path, float radius, int segments, float textureSize);

// Points of a cable hanging between a and b with `sag` below the straight
// line at its middle (a parabola, close to a catenary at small sags).
std::vector<glm::vec3> hangingCable(glm::vec3 a, glm::vec3 b, float sag, int points);

// A rough standing block: half-sizes `bottom` at z = 0 and `top` at
// `height`, its sides pushed in and out by `roughness` times a noise of the
// given seed, and its top broken into a ragged crest. Flat-shaded facets.
void addRaggedMonolith(MeshData& mesh, glm::vec2 bottom, glm::vec2 top, float height, float roughness, unsigned seed,
                       float textureSize);

} // namespace assetgen
