// The video frames, found the way the show's loader scans assets/video/:
// every subfolder, files 1.jpg, 2.jpg, ... until one is missing, at most 869.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/assetgen/image_decoding.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/video.h"

namespace {

using lorvane::test::TempFolder;

constexpr int kFrameSlots = 869;

std::vector<std::filesystem::path> scanLikeTheLoader(const std::filesystem::path& videoFolder) {
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(videoFolder)) {
        if (!entry.is_directory()) continue;
        for (int n = 1; n <= 999 && int(frames.size()) < kFrameSlots; ++n) {
            std::filesystem::path file = entry.path() / (std::to_string(n) + ".jpg");
            if (!std::filesystem::exists(file)) break;
            frames.push_back(file);
        }
    }
    return frames;
}

TEST(VideoFrames, AllFramesAre512By384JpegsInTheScannedLayoutAndThePictureMoves) {
    TempFolder folder("video");
    assetgen::generateVideo(folder.path, LORVANE_FONT_SOURCE);

    std::vector<std::filesystem::path> frames = scanLikeTheLoader(folder.path);
    ASSERT_EQ(int(frames.size()), kFrameSlots);
    for (const auto& frame : frames) {
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(readImageSize(frame, w, h, channels)) << frame;
        ASSERT_EQ(w, 512) << frame;
        ASSERT_EQ(h, 384) << frame;
    }
    // No frame is left for a second scan of the folders to pick up in a
    // different order: all of them sit in one folder.
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) folders += entry.is_directory();
    EXPECT_EQ(folders, 1);

    // An animation, not a still: neighbouring frames differ, at the start, at
    // the seek target (360) and in the one-per-second finale loop (814-868).
    for (int first : {0, 359, 360, 814, 867}) {
        DecodedImage a = decodeImage(frames[size_t(first)]);
        DecodedImage b = decodeImage(frames[size_t(first + 1)]);
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        long long difference = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) difference += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        EXPECT_GT(double(difference) / double(a.pixels.size()), 1.0) << "frames " << first << " and " << first + 1;
    }
}

} // namespace
