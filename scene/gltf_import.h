#pragma once
// Reads a glTF 2.0 file into the flat scene: textures for its images,
// deduplicated materials, primitives with their vertices and indices, one
// instance per node that carries a mesh, punctual lights and the camera.
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "scene/import_log.h"
#include "scene/scene.h"

namespace tavro {

// Returns false only when an index list has an unsupported component type
// (the import stops there); a broken file otherwise yields a partly filled
// scene. Every printed line is also kept in `log` when one is given.
bool loadGltf(Scene& scene, const char* path, glm::vec3 offset, glm::vec3 scale, ImportLog* log = nullptr);

// The same from a file image in memory (JSON text, or binary glTF starting
// with "glTF"). External files are never opened.
bool loadGltfFromMemory(Scene& scene, const uint8_t* data, size_t size, glm::vec3 offset, glm::vec3 scale,
                        ImportLog* log = nullptr);

} // namespace tavro
