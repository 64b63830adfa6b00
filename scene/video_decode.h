#pragma once
// The video's frames decoded into their slots of the frame block on threads
// of their own, so that neither the first picture nor the show waits for
// them: a slot is marked ready once it holds its whole picture, and until
// then the stream shows black in its place.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavro {

// Decodes one frame file as loadImageFile does (three channels widened to
// four), without its warnings: those were printed from the file's header
// before the decode began. Tests put decoders here that wait, or fail.
using FrameFileDecoder = std::function<bool(const std::string& path, std::vector<uint8_t>& pixels, int32_t& width,
                                            int32_t& height, int32_t& channels)>;

// Zero colour, full alpha: black whether or not the screen blends.
void paintOpaqueBlack(uint8_t* pixels, uint64_t bytes);

// The lines about a frame file that cannot be used, the same whether its
// header or its decode showed it; its slot stays black.
std::string undecodableFrameLine(const std::string& file, const char* reason, uint32_t slot);
std::string wrongFrameLine(const std::string& file, int32_t width, int32_t height, int32_t channels,
                           int32_t expectedWidth, int32_t expectedHeight, uint32_t slot);

class VideoDecode {
public:
    // files[k] is decoded into slot k of block (slots frames of width x height
    // RGBA); a slot without a file (or an empty name) becomes opaque black.
    // An empty decoder means loadImageFile.
    VideoDecode(uint8_t* block, uint32_t slots, int32_t width, int32_t height, std::vector<std::string> files,
                FrameFileDecoder decoder = {});
    // Stops and joins: the block must outlive the threads.
    ~VideoDecode();
    VideoDecode(const VideoDecode&) = delete;
    VideoDecode& operator=(const VideoDecode&) = delete;

    // Begins on `threads` threads (at least one), slots in order; does
    // nothing once begun.
    void start(unsigned threads);
    bool started() const { return begun; }
    // Every slot is whole (each slot is marked once it is).
    bool finished() const { return slotsDone.load(std::memory_order_acquire) == slotCount; }
    // Starts on every core if it has not begun, and returns when all slots
    // are whole.
    void wait();
    // Asks the threads to stop after the frame each is on, without waiting.
    void requestStop() { stopRequested.store(true, std::memory_order_relaxed); }
    // Asks them and joins them; slots not reached stay unmarked.
    void stop();

    // One flag per slot, set (release) once the slot holds its picture.
    const std::atomic<bool>* readyFlags() const { return ready.get(); }
    uint32_t slots() const { return slotCount; }
    uint64_t frameBytes() const { return frameSize; }
    // One frame of opaque black, shown for a slot not yet ready.
    const uint8_t* blackFrame() const { return black.data(); }

    // After wait or stop: the frames decoded, and the lines about the files
    // that could not be used (in slot order).
    uint32_t decoded() const;
    std::vector<std::string> problems() const;

    // Whether the problems were printed; kept by the thread that prints them.
    bool reported = false;

private:
    void work();
    void decodeSlot(uint32_t slot, std::vector<uint8_t>& pixels);
    void join();

    uint8_t* block;
    uint32_t slotCount;
    int32_t width;
    int32_t height;
    uint64_t frameSize;
    std::vector<std::string> files;
    FrameFileDecoder decoder;
    std::vector<uint8_t> black;
    std::unique_ptr<std::atomic<bool>[]> ready;
    // Written only by the thread that took the slot; read after the join.
    std::vector<std::string> problemOfSlot;
    std::vector<uint8_t> decodedSlot;
    std::atomic<uint32_t> nextSlot{0};
    std::atomic<uint32_t> slotsDone{0};
    std::atomic<bool> stopRequested{false};
    std::vector<std::thread> threads;
    bool begun = false;
};

// The decode filling a scene's frame block belongs to that scene alone: a
// copy of the scene (tests take them) gets its own block and no decode, and
// a scene assigned to loses its decode. The assignment copies the block
// before it comes here, so only scenes whose decode has ended are assigned.
struct VideoDecodeOwner {
    std::unique_ptr<VideoDecode> decode;

    VideoDecodeOwner() = default;
    VideoDecodeOwner(const VideoDecodeOwner&) noexcept {}
    VideoDecodeOwner& operator=(const VideoDecodeOwner&)
    {
        decode.reset();
        return *this;
    }
    VideoDecode* get() const { return decode.get(); }
};

} // namespace tavro
