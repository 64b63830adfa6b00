#pragma once
#include <filesystem>

#include "tools/assetgen/gltf_document.h"

// The show's scene: a miniature open-roofed corridor along +y on a plain that
// runs to the horizon, built around the fixed camera path. Scene coordinates,
// Z up; the show's camera often flies a few centimetres above the floor.
namespace assetgen {

// What the show relies on, by index and name.
inline constexpr int kMirrorPrimitive = 4; // its material becomes a sky mirror
inline constexpr int kScreenMaterial = 15; // the material the video plays on
inline constexpr const char* kKnobNodeName = "Knob Handle.1681";
inline constexpr const char* kConeNodeName = "Cone";

GltfDocument buildLorvaneScene();

// Writes lorvane.gltf, lorvane.bin and the PNG textures into `folder`.
void generateScene(const std::filesystem::path& folder);

} // namespace assetgen
