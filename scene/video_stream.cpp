#include "scene/video_stream.h"

#include "scene/scene.h"
#include "tavroengine/texture.h"
#include "tavroengine/texturizer.h"

namespace tavro {

namespace {

// Whether [frames + offset, + bytes) lies inside [block, block + blockBytes),
// compared as addresses so that no pointer past the block is ever formed.
bool frameInBlock(const VideoStream& stream, uint64_t bytes, const VideoTarget& target)
{
    if (!stream.frames || !target.block)
        return false;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(target.block);
    const uintptr_t frames = reinterpret_cast<uintptr_t>(stream.frames);
    if (frames < begin || frames - begin > target.blockBytes)
        return false;
    const uint64_t start = uint64_t(frames - begin);
    return stream.offset <= target.blockBytes - start && bytes <= target.blockBytes - start - stream.offset;
}

// Whether the decode has finished the frame at the stream's offset (which
// lies in the block). The acquire pairs with the decode's release: the
// frame's bytes are all there before they are copied.
bool frameIsWhole(const VideoStream& stream, uint64_t bytes, const VideoTarget& target)
{
    const uint64_t start =
        uint64_t(reinterpret_cast<uintptr_t>(stream.frames) - reinterpret_cast<uintptr_t>(target.block)) +
        stream.offset;
    if (start % bytes != 0 || start / bytes >= target.readyFlags)
        return false;
    return target.frameReady[start / bytes].load(std::memory_order_acquire);
}

} // namespace

MappedTexture* streamTexture(const Scene& scene, const VideoStream& stream)
{
    if (!scene.texturizer || stream.texture >= scene.texturizer->mappedTextures.size())
        return nullptr;
    return &scene.texturizer->mappedTextures[stream.texture];
}

uint64_t streamFrameBytes(const Scene& scene, const VideoStream& stream)
{
    const MappedTexture* texture = streamTexture(scene, stream);
    return texture ? frameBytes(*texture) : 0;
}

VideoTarget videoTarget(const Scene& scene, const VideoStream& stream)
{
    VideoTarget target;
    target.texture = streamTexture(scene, stream);
    target.frameBytes = target.texture ? frameBytes(*target.texture) : 0;
    target.block = scene.videoFrames.data();
    target.blockBytes = scene.videoFrames.size();
    if (const VideoDecode* decode = scene.videoDecode.get(); decode && decode->frameBytes() == target.frameBytes) {
        target.frameReady = decode->readyFlags();
        target.readyFlags = decode->slots();
        target.blackFrame = decode->blackFrame();
    }
    return target;
}

bool advanceVideoStream(VideoStream& stream, int64_t nowNs, const VideoTarget& target)
{
    const uint64_t frameSize = target.frameBytes;
    if (stream.fps <= 0 || nowNs < stream.nextFrameTime || frameSize == 0 || stream.totalBytes < frameSize)
        return false;
    // A seek past the end (or a shorter stream) starts the loop again rather
    // than reading beyond it.
    if (stream.offset > stream.totalBytes - frameSize)
        stream.offset = 0;
    if (target.texture && frameBytes(*target.texture) == frameSize && frameInBlock(stream, frameSize, target)) {
        const uint8_t* pixels = stream.frames + stream.offset;
        if (target.frameReady && !frameIsWhole(stream, frameSize, target))
            pixels = target.blackFrame;
        if (pixels)
            queueMappedFrame(*target.texture, pixels);
    }
    stream.lastFrameTime = nowNs;
    stream.offset += frameSize;
    if (stream.offset > stream.totalBytes - frameSize)
        stream.offset = 0;
    stream.nextFrameTime = nowNs + int64_t(1000 / stream.fps) * 1000000;
    return true;
}

bool advanceVideoStream(Scene& scene, VideoStream& stream, int64_t nowNs)
{
    return advanceVideoStream(stream, nowNs, videoTarget(scene, stream));
}

} // namespace tavro
