#pragma once
#include <filesystem>
#include <glm/vec3.hpp>

namespace assetgen {

inline constexpr int kSkyFaceSize = 1024;

// Linear sky colour seen along a unit world direction (Z up): a deep blue
// late-afternoon sky, warm and low on the side where the show's sun sets,
// with soft clouds over a far skyline of hills and broken towers, and a hazy
// ground colour below the horizon that the mirrors pick up. The values are
// low: the daylight's exposure and the fog lift them on screen.
glm::vec3 skyColor(glm::vec3 worldDirection);

// Writes the six faces (faceSize x faceSize RGBA PNG) into `folder`.
void generateSky(const std::filesystem::path& folder, int faceSize);

} // namespace assetgen
