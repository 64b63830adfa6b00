#pragma once
// Small songs for the synthesizer's tests: a few units, a pattern or two.
#include <memory>
#include <vector>

#include "synth/song_format.h"
#include "synth/synth.h"

namespace lorvane::test {

using namespace synth;
using namespace synth::format;

// Track 0 plays `track0` (one pattern per order position); the other tracks
// hold. The Song points into this object: keep it alive while rendering.
struct TinySong {
    Streams streams;
    std::vector<uint8_t> patternBytes;
    std::vector<uint8_t> orderBytes;
    uint32_t orderLength = 0;

    Song song() const
    {
        return {streams.program.data(), uint32_t(streams.programSize),
                streams.params.data(),  uint32_t(streams.paramsSize),
                patternBytes.data(),    uint32_t(patternBytes.size() / kRowsPerPattern),
                orderBytes.data(),      orderLength};
    }
};

template <size_t V>
TinySong tinySong(const std::array<Instrument, V>& voices, const std::vector<Pattern>& track0)
{
    TinySong tiny;
    tiny.streams = assemble(voices);
    // Voices the caller left out run empty programs.
    for (size_t v = V; v < kVoices; ++v)
        tiny.streams.program[tiny.streams.programSize++] = 0;
    tiny.orderLength = uint32_t(track0.size());
    for (const Pattern& p : track0)
        tiny.patternBytes.insert(tiny.patternBytes.end(), p.begin(), p.end());
    const uint8_t holdPattern = uint8_t(track0.size());
    tiny.patternBytes.insert(tiny.patternBytes.end(), kRowsPerPattern, kHold);
    tiny.orderBytes.assign(kTracks * tiny.orderLength, holdPattern);
    for (uint32_t i = 0; i < tiny.orderLength; ++i)
        tiny.orderBytes[i] = uint8_t(i);
    return tiny;
}

// A constant: a pulse wider than its period, +1 times gain / 128.
constexpr Unit constant(uint8_t gain)
{
    return oscillator({.wave = Wave::Pulse, .transpose = 0, .color = 255, .gain = gain, .lowFrequency = true});
}

// Plays one note at row 0 and holds it.
constexpr Pattern kNoteA3 = pattern("A-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");

// A fresh synthesizer that renders a song step by step.
struct Player {
    std::unique_ptr<Synth> synth = std::make_unique<Synth>();
    Song song;

    explicit Player(const TinySong& tiny) : song(tiny.song()) { resetSynth(*synth); }

    // Renders the next frames; returns them interleaved.
    std::vector<float> render(uint64_t frames)
    {
        std::vector<float> out(2 * frames);
        renderFrames(*synth, song, out.data(), frames);
        return out;
    }
    VoiceState& voice(uint32_t v) { return synth->state.voices[v]; }
    UnitSlot& unit(uint32_t v, uint32_t slot) { return synth->state.voices[v].units[slot - 1]; }
};

} // namespace lorvane::test
