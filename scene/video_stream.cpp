#include "scene/video_stream.h"

#include "tavroengine/texture.h"

namespace tavro {

bool advanceVideoStream(VideoStream& stream, int64_t nowNs)
{
    if (stream.fps == 0 || nowNs < stream.nextFrameTime || !stream.texture || stream.totalBytes == 0)
        return false;
    const uint64_t frameSize = frameBytes(*stream.texture);
    writeMappedFrame(*stream.texture, stream.frames + stream.offset);
    stream.lastFrameTime = nowNs;
    stream.offset = (stream.offset + frameSize) % stream.totalBytes;
    stream.nextFrameTime = nowNs + int64_t(1000 / stream.fps) * 1000000;
    return true;
}

} // namespace tavro
