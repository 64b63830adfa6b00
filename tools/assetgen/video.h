#pragma once
#include <filesystem>

namespace assetgen {

inline constexpr int kVideoWidth = 512;
inline constexpr int kVideoHeight = 384;
inline constexpr int kVideoFrames = 869;
// All frames go into one folder: the show numbers frames across folders in
// the order the file system lists them, which one folder makes irrelevant.
inline constexpr const char* kVideoFolderName = "lorvane";

// What the show plays, at 25 frames a second from each daylight section's
// start (a section restarts the video at its start frame):
//   64, 79, 89 and 109 s start at frame 0 and play 15, 10, 20 and 10 s, so
//   frames 0-499; the signal film (0-359) is what most of them see, the dusk
//   film's first frames close 64-79 and 89-109.
//   119 and 139 s start at 360 and play 20 and 10 s: the dusk film, 360-813,
//   whose last second and a half (fading out at 137-139 s) runs into the
//   first cards.
//   149-209 s loops 814-868 at one frame a second, starting at 859: 55 cards
//   seen in the order 859-868, 814-863, so 859-863 are seen twice, at the
//   start and at the end of the finale.
inline constexpr int kVideoFps = 25;
inline constexpr int kDuskFirstFrame = 360;
inline constexpr int kCardFirstFrame = 814;
inline constexpr int kFirstCardShown = 859;

// Writes 1.jpg ... 869.jpg into `videoFolder`/lorvane, lettering the cards
// with the TrueType font `fontFile`. Throws std::runtime_error when the font
// cannot be read or a frame cannot be written.
void generateVideo(const std::filesystem::path& videoFolder, const std::filesystem::path& fontFile);

} // namespace assetgen
