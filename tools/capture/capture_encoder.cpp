#include "tools/capture/capture_encoder.h"

namespace capture {

CaptureEncoder::CaptureEncoder(EncoderSettings settings, const synth::Song& song, SampleSpan audio, size_t queuedFrames)
    : settings_(std::move(settings)), queue_(queuedFrames), song_(song, audio)
{
}

CaptureEncoder::~CaptureEncoder()
{
    abandon();
}

bool CaptureEncoder::start(std::string& error)
{
    if (!process_.start(settings_, error))
        return false;
    videoFeeder_ = std::thread([this] { feedVideo(); });
    audioFeeder_ = std::thread([this] { feedAudio(); });
    return true;
}

bool CaptureEncoder::addFrame(std::vector<uint8_t> rgba)
{
    if (encoderGone_.load())
        return false;
    return queue_.push(std::move(rgba));
}

void CaptureEncoder::feedVideo()
{
    while (std::optional<std::vector<uint8_t>> frame = queue_.pop()) {
        if (!writeAll(process_.videoInput(), frame->data(), frame->size())) {
            // The encoder ended before its input did: it failed, and its
            // exit says why. Let the renderer go.
            encoderGone_.store(true);
            queue_.abandon();
            break;
        }
        framesTaken_.fetch_add(1);
    }
    process_.closeVideo();
}

void CaptureEncoder::feedAudio()
{
    // About 0.1 s a block: small next to a pipe's worth of reading ahead.
    std::vector<float> block(4096 * 2);
    while (uint64_t frames = song_.read(block.data(), block.size() / 2)) {
        // Failing here is no error of its own: the encoder stops reading the
        // sound once the video has ended (a stopped capture), and when it
        // failed, its exit says so.
        if (!writeAll(process_.audioInput(), block.data(), frames * 2 * sizeof(float)))
            break;
    }
    process_.closeAudio();
}

std::string CaptureEncoder::finish()
{
    if (!videoFeeder_.joinable())
        return "the encoder was not started";
    queue_.close();
    videoFeeder_.join();
    const std::string reason = process_.wait();
    // The encoder has ended: the sound's writes fail if it still had any.
    audioFeeder_.join();
    return reason;
}

void CaptureEncoder::abandon()
{
    if (!videoFeeder_.joinable() && !audioFeeder_.joinable())
        return;
    // Ending the encoder lets both feeders out of any write they wait in.
    process_.kill();
    queue_.abandon();
    if (videoFeeder_.joinable())
        videoFeeder_.join();
    if (audioFeeder_.joinable())
        audioFeeder_.join();
}

} // namespace capture
