#pragma once
// Reading a video file back the way a player would, with Debian's ffprobe
// and ffmpeg: its streams, its decoded frames and its decoded sound.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane::test {

struct StreamInfo {
    std::string type;  // "video", "audio"
    std::string codec; // "h264", "aac"
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    int64_t frames = 0;
    double seconds = 0.0;
    int sampleRate = 0;
    int channels = 0;
};

std::vector<StreamInfo> probeStreams(const std::string& path);

// Every frame, decoded to RGB8, rows top to bottom.
std::vector<std::vector<uint8_t>> decodeFrames(const std::string& path, int width, int height);

// The sound, decoded to interleaved stereo float at 44100 Hz.
std::vector<float> decodeSound(const std::string& path);

// The lag (in stereo frames, within +-maxLag) at which `decoded` matches
// `reference` best, and the normalised correlation there (1: the same
// waveform), over the left channel of the first `length` frames.
struct Alignment {
    int64_t lag = 0;
    double correlation = 0.0;
};
Alignment align(const std::vector<float>& decoded, const std::vector<float>& reference, int64_t length, int64_t maxLag);

} // namespace lorvane::test
