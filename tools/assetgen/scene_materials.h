#pragma once
#include "tools/assetgen/gltf_document.h"

// The scene's materials and the textures they use. The order is part of what
// the show relies on: its material 15 is the video screen.
namespace assetgen {

enum MaterialSlot {
    kGroundMaterial,
    kFloorMaterial,
    kTrackMaterial,
    kStoneMaterial,
    kChromeMaterial,
    kDarkMetalMaterial,
    kLampGlassMaterial,
    kCanopyGlassMaterial,
    kGratingMaterial,
    kCableMaterial,
    kBrassMaterial,
    kConePaintMaterial,
    kPanelMaterial,
    kRockMaterial,
    kLacquerMaterial,
    kScreenMaterialSlot,
    kPedestalMaterial,
    kMaterialCount
};

// PNG files next to the .gltf, written by generateScene.
inline constexpr const char* kGroundTextureFile = "ground.png";
inline constexpr const char* kFloorTextureFile = "floor_tiles.png";
inline constexpr const char* kFloorShineFile = "floor_tiles_shine.png";
inline constexpr const char* kTrackTextureFile = "track.png";
inline constexpr const char* kTrackShineFile = "track_shine.png";
inline constexpr const char* kStoneTextureFile = "cast_stone.png";
inline constexpr const char* kStoneShineFile = "cast_stone_shine.png";
inline constexpr const char* kGratingTextureFile = "grating.png";
inline constexpr const char* kSpireTextureFile = "spire.png";
inline constexpr const char* kRockTextureFile = "rock.png";

// Adds the textures and then every material, in slot order, to `doc`.
void addSceneMaterials(GltfDocument& doc);

} // namespace assetgen
