#pragma once
#include <filesystem>

namespace assetgen {

inline constexpr int kVideoWidth = 512;
inline constexpr int kVideoHeight = 384;
inline constexpr int kVideoFrames = 869;
// All frames go into one folder: the show numbers frames across folders in
// the order the file system lists them, which one folder makes irrelevant.
inline constexpr const char* kVideoFolderName = "lorvane";

// Writes 1.jpg ... 869.jpg into `videoFolder`/lorvane. The picture is made
// for the show's screens: frames 0-359 play when the video starts (a blue
// signal display), 360-813 after the seek at 119 s (warm interference
// patterns), and 814-868 loop at one frame per second in the finale (a sun
// setting over a track, one still per second).
void generateVideo(const std::filesystem::path& videoFolder);

} // namespace assetgen
