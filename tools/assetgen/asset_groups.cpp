/*
 * Makes the sky, scene, video and font groups one after another, each in its own subfolder of the
 * asset folder, and reports each with its duration once it is done. An exception from a group
 * passes straight through, so the failed group gets no line and the later ones are not made.
 */
#include "tools/assetgen/asset_groups.h"

#include <chrono>
#include <functional>
#include <ostream>

#include "tools/assetgen/font.h"
#include "tools/assetgen/scene_layout.h"
#include "tools/assetgen/sky.h"
#include "tools/assetgen/video.h"

namespace assetgen {

namespace {

void timed(std::ostream& progress, const char* what, const std::function<void()>& make)
{
    // The steady clock keeps the duration right even if the system time is set meanwhile.
    auto start = std::chrono::steady_clock::now();
    make();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    progress << "assetgen: " << what << " (" << seconds.count() << " s)\n" << std::flush;
}

} // namespace

void generateAll(const std::filesystem::path& assets, const std::filesystem::path& fontSource, std::ostream& progress)
{
    timed(progress, "sky: 6 faces of 1024 x 1024", [&] { generateSky(assets / "sky", kSkyFaceSize); });
    timed(progress, "scene: lorvane.gltf, buffer and textures", [&] { generateScene(assets / "scene"); });
    timed(progress, "video: 869 frames of 512 x 384", [&] { generateVideo(assets / "video", fontSource); });
    timed(progress, "font: SFAlienEncounters-Italic.ttf", [&] { writeCreditsFont(fontSource, assets / "fonts"); });
}

} // namespace assetgen
