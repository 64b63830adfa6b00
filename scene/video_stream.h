#pragma once
#include <cstdint>

namespace tavro {

struct MappedTexture;

// One playing flip-book of frames copied into a mapped texture.
struct VideoStream {
    MappedTexture* texture = nullptr;
    int32_t fps = 0;               // 0 = paused: never advanced
    int64_t lastFrameTime = 0;     // ns
    int64_t nextFrameTime = 0;     // ns
    const uint8_t* frames = nullptr;
    uint64_t totalBytes = 0;       // the part of the block the stream loops over
    uint64_t offset = 0;           // byte offset of the next frame to copy
};

// When a frame is due at nowNs, copies it into the texture and schedules the
// next one 1000 / fps whole milliseconds later; the frames loop.
// Returns whether a frame was copied.
bool advanceVideoStream(VideoStream& stream, int64_t nowNs);

} // namespace tavro
