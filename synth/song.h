#pragma once
// The show's built-in song.
#include "synth/synth.h"

namespace synth {

const Song& builtInSong();

} // namespace synth
