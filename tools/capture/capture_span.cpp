/*
 * Rounds a span of seconds to frames and those frames to song samples, then streams the samples
 * from a synthesizer. The first read plays and drops everything before the span; later reads carry
 * on from there.
 */
#include "tools/capture/capture_span.h"

#include <algorithm>
#include <cmath>

namespace capture {

FrameSpan frameSpan(double fromSeconds, double toSeconds, double fps)
{
    FrameSpan span;
    span.fps = fps;
    span.first = uint64_t(std::llround(fromSeconds * fps));
    const uint64_t end = uint64_t(std::llround(toSeconds * fps));
    // The counts are unsigned, so an end before the start must become 0 here, not wrap round.
    span.count = end > span.first ? end - span.first : 0;
    return span;
}

uint64_t sampleAtFrame(uint64_t frame, double fps, uint32_t sampleRate)
{
    return uint64_t(std::llround(double(frame) * double(sampleRate) / fps));
}

SampleSpan songSamples(const FrameSpan& frames, uint32_t sampleRate)
{
    const uint64_t first = sampleAtFrame(frames.first, frames.fps, sampleRate);
    const uint64_t end = sampleAtFrame(frames.first + frames.count, frames.fps, sampleRate);
    // Both ends are rounded from the song's start, so adjoining spans meet exactly: at 44100 Hz
    // and 240 fps, frames 1, 2 and 3 begin at samples 184, 368 and 551.
    return {first, end - first};
}

SongStream::SongStream(const synth::Song& song, SampleSpan span)
    : song_(song), span_(span), synth_(std::make_unique<synth::Synth>())
{
    synth::resetSynth(*synth_);
}

SongStream::~SongStream() = default;

uint64_t SongStream::read(float* out, uint64_t maxFrames)
{
    constexpr uint64_t kSkipBlock = 1 << 14;
    while (played_ < span_.first) {
        const uint64_t frames = std::min(kSkipBlock, span_.first - played_);
        skipped_.resize(frames * 2);
        synth::renderFrames(*synth_, song_, skipped_.data(), frames);
        played_ += frames;
    }
    // The skipping never runs again, so its buffer can go.
    skipped_.clear();
    skipped_.shrink_to_fit();
    const uint64_t frames = std::min(maxFrames, remaining());
    if (frames == 0)
        return 0;
    synth::renderFrames(*synth_, song_, out, frames);
    played_ += frames;
    done_ += frames;
    return frames;
}

} // namespace capture
