#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tavro {

class Scene;
struct MappedTexture;

// Leaves new elements uninitialised. The frame block is 652 MiB: zeroing it
// first would cost seconds of page faults on one thread, while the decoder
// writes every byte of it anyway, on all cores.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Decoded frames one after another, each exactly one frame size.
using FrameBlock = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// No texture: such a stream never copies and never steps.
constexpr uint32_t kNoVideoTexture = UINT32_MAX;

// One playing flip-book of frames shown through a mapped texture.
struct VideoStream {
    // Position of the texture in the registry's mappedTextures. An index, not
    // a pointer: that list grows (and may move) while textures are registered
    // after the video, and a copied stream (the timeline keeps some) stays
    // valid. The descriptor index of the texture is the material's business.
    uint32_t texture = kNoVideoTexture;
    int32_t fps = 0;           // 0 (or less) = paused: never advanced
    int64_t lastFrameTime = 0; // ns
    int64_t nextFrameTime = 0; // ns
    const uint8_t* frames = nullptr;
    uint64_t totalBytes = 0; // the part of the block the stream loops over
    uint64_t offset = 0;     // byte offset of the next frame to copy
};

// What one step of a stream may touch: the texture record the frame goes to,
// the size of one frame (which steps the offset), and the block the stream's
// frames must lie in. A frame outside the block is never read.
struct VideoTarget {
    MappedTexture* texture = nullptr;
    uint64_t frameBytes = 0;
    const uint8_t* block = nullptr;
    uint64_t blockBytes = 0;
    // While the block is still being filled: one flag per frame of the block,
    // set once that frame is whole, and the black frame shown in place of one
    // that is not. Null: every frame is whole.
    const std::atomic<bool>* frameReady = nullptr;
    uint64_t readyFlags = 0;
    const uint8_t* blackFrame = nullptr;
};

// The stream's texture record in the scene's registry, or null.
MappedTexture* streamTexture(const Scene& scene, const VideoStream& stream);

// Bytes of one frame of the stream: channels x height x width x layers of its
// texture (the texture record is there also with a headless registry); 0
// without a texture.
uint64_t streamFrameBytes(const Scene& scene, const VideoStream& stream);

// The stream's texture, frame size and the scene's frame block, with the
// flags of the decode that fills it.
VideoTarget videoTarget(const Scene& scene, const VideoStream& stream);

// When a frame is due at nowNs, queues the frame at offset for the texture
// (queueMappedFrame: the block outlives the run, so the pixels are read
// when a drawn frame stages them) and schedules the next one 1000 / fps
// whole milliseconds later; the frames loop over totalBytes. An offset whose
// frame would end past totalBytes starts the loop again at 0. A frame the
// decode has not finished yet is queued as black. A frame is only queued
// when the texture takes frames of its size and the whole frame lies in the
// block; otherwise the stream still steps (the show's timing without
// pictures). A stream without a whole frame to play does nothing.
// Returns whether the stream stepped.
bool advanceVideoStream(VideoStream& stream, int64_t nowNs, const VideoTarget& target = {});

// The same for a stream of the scene's, with videoTarget.
bool advanceVideoStream(Scene& scene, VideoStream& stream, int64_t nowNs);

} // namespace tavro
