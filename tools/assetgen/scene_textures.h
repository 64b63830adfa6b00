#pragma once
#include "tools/assetgen/image_files.h"

// The scene's textures. All tile seamlessly (the sampler repeats them) and
// carry their detail at the scale the camera sees them: it often flies a few
// centimetres above the floor. Colour maps have their ambient occlusion and
// grime baked in; shine maps are the specular colour of the same surface.
namespace assetgen {

// Colour maps.
RgbaImage groundTexture();    // dark earth: shaded pebbles darker than the soil, cracks, dust; 0.5 units a tile
RgbaImage floorTileTexture(); // worn teal stone tiles with dark grout, 4 x 4 per repeat
RgbaImage trackTexture();     // the dark track plate the light tubes slide along
RgbaImage stoneTexture();     // cast green stone panels with seams, rivets and rain streaks
RgbaImage gratingTexture();   // diamond mesh; the holes are transparent (mask)
RgbaImage spireTexture();     // blue-black iron with rust runs
RgbaImage rockTexture();      // dark basalt with cracks and orange lichen

// Shine (specular) maps of the floor tiles, the stone and the track.
RgbaImage floorShineTexture();
RgbaImage stoneShineTexture();
RgbaImage trackShineTexture();

} // namespace assetgen
