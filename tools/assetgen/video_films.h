#pragma once
// The two moving pictures of the video, drawn frame by frame.
#include "tools/assetgen/video_canvas.h"

namespace assetgen {

// The signal film, `seconds` after frame 0: the screen switches on, a pulse
// throbs in the show's signal blue, rings run out of it, an arc sweeps round
// and a row of level bars dances below. Every daylight section before 119 s
// starts it again.
void drawSignalFilm(VideoCanvas& canvas, float seconds);

// The dusk film, `seconds` after frame 360: a banded sun rises over dark
// ridges and a floor of bands rolls towards the viewer; its last second
// darkens into the cards' ground.
void drawDuskFilm(VideoCanvas& canvas, float seconds, float length);

} // namespace assetgen
