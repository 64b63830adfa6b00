/*
 * Turns the text and raw bytes that command-line media tools print into values a test can compare.
 * Stream facts come from one line of text per stream, while pictures and sound come as headerless
 * bytes that are cut up by size alone. Each reader starts its own process and keeps nothing
 * between calls. The alignment search starts none: it works on interleaved stereo samples already
 * in memory, as the sound reader returns them.
 */
#include "tests/tools/capture/media_files.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "tests/support/process.h"

namespace lorvane::test {

namespace {

std::string field(const std::string& line, const std::string& name)
{
    const std::string key = name + "=";
    size_t at = 0;
    while ((at = line.find(key, at)) != std::string::npos) {
        // A match counts only at the start of a field, so "width=" is not found inside
        // "coded_width=800".
        if (at == 0 || line[at - 1] == '|') {
            const size_t start = at + key.size();
            // For the last field find gives npos, and substr cuts the oversized length at the end
            // of the line.
            return line.substr(start, line.find('|', start) - start);
        }
        at += key.size();
    }
    return "";
}

double number(const std::string& text)
{
    // A field absent from the line reads as 0, so an audio stream gets width 0.
    return text.empty() || text == "N/A" ? 0.0 : std::stod(text);
}

} // namespace

std::vector<StreamInfo> probeStreams(const std::string& path)
{
    const std::string text =
        run("ffprobe -v error -show_entries "
            "stream=codec_type,codec_name,pix_fmt,width,height,nb_frames,duration,sample_rate,channels "
            "-of compact=p=0 '" +
            path + "'");
    std::vector<StreamInfo> streams;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        StreamInfo s;
        s.type = field(line, "codec_type");
        s.codec = field(line, "codec_name");
        s.pixelFormat = field(line, "pix_fmt");
        s.width = int(number(field(line, "width")));
        s.height = int(number(field(line, "height")));
        s.frames = int64_t(number(field(line, "nb_frames")));
        s.seconds = number(field(line, "duration"));
        s.sampleRate = int(number(field(line, "sample_rate")));
        s.channels = int(number(field(line, "channels")));
        streams.push_back(s);
    }
    return streams;
}

std::vector<std::vector<uint8_t>> decodeFrames(const std::string& path, int width, int height)
{
    const std::string raw = run("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -");
    // Three bytes per pixel without row padding: 800 x 600 makes 1440000 bytes. The size passed in
    // must be the video's own, as the bytes carry no frame boundaries.
    const size_t frameBytes = size_t(width) * size_t(height) * 3;
    std::vector<std::vector<uint8_t>> frames;
    // An incomplete last frame is dropped.
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        frames.emplace_back(raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + frameBytes));
    return frames;
}

std::vector<float> decodeSound(const std::string& path)
{
    const std::string raw = run("ffmpeg -v error -i '" + path + "' -map 0:a -f f32le -ac 2 -ar 44100 -");
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

Alignment align(const std::vector<float>& decoded, const std::vector<float>& reference, int64_t length, int64_t maxLag)
{
    // Below the lowest possible correlation of -1, so the first lag tried replaces it.
    Alignment best{0, -2.0};
    // Frames outside the samples count as silence, which lets a lag reach past either end.
    const auto left = [](const std::vector<float>& s, int64_t frame) {
        return frame >= 0 && size_t(frame) * 2 < s.size() ? double(s[size_t(frame) * 2]) : 0.0;
    };
    for (int64_t lag = -maxLag; lag <= maxLag; lag++) {
        double product = 0.0, decodedEnergy = 0.0, referenceEnergy = 0.0;
        for (int64_t i = 0; i < length; i++) {
            // A positive lag means the decoded sound runs late.
            const double d = left(decoded, i + lag), r = left(reference, i);
            product += d * r;
            decodedEnergy += d * d;
            referenceEnergy += r * r;
        }
        // Dividing by both energies cancels loudness: a copy at half volume still scores 1.
        // Silence on either side scores 0 instead of dividing by zero.
        const double correlation =
            decodedEnergy > 0.0 && referenceEnergy > 0.0 ? product / std::sqrt(decodedEnergy * referenceEnergy) : 0.0;
        // On a tie the smallest lag stays, so pure silence reports -maxLag.
        if (correlation > best.correlation)
            best = {lag, correlation};
    }
    return best;
}

} // namespace lorvane::test
