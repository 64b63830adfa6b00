#pragma once
// The encoding side of a capture: frames handed over through a bounded queue
// to a thread that feeds them to the encoder, and a second thread that feeds
// it the song's samples for the same span. The renderer only ever waits for
// room in the queue; the encoder only ever waits for the next frame.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/capture/capture_span.h"
#include "tools/capture/encoder_process.h"
#include "tools/capture/frame_queue.h"

namespace capture {

class CaptureEncoder {
public:
    // Frames in the queue: enough to ride out the encoder's uneven pace (it
    // takes frames in bursts as its look-ahead fills), few enough that the
    // memory stays small even at 1920 x 1080.
    static constexpr size_t kQueuedFrames = 4;

    CaptureEncoder(EncoderSettings settings, const synth::Song& song, SampleSpan audio,
                   size_t queuedFrames = kQueuedFrames);
    ~CaptureEncoder();
    CaptureEncoder(const CaptureEncoder&) = delete;
    CaptureEncoder& operator=(const CaptureEncoder&) = delete;

    // Starts the encoder and its two feeding threads; false with the reason
    // when the encoder cannot start.
    bool start(std::string& error);

    // Hands over one frame (RGBA, width x height x 4 bytes, rows top to
    // bottom); waits while the queue is full. False once the encoder has
    // stopped taking frames: rendering more is pointless, finish() says why.
    bool addFrame(std::vector<uint8_t> rgba);

    // No more frames: lets the encoder write what it was given and close the
    // file, its sound ending with the last frame. Empty on success, else the
    // encoder's reason.
    std::string finish();

    // Stops the encoder without finishing the file (the caller removes it).
    void abandon();

    // Frames the encoder has taken so far.
    uint64_t framesTaken() const { return framesTaken_.load(); }

private:
    void feedVideo();
    void feedAudio();

    EncoderSettings settings_;
    EncoderProcess process_;
    FrameQueue<std::vector<uint8_t>> queue_;
    SongStream song_;
    std::thread videoFeeder_;
    std::thread audioFeeder_;
    std::atomic<bool> encoderGone_{false};
    std::atomic<uint64_t> framesTaken_{0};
};

} // namespace capture
