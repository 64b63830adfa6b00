/*
 * Walks one track's rows in order, converts each to seconds and counts those within the span that
 * start a note.
 */
#include "tools/song/song_notes.h"

namespace song_tool {

size_t notesStarted(const synth::Song& song, uint32_t track, Span span)
{
    if (track >= synth::kTracks)
        return 0;
    size_t count = 0;
    const uint32_t rows = song.orderLength * synth::kRowsPerPattern;
    for (uint32_t row = 0; row < rows; ++row) {
        // The product is taken in 64 bits so a late row's sample position does not wrap.
        const double start = double(uint64_t(row) * synth::kSamplesPerRow) / synth::kSampleRate;
        if (start < span.start || start >= span.end)
            continue;
        // Orders lie track after track: with orderLength 8, track 2 begins at entry 16.
        const uint8_t pattern = song.orders[track * song.orderLength + row / synth::kRowsPerPattern];
        // An entry past the last pattern counts as no notes and must not index patterns.
        if (pattern >= song.patternCount)
            continue;
        const uint8_t note = song.patterns[pattern * synth::kRowsPerPattern + row % synth::kRowsPerPattern];
        count += note != synth::kNoteOff && note != synth::kHold ? 1 : 0;
    }
    return count;
}

} // namespace song_tool
