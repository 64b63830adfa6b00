#pragma once
// The show's built-in song.
#include "synth/synth.h"

namespace synth {

const Song& builtInSong();

// The built-in song's kick drum: its track, so the song tool can tell that the
// breakdown has none.
constexpr uint32_t kKickTrack = 2;

} // namespace synth
