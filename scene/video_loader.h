#pragma once
// The flip-book video: numbered JPEG frames decoded once at start-up into one
// block, and the mapped texture and stream that play it.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/video_stream.h"

namespace tavro {

class Scene;

// Where the frames come from and what they must be. The show uses the
// defaults; tests use tiny frames.
struct VideoSource {
    std::string folder = "assets/video/";
    int32_t width = 512;
    int32_t height = 384;
    uint32_t slots = 869;
    // false: the texture and the stream are made, nothing is read or decoded
    // (the show's logic without pictures).
    bool decode = true;
};

// The material that becomes the video screen.
constexpr uint32_t kScreenMaterial = 15;

// Highest file number tried in each subfolder.
constexpr uint32_t kLastVideoFileNumber = 999;

// The frames of a source, decoded into their slots.
struct DecodedVideo {
    // slots x (width x height x 4) bytes of RGBA; a slot no file filled is
    // opaque black. Empty when the block could not be allocated.
    FrameBlock frames;
    // Files found, in slot order: subfolders by name, then 1.jpg, 2.jpg, ...
    // until one is missing. A file that cannot be used keeps its slot (black),
    // so the frames after it keep their numbers.
    std::vector<std::string> files;
    uint32_t decoded = 0; // files whose pixels are in their slot
    // What to print, one line each, in slot order: problems with the folder
    // or a file, and loadImageFile's warnings, each distinct one once with
    // the number of further files that had it.
    std::vector<std::string> messages;
};

// Scans the source's subfolders and decodes the files found, spread over
// `threads` threads (0: one per core). The result does not depend on the
// number of threads.
DecodedVideo decodeVideoFrames(const VideoSource& source, unsigned threads = 0);

// Makes the video texture, fills the frame block from the source's
// subfolders, appends the (paused) stream to scene.videos and turns material
// kScreenMaterial into the screen. Problems print one line each on standard
// error and leave black frames; the show goes on.
void loadVideo(Scene& scene, const VideoSource& source = {});

} // namespace tavro
