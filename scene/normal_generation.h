#pragma once
#include "scene/scene.h"

namespace tavro {

// Computes face normals (unless KeepNormals), optionally averaged per vertex
// (SmoothNormals) and negated (FlipNormals), and a tangent frame from the
// texture coordinates, for one triangle- or line-list primitive; then sets
// KeepNormals. Other topologies are left alone.
void generateNormals(Scene& scene, Primitive& primitive);

} // namespace tavro
