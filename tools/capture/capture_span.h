#pragma once
// Which frames of the show a capture holds and which samples of the song go
// with them. Frame k of the show's fixed-step clock is drawn at demo time
// k / fps; the song's sample n plays at demo time n / sampleRate, since the
// music starts with the first frame. So the capture's audio starts at the
// sample of its first frame and ends at the sample of the frame after its
// last, and video frame k and its audio line up to within one sample.
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/synth.h"

namespace capture {

struct FrameSpan {
    uint64_t first = 0; // frame number on the show's clock, from 0
    uint64_t count = 0;
    double fps = 60.0;

    double frameMs(uint64_t frame) const { return double(frame) * 1000.0 / fps; }
};

struct SampleSpan {
    uint64_t first = 0;
    uint64_t count = 0;
};

// The frames from `fromSeconds` up to, not including, `toSeconds`, each end
// rounded to the nearest frame.
FrameSpan frameSpan(double fromSeconds, double toSeconds, double fps);

// The song's sample that plays when the show draws `frame`.
uint64_t sampleAtFrame(uint64_t frame, double fps, uint32_t sampleRate);

SampleSpan songSamples(const FrameSpan& frames, uint32_t sampleRate);

// The song's own samples of one span, block by block: the synthesizer plays
// from the song's start (its state depends on everything before) and what
// comes before the span is dropped.
class SongStream {
public:
    SongStream(const synth::Song& song, SampleSpan span);
    ~SongStream();

    // Up to maxFrames stereo frames (left, right) of the span into out, in
    // order; 0 once the span is done.
    uint64_t read(float* out, uint64_t maxFrames);

    uint64_t remaining() const { return span_.count - done_; }

private:
    const synth::Song& song_;
    SampleSpan span_;
    std::unique_ptr<synth::Synth> synth_; // about 6 MB
    uint64_t played_ = 0;                 // frames the synthesizer has rendered
    uint64_t done_ = 0;                   // frames of the span handed out
    std::vector<float> skipped_;
};

} // namespace capture
