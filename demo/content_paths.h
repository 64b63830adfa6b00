#pragma once
// Where the show's content is, relative to the folder the program runs in
// (the build folder, where the content is generated into assets/); when that
// folder has none, main makes the program's own folder the working one
// (platform::useContentFolder). The video
// folder and the credits' font are the defaults of their loaders
// (VideoSource::folder, kCreditsFontPath): the scene layer cannot look up
// here.
#include <array>

namespace tavro {

constexpr const char* kScenePath = "assets/scene/lorvane.gltf";

// By SkyboxFace index: front, back, top, bottom, left, right.
constexpr std::array<const char*, 6> kSkyFacePaths = {
    "assets/sky/front.png",  "assets/sky/back.png", "assets/sky/top.png",
    "assets/sky/bottom.png", "assets/sky/left.png", "assets/sky/right.png",
};

} // namespace tavro
