#pragma once
#include "tools/assetgen/image_files.h"

// The scene's colour textures. All tile seamlessly (the sampler repeats them)
// and carry their detail at the scale the camera sees them: it often flies a
// few centimetres above the floor.
namespace assetgen {

RgbaImage groundTexture();   // dry earth with pebbles and cracks; 0.5 units a tile
RgbaImage floorTileTexture(); // worn stone tiles with grout, 4 x 4 per repeat
RgbaImage trackTexture();     // the dark track plate the light tubes slide along
RgbaImage stoneTexture();     // cast stone panels with seams and rivets
RgbaImage gratingTexture();   // diamond mesh; the holes are transparent (mask)
RgbaImage fernTexture();      // one fern frond along v; transparent around it
RgbaImage coneTexture();      // orange and white bands along v, weathered
RgbaImage rockTexture();      // layered grey-brown rock

} // namespace assetgen
