#include "tools/song/wav_file.h"

#include <cstdio>
#include <cstring>

namespace song_tool {

namespace {

void put16(unsigned char*& at, uint16_t v)
{
    *at++ = uint8_t(v);
    *at++ = uint8_t(v >> 8);
}

void put32(unsigned char*& at, uint32_t v)
{
    put16(at, uint16_t(v));
    put16(at, uint16_t(v >> 16));
}

void putTag(unsigned char*& at, const char* tag)
{
    std::memcpy(at, tag, 4);
    at += 4;
}

} // namespace

bool writeFloatWav(const char* path, const float* samples, uint64_t frames, uint32_t sampleRate)
{
    constexpr uint16_t kFormatIeeeFloat = 3;
    constexpr uint16_t kChannels = 2;
    constexpr uint16_t kBlockAlign = kChannels * sizeof(float);
    const uint32_t dataBytes = uint32_t(frames * kBlockAlign);

    // RIFF header, an 18-byte fmt chunk and the fact chunk non-PCM formats carry.
    unsigned char header[58];
    unsigned char* at = header;
    putTag(at, "RIFF");
    put32(at, uint32_t(sizeof header - 8 + dataBytes));
    putTag(at, "WAVE");
    putTag(at, "fmt ");
    put32(at, 18);
    put16(at, kFormatIeeeFloat);
    put16(at, kChannels);
    put32(at, sampleRate);
    put32(at, sampleRate * kBlockAlign);
    put16(at, kBlockAlign);
    put16(at, 32);
    put16(at, 0);
    putTag(at, "fact");
    put32(at, 4);
    put32(at, uint32_t(frames));
    putTag(at, "data");
    put32(at, dataBytes);

    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(header, sizeof header, 1, file) == 1;
    // Samples are written as the machine stores them: little-endian on every
    // platform the show runs on.
    ok = ok && std::fwrite(samples, kBlockAlign, frames, file) == frames;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

} // namespace song_tool
