// Whole-song renderers: a fresh synthesizer from the first frame.
#include <memory>

#include "synth/song.h"
#include "synth/synth.h"

namespace synth {

void renderSong(const Song& song, float* out, uint64_t frames)
{
    auto synth = std::make_unique<Synth>();
    resetSynth(*synth);
    renderFrames(*synth, song, out, frames);
}

void renderSong(float* out)
{
    renderSong(builtInSong(), out, kSongFrames);
}

} // namespace synth
