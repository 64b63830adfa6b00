#pragma once
// What a song's note data says, where a rendering cannot tell: which notes a
// track starts in a span of the show.
#include <cstddef>
#include <cstdint>

#include "synth/synth.h"
#include "tools/song/song_analysis.h"

namespace song_tool {

// The notes `track` of `song` starts in rows that begin within `span`
// (start inclusive, end exclusive).
size_t notesStarted(const synth::Song& song, uint32_t track, Span span);

} // namespace song_tool
