// The video frames, found the way the show's loader scans assets/video/:
// every subfolder, files 1.jpg, 2.jpg, ... until one is missing, at most 869.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "tests/tools/assetgen/image_decoding.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/video.h"

namespace {

using lorvane::test::TempFolder;

constexpr int kFrameSlots = 869;

std::vector<std::filesystem::path> scanLikeTheLoader(const std::filesystem::path& videoFolder)
{
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(videoFolder)) {
        if (!entry.is_directory())
            continue;
        for (int n = 1; n <= 999 && int(frames.size()) < kFrameSlots; ++n) {
            std::filesystem::path file = entry.path() / (std::to_string(n) + ".jpg");
            if (!std::filesystem::exists(file))
                break;
            frames.push_back(file);
        }
    }
    return frames;
}

TEST(VideoFrames, AllFramesAre512By384JpegsInTheScannedLayoutDarkAndMoving)
{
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
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        folders += entry.is_directory();
    EXPECT_EQ(folders, 1);

    // An animation, not a still: each film moves within a quarter of a
    // second (six frames) at its start and on its way, and the finale's cards
    // change from one part to the next (a name to the next, the countdown).
    auto meanDifference = [&](int first, int second) {
        DecodedImage a = decodeImage(frames[size_t(first)]);
        DecodedImage b = decodeImage(frames[size_t(second)]);
        EXPECT_EQ(a.pixels.size(), b.pixels.size());
        long long difference = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            difference += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        return double(difference) / double(std::max<size_t>(a.pixels.size(), 1));
    };
    const std::pair<int, int> moves[] = {{0, 6},     {200, 206}, {360, 366}, {600, 606},
                                         {814, 818}, {859, 860}, {867, 868}};
    for (const auto& [first, second] : moves)
        EXPECT_GT(meanDifference(first, second), 1.0) << "frames " << first << " and " << second;

    // Dark grounds for a screen in daylight: no frame is bright overall.
    for (size_t f = 0; f < frames.size(); ++f) {
        const DecodedImage image = decodeImage(frames[f]);
        double sum = 0.0;
        for (uint8_t value : image.pixels)
            sum += value;
        EXPECT_LT(sum / (255.0 * double(std::max<size_t>(image.pixels.size(), 1))), 0.25) << "frame " << f;
    }
}

} // namespace
