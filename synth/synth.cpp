// The renderer: row updates, and the song's frames in blocks of samples where
// the song allows it, one sample at a time where it does not.
#include "synth/synth.h"

#include <algorithm>
#include <cstring>

#include "synth/block_renderer.h"
#include "synth/decoded_song.h"
#include "synth/flush_denormals.h"
#include "synth/sample_renderer.h"

namespace synth {

namespace {

void startRow(Synth& synth, const Song& song, uint32_t row)
{
    const uint32_t position = row / kRowsPerPattern;
    if (position >= song.orderLength)
        return;
    const uint32_t rowInPattern = row % kRowsPerPattern;
    for (uint32_t track = 0; track < kTracks; ++track) {
        const uint32_t pattern = song.orders[track * song.orderLength + position];
        if (pattern >= song.patternCount)
            continue;
        const uint8_t note = song.patterns[pattern * kRowsPerPattern + rowInPattern];
        VoiceState& voice = synth.state.voices[track];
        if (note == kHold)
            continue;
        if (note == kNoteOff) {
            voice.currentNote = 0;
            continue;
        }
        std::memset(&voice, 0, sizeof voice);
        voice.triggerNote = note;
        voice.currentNote = note;
    }
}

void advance(Synth& synth, uint32_t frames)
{
    synth.sampleCounter += frames;
    synth.sampleInRow += frames;
    if (synth.sampleInRow == kSamplesPerRow) {
        synth.sampleInRow = 0;
        ++synth.row;
    }
}

void render(Synth& synth, const Song& song, float* out, uint64_t frames, bool inBlocks)
{
    // Both renderers run in the same mode, so they stay bit-identical; every
    // thread that renders (audio, tools, tests, benchmarks) gets it here.
    const FlushDenormals flushDenormals;
    DecodedSong decoded;
    decodeSong(song, decoded);
    BlockPlan plan;
    inBlocks = inBlocks && planBlocks(decoded, plan);
    while (frames > 0) {
        if (synth.sampleInRow == 0)
            startRow(synth, song, synth.row);
        uint32_t count = 1;
        if (inBlocks) {
            // Notes change only at row starts, so a block never crosses one.
            count = uint32_t(std::min<uint64_t>({frames, kSamplesPerRow - synth.sampleInRow, plan.blockFrames}));
            renderBlock(synth, decoded, plan, out, count);
        } else {
            renderSample(synth, decoded, out);
        }
        advance(synth, count);
        out += 2 * count;
        frames -= count;
    }
}

} // namespace

void resetSynth(Synth& synth)
{
    std::memset(&synth, 0, sizeof synth);
    synth.noiseSeed = 1;
}

void renderFrames(Synth& synth, const Song& song, float* out, uint64_t frames)
{
    render(synth, song, out, frames, true);
}

void renderFramesSampleBySample(Synth& synth, const Song& song, float* out, uint64_t frames)
{
    render(synth, song, out, frames, false);
}

} // namespace synth
