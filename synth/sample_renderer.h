#pragma once
// One sample through every unit of every voice: the plain form of the
// algorithm. It takes any song, however malformed.
#include "synth/decoded_song.h"

namespace synth {

// Runs the seven voices for the sample synth.sampleCounter and writes its
// frame (left, right) to out. The caller advances the counters.
void renderSample(Synth& synth, const DecodedSong& song, float* out);

} // namespace synth
