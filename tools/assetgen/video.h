#pragma once
#include <filesystem>

#include "demo/video_frames.h"

namespace assetgen {

inline constexpr int kVideoWidth = 512;
inline constexpr int kVideoHeight = 384;
inline constexpr int kVideoFrames = 869;
// All frames go into one folder: the show numbers frames across folders in
// the order the file system lists them, which one folder makes irrelevant.
inline constexpr const char* kVideoFolderName = "lorvane";

// What the show plays, at 25 frames a second from each daylight section's
// start (a section restarts the video at its start frame; the player copies
// at most one frame per rendered frame and times the next from the copy, so
// a slower machine sees fewer):
//   64-79, 79-89, 89-109 and 109-119 s start at frame 0 and play 375, 250,
//   500 and 250 frames: the signal film (0-359) is what they show, 64-79 s
//   ends on the dusk film's first 15 frames and 89-109 s on its first 140.
//   119-139 s starts at 360 and plays 360-859: the dusk film (360-813) for
//   18.2 s, its last second darkening into the cards' ground, then, for the
//   section's last 1.8 s, cards 814-859 flashing past at 25 a second (they
//   are the finale's, so they cannot be this moment's). 139-149 s plays
//   360-609.
//   149-209 s loops 814-868 at one frame a second, starting at 859: 55 cards
//   seen in the order 859-868, 814-863, so 859-863 are seen twice, at the
//   start and at the end of the finale.
inline constexpr int kVideoFps = tavro::kVideoFps;
inline constexpr int kDuskFirstFrame = int(tavro::kVideoReplayFrame);
inline constexpr int kCardFirstFrame = int(tavro::kFinaleFirstFrame);
inline constexpr int kFirstCardShown = int(tavro::kFinaleFirstShownFrame);
static_assert(tavro::kFinaleFps == 1, "the cards are made to be read one a second");

// Writes 1.jpg ... 869.jpg into `videoFolder`/lorvane, lettering the cards
// with the TrueType font `fontFile`. Throws std::runtime_error when the font
// cannot be read or a frame cannot be written.
void generateVideo(const std::filesystem::path& videoFolder, const std::filesystem::path& fontFile);

} // namespace assetgen
