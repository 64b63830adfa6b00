#pragma once
// The flip-book video: numbered JPEG frames decoded once at start-up into one
// block, and the mapped texture and stream that play it.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/video_decode.h"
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
    // How a frame file is decoded; empty: loadImageFile.
    FrameFileDecoder decodeFile;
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
// `threads` threads (0: one per core), and returns when all are decoded. The
// result does not depend on the number of threads. The messages are those of
// the files' headers (the image loader's warnings and the files that cannot
// be frames) in slot order, then those of files whose decode failed.
DecodedVideo decodeVideoFrames(const VideoSource& source, unsigned threads = 0);

// Makes the video texture, lists the frame files and reads their headers,
// appends the (paused) stream to scene.videos and turns material
// kScreenMaterial into the screen. The frame block is allocated but not yet
// filled: startVideoDecode fills it while the show plays, and until a slot is
// whole the stream shows black for it. Problems print one line each on
// standard error and leave black frames; the show goes on.
void loadVideo(Scene& scene, const VideoSource& source = {});

// Starts decoding the frames loadVideo found, on one thread, so that the
// other core stays with the show; does nothing once started.
void startVideoDecode(Scene& scene);
// Once the decode has ended: prints the lines about frames that could not be
// decoded (once). Returns at once while it still runs.
void reportVideoDecode(Scene& scene);
// Decodes every frame (on all cores, if the decode has not started) and
// prints those lines: for tools that need every frame at once.
void waitForVideoDecode(Scene& scene);
// Stops the decode after the frames it is on (at the end of the show, which
// does not wait for the rest) and prints those lines for the frames reached.
void stopVideoDecode(Scene& scene);

} // namespace tavro
