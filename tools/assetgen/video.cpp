/*
 * Renders the video's frames in order on one reused canvas and writes each as a numbered JPEG. The
 * frame number alone picks the signal film, the dusk film or a card, and the films take their time
 * in seconds.
 */
#include "tools/assetgen/video.h"

#include <string>
#include <vector>

#include "tools/assetgen/image_files.h"
#include "tools/assetgen/truetype.h"
#include "tools/assetgen/video_canvas.h"
#include "tools/assetgen/video_cards.h"
#include "tools/assetgen/video_films.h"

namespace assetgen {

namespace {

constexpr int kJpegQuality = 90;
static_assert(kCardFirstFrame + kCardCount == kVideoFrames, "the cards are the video's last frames");

void drawFrame(VideoCanvas& canvas, const TrueTypeFont& font, int frame)
{
    // The dusk film and the cards count from their own first frame; the dusk film also gets its
    // length, 454 frames at 25 a second being 18.16 s.
    if (frame < kDuskFirstFrame)
        drawSignalFilm(canvas, float(frame) / float(kVideoFps));
    else if (frame < kCardFirstFrame)
        drawDuskFilm(canvas, float(frame - kDuskFirstFrame) / float(kVideoFps),
                     float(kCardFirstFrame - kDuskFirstFrame) / float(kVideoFps));
    else
        drawCard(canvas, font, frame - kCardFirstFrame);
}

} // namespace

void generateVideo(const std::filesystem::path& videoFolder, const std::filesystem::path& fontFile)
{
    const TrueTypeFont font(fontFile);
    const std::filesystem::path folder = videoFolder / kVideoFolderName;
    makeFolder(folder);
    VideoCanvas canvas(kVideoWidth, kVideoHeight);
    std::vector<uint8_t> rgb;
    for (int frame = 0; frame < kVideoFrames; ++frame) {
        drawFrame(canvas, font, frame);
        canvas.toRgb(rgb);
        // Frames count from 0 but files from 1, so frame 868 becomes 869.jpg.
        writeJpeg(folder / (std::to_string(frame + 1) + ".jpg"), kVideoWidth, kVideoHeight, rgb.data(), kJpegQuality);
    }
}

} // namespace assetgen
