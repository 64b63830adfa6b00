/*
 * Fills a caller-owned block with equally sized RGBA frames, one file per slot. Worker threads
 * draw slot numbers from a shared atomic counter, decode into a buffer of their own and copy the
 * result over only if its shape is exact; otherwise the slot is painted black. Readers may use a
 * slot once its flag is set, while the tallies and problem lines are plain data, read after the
 * threads are joined.
 */
#include "scene/video_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <stb_image.h>

#include "tavroengine/texturizer.h"

namespace tavro {

namespace {

constexpr int32_t kFrameChannels = 4;

bool decodeWithImageLoader(const std::string& path, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
                           int32_t& channels)
{
    // The warnings were printed from the header already.
    std::vector<ImageWarning> warnings;
    return loadImageFile(path.c_str(), pixels, width, height, channels, &warnings);
}

} // namespace

void paintOpaqueBlack(uint8_t* pixels, uint64_t bytes)
{
    std::memset(pixels, 0, bytes);
    for (uint64_t i = 3; i < bytes; i += 4)
        pixels[i] = 255;
}

std::string undecodableFrameLine(const std::string& file, const char* reason, uint32_t slot)
{
    char text[1024];
    std::snprintf(text, sizeof text, "%s: cannot be decoded (%s); frame %u stays black", file.c_str(),
                  reason ? reason : "unknown reason", slot);
    return text;
}

std::string wrongFrameLine(const std::string& file, int32_t width, int32_t height, int32_t channels,
                           int32_t expectedWidth, int32_t expectedHeight, uint32_t slot)
{
    char text[1024];
    std::snprintf(text, sizeof text, "%s: %i x %i with %i channels instead of %i x %i RGBA; frame %u stays black",
                  file.c_str(), width, height, channels, expectedWidth, expectedHeight, slot);
    return text;
}

// A null block gives zero slots, so no worker writes through it and finished() holds at once. The
// initialisers depend on the members' declaration order: frameSize and slotCount must precede the
// buffers sized from them.
VideoDecode::VideoDecode(uint8_t* block, uint32_t slots, int32_t width, int32_t height, std::vector<std::string> files,
                         FrameFileDecoder decoder)
    : block(block),
      slotCount(block ? slots : 0),
      width(width),
      height(height),
      frameSize(uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * kFrameChannels),
      files(std::move(files)),
      decoder(decoder ? std::move(decoder) : FrameFileDecoder(decodeWithImageLoader)),
      black(frameSize),
      ready(new std::atomic<bool>[slotCount]),
      problemOfSlot(slotCount),
      decodedSlot(slotCount)
{
    paintOpaqueBlack(black.data(), black.size());
    for (uint32_t slot = 0; slot < slotCount; slot++)
        ready[slot].store(false, std::memory_order_relaxed);
}

VideoDecode::~VideoDecode()
{
    stop();
}

void VideoDecode::start(unsigned count)
{
    if (begun)
        return;
    begun = true;
    // Asking for 8 threads with 3 slots gives 3, asking for 0 gives 1.
    count = std::max(1u, std::min(count, std::max(slotCount, 1u)));
    for (unsigned i = 0; i < count; i++) {
        try {
            threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // fewer threads only take longer
        }
    }
    // Not even one thread: the caller's thread does the work.
    if (threads.empty())
        work();
}

void VideoDecode::wait()
{
    // After start(1) this call adds no threads and only joins the one running.
    // hardware_concurrency may return 0, hence the max.
    start(std::max(1u, std::thread::hardware_concurrency()));
    join();
}

void VideoDecode::stop()
{
    // Must precede the join, which would otherwise last until every remaining slot was decoded.
    requestStop();
    join();
}

void VideoDecode::join()
{
    for (std::thread& thread : threads)
        thread.join();
    // Emptying the list lets wait, stop and the destructor follow one another, since a thread can
    // be joined only once.
    threads.clear();
}

uint32_t VideoDecode::decoded() const
{
    return uint32_t(std::count(decodedSlot.begin(), decodedSlot.end(), uint8_t(1)));
}

std::vector<std::string> VideoDecode::problems() const
{
    std::vector<std::string> lines;
    for (const std::string& line : problemOfSlot)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

void VideoDecode::work()
{
    // Slots in order: the early frames are whole first. Each slot is written
    // whole by the one thread that took its number, then marked.
    std::vector<uint8_t> pixels;
    // The stop flag is tested before a number is taken, so a taken slot is always completed. Each
    // thread may overshoot once: 3 slots and 2 threads can leave nextSlot at 5.
    for (uint32_t slot; !stopRequested.load(std::memory_order_relaxed) &&
                        (slot = nextSlot.fetch_add(1, std::memory_order_relaxed)) < slotCount;) {
        decodeSlot(slot, pixels);
        // Release makes the pixels visible to a reader that acquires the flag. Counting comes
        // afterwards, so finished() implies that every flag is set.
        ready[slot].store(true, std::memory_order_release);
        slotsDone.fetch_add(1, std::memory_order_acq_rel);
    }
}

void VideoDecode::decodeSlot(uint32_t slot, std::vector<uint8_t>& pixels)
{
    uint8_t* target = block + uint64_t(slot) * frameSize;
    if (slot >= files.size() || files[slot].empty()) {
        paintOpaqueBlack(target, frameSize);
        return;
    }
    const std::string& file = files[slot];
    // An empty buffer: the loader sizes it to the image.
    pixels.clear();
    int32_t w = 0, h = 0, channels = 0;
    if (!decoder(file, pixels, w, h, channels)) {
        problemOfSlot[slot] = undecodableFrameLine(file, stbi_failure_reason(), slot);
        paintOpaqueBlack(target, frameSize);
        return;
    }
    // The byte count alone is not enough: 384 x 512 has as many bytes as 512 x 384. The size test
    // also keeps the copy below within pixels.
    if (w != width || h != height || channels != kFrameChannels || pixels.size() != frameSize) {
        problemOfSlot[slot] = wrongFrameLine(file, w, h, channels, width, height, slot);
        paintOpaqueBlack(target, frameSize);
        return;
    }
    std::memcpy(target, pixels.data(), frameSize);
    decodedSlot[slot] = 1;
}

} // namespace tavro
