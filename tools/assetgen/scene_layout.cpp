#include "tools/assetgen/scene_layout.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <glm/vec2.hpp>

#include "tools/assetgen/scene_materials.h"
#include "tools/assetgen/scene_textures.h"

namespace assetgen {

namespace {

// ---- Where things are (scene units) --------------------------------------

// The corridor: floor between the side walls, open to the sky.
constexpr float kCorridorSouth = -0.20f;
constexpr float kCorridorNorth = 1.60f;
constexpr float kWallInner = 0.29f;        // inner faces at x = +-0.29
constexpr float kWallOuter = 0.33f;
constexpr float kWallHeight = 0.07f;
constexpr float kFloorTop = 0.004f;
constexpr float kTrackHalfWidth = 0.09f;   // the light tubes slide along x -0.08..0.08
constexpr float kTrackTop = 0.003f;
constexpr float kRailWidth = 0.006f;
constexpr float kRailTop = 0.008f;         // stays below the tubes at z 0.01

// Low walls, with openings where cameras pass through or look out:
// the west side is open north of y 0.75, the east side between 0.55 and 1.1.
constexpr std::array<glm::vec2, 1> kWestWallSpans = {glm::vec2(kCorridorSouth, 0.75f)};
constexpr std::array<glm::vec2, 2> kEastWallSpans = {glm::vec2(kCorridorSouth, 0.55f),
                                                     glm::vec2(1.10f, kCorridorNorth)};

// Pillars on both sides carry the side beams the lamps hang from; their rows
// keep clear of the lamps and of the camera's paths across the walls.
constexpr std::array<float, 5> kPillarRows = {-0.18f, 0.30f, 0.70f, 1.10f, 1.58f};
constexpr float kPillarX = 0.31f;
// A little wider than the walls, so pillar and wall faces never share a plane.
constexpr float kPillarHalfSize = 0.022f;
constexpr float kBeamBottom = 0.48f;
constexpr float kBeamTop = 0.52f;
constexpr std::array<glm::vec2, 2> kCanopySpans = {glm::vec2(-0.18f, 0.30f), glm::vec2(0.70f, 1.10f)};

// The four lamps, exactly where the show puts its point lights.
constexpr std::array<glm::vec3, 4> kLamps = {glm::vec3(-0.290997f, 0.912986f, 0.410796f),
                                             glm::vec3(-0.290997f, 0.125747f, 0.414153f),
                                             glm::vec3(0.290997f, 0.480569f, 0.410796f),
                                             glm::vec3(0.290951f, 1.24763f, 0.410801f)};
constexpr float kBulbRadius = 0.012f;

// The small signal panel on the west wall behind the show's quad light, whose
// corners lie at x -0.287899, y 0.39576..0.42097, z 0.037036..0.052036.
constexpr glm::vec3 kPanelMin{-0.2905f, 0.3900f, 0.0310f};
constexpr glm::vec3 kPanelMax{-0.2885f, 0.4270f, 0.0580f};

// The control post with the knob that shots 1 and 2 look at, in the gap of
// the east wall (the camera of shot 8 drifts past it at x 0.23).
constexpr glm::vec3 kKnobPostBase{0.265f, 0.72f, 0.0f};
constexpr float kKnobPostHeight = 0.10f;
constexpr glm::vec3 kKnob{0.265f, 0.72f, 0.16f};

// The striped cone west of the corridor (shots 3, 7 and 10); its node sits a
// third up the cone, where the camera aims.
constexpr glm::vec3 kCone{-0.95f, 0.35f, 0.14f};
constexpr float kConeRadius = 0.13f;
constexpr float kConeHeight = 0.42f;

// The mirror ball east of the corridor (shots 1, 8 and 11).
constexpr glm::vec3 kMirrorBall{0.85f, 0.25f, 0.17f};
constexpr float kMirrorBallRadius = 0.12f;

// Two video screens with one mesh: a big one on legs at the north end, seen
// from the south end when the video starts (shot 6), and a small one closing
// the south end, where the finale glides towards it at eye height.
struct ScreenPlacement {
    const char* name;
    glm::vec3 centre;
    float turnDegrees;
    float scale;
};
constexpr std::array<ScreenPlacement, 2> kScreens = {
    ScreenPlacement{"North Screen", {0.20f, 1.72f, 0.50f}, 0.0f, 2.0f},
    ScreenPlacement{"South Screen", {0.00f, -0.30f, 0.11f}, 180.0f, 1.0f}};
constexpr float kScreenHalfWidth = 0.12f;   // 4:3 like the frames
constexpr float kScreenHalfHeight = 0.09f;

// Standing stones on the plain, half lost in the fog; placed where shots look
// out of the corridor.
struct StonePlacement {
    glm::vec2 at;
    float turnDegrees;
    glm::vec3 scale;
};
constexpr std::array<StonePlacement, 10> kStones = {
    StonePlacement{{-3.6f, 1.2f}, 20.0f, {1.0f, 1.0f, 1.3f}},
    StonePlacement{{-4.3f, 0.1f}, -15.0f, {1.2f, 1.0f, 1.0f}},
    StonePlacement{{-3.2f, 2.4f}, 40.0f, {0.9f, 1.0f, 0.9f}},
    StonePlacement{{-5.5f, -1.2f}, 5.0f, {1.3f, 1.2f, 1.6f}},
    StonePlacement{{-2.7f, -0.9f}, 60.0f, {0.8f, 0.8f, 0.7f}},
    StonePlacement{{2.4f, -2.0f}, 30.0f, {1.1f, 1.0f, 1.2f}},
    StonePlacement{{1.3f, -1.9f}, -25.0f, {0.8f, 0.9f, 0.8f}},
    StonePlacement{{3.3f, -0.6f}, 10.0f, {1.0f, 1.0f, 1.4f}},
    StonePlacement{{0.9f, 3.6f}, 15.0f, {1.0f, 1.0f, 1.5f}},
    StonePlacement{{-1.1f, 4.1f}, -30.0f, {1.2f, 1.0f, 1.2f}}};

// Ferns around the ball and the cone: close detail for the low shots.
struct FernPlacement {
    glm::vec2 at;
    float turnDegrees;
    float scale;
};
constexpr std::array<FernPlacement, 9> kFerns = {
    FernPlacement{{0.68f, 0.45f}, 0.0f, 1.0f},   FernPlacement{{1.02f, 0.08f}, 40.0f, 1.2f},
    FernPlacement{{0.98f, 0.48f}, 80.0f, 0.8f},  FernPlacement{{0.62f, 0.05f}, 20.0f, 0.9f},
    FernPlacement{{-0.80f, 0.85f}, 10.0f, 1.0f}, FernPlacement{{-1.10f, 0.20f}, 50.0f, 1.3f},
    FernPlacement{{-0.70f, 0.10f}, 70.0f, 0.9f}, FernPlacement{{-0.45f, -0.35f}, 30.0f, 1.1f},
    FernPlacement{{0.50f, 1.35f}, 15.0f, 1.0f}};

constexpr float kGroundHalfSize = 150.0f;  // beyond that the fog has it all

void place(GltfDocument& doc, const char* name, int mesh, glm::vec3 at, float turn = 0.0f,
           glm::vec3 scale = glm::vec3(1.0f)) {
    doc.addNode({name, mesh, at, turn, scale});
}

// ---- Object groups, added in mesh order (mesh i is primitive i) ---------

void addGround(GltfDocument& doc) {
    MeshData mesh;
    const float h = kGroundHalfSize, tile = 0.5f;
    addQuad(mesh, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0},
            {-h / tile, h / tile}, {h / tile, h / tile}, {h / tile, -h / tile}, {-h / tile, -h / tile});
    place(doc, "Ground", doc.addMesh("Ground", std::move(mesh), kGroundMaterial), {0, 0, 0});
}

void addCorridorFloor(GltfDocument& doc) {
    MeshData floor;
    const float tile = 0.3f;
    addBox(floor, {-kWallInner, kCorridorSouth, 0}, {-kTrackHalfWidth, kCorridorNorth, kFloorTop}, tile);
    addBox(floor, {kTrackHalfWidth, kCorridorSouth, 0}, {kWallInner, kCorridorNorth, kFloorTop}, tile);
    place(doc, "Corridor Floor", doc.addMesh("Corridor Floor", std::move(floor), kFloorMaterial), {0, 0, 0});

    // The track: the texture spans its width once (groove in the middle) and
    // repeats along it.
    MeshData track;
    const float w = kTrackHalfWidth, repeat = 2.0f * kTrackHalfWidth;
    const float s = kCorridorSouth, n = kCorridorNorth;
    addQuad(track, {-w, s, kTrackTop}, {w, s, kTrackTop}, {w, n, kTrackTop}, {-w, n, kTrackTop},
            {0, -s / repeat}, {1, -s / repeat}, {1, -n / repeat}, {0, -n / repeat});
    place(doc, "Track", doc.addMesh("Track", std::move(track), kTrackMaterial), {0, 0, 0});
}

void addWalls(GltfDocument& doc) {
    MeshData walls;
    const float tile = 0.25f;
    for (glm::vec2 span : kWestWallSpans)
        addBox(walls, {-kWallOuter, span.x, 0}, {-kWallInner, span.y, kWallHeight}, tile);
    for (glm::vec2 span : kEastWallSpans)
        addBox(walls, {kWallInner, span.x, 0}, {kWallOuter, span.y, kWallHeight}, tile);
    place(doc, "Walls", doc.addMesh("Walls", std::move(walls), kStoneMaterial), {0, 0, 0});
}

void addMirrorBall(GltfDocument& doc) {
    MeshData ball;
    addSphere(ball, {0, 0, 0}, kMirrorBallRadius, 48, 24);
    place(doc, "Mirror Ball", doc.addMesh("Mirror Ball", std::move(ball), kChromeMaterial), kMirrorBall);
}

void addRails(GltfDocument& doc) {
    MeshData rails;
    for (float side : {-1.0f, 1.0f}) {
        float inner = side * (kTrackHalfWidth - kRailWidth), outer = side * kTrackHalfWidth;
        addBox(rails, {std::min(inner, outer), kCorridorSouth, kTrackTop},
               {std::max(inner, outer), kCorridorNorth, kRailTop}, 0.1f);
    }
    place(doc, "Rails", doc.addMesh("Rails", std::move(rails), kChromeMaterial), {0, 0, 0});
}

void addPillarsAndBeams(GltfDocument& doc) {
    MeshData pillar;
    addBox(pillar, {-kPillarHalfSize, -kPillarHalfSize, 0}, {kPillarHalfSize, kPillarHalfSize, kBeamBottom}, 0.25f);
    int pillarMesh = doc.addMesh("Pillar", std::move(pillar), kStoneMaterial);
    int number = 1;
    for (float y : kPillarRows) {
        for (float side : {-1.0f, 1.0f}) {
            std::string name = "Pillar " + std::to_string(number++);
            place(doc, name.c_str(), pillarMesh, {side * kPillarX, y, 0});
        }
    }

    MeshData beams;
    for (float side : {-1.0f, 1.0f}) {
        float x0 = side * kWallInner, x1 = side * kWallOuter;
        addBox(beams, {std::min(x0, x1), kCorridorSouth, kBeamBottom}, {std::max(x0, x1), kCorridorNorth, kBeamTop}, 0.25f);
    }
    for (float y : kPillarRows)
        addBox(beams, {-kWallInner, y - 0.015f, kBeamBottom + 0.01f}, {kWallInner, y + 0.015f, kBeamTop}, 0.25f);
    place(doc, "Beams", doc.addMesh("Beams", std::move(beams), kStoneMaterial), {0, 0, 0});
}

void addLamps(GltfDocument& doc) {
    // Each lamp's origin is its bulb centre, where the show's point light sits:
    // a cap above the bulb and a rod up into the side beam.
    MeshData fitting;
    addCylinder(fitting, {0, 0, kBulbRadius * 0.8f}, 0.016f, 0.012f, 20, 0.05f);
    addCylinder(fitting, {0, 0, kBulbRadius * 0.8f + 0.012f}, 0.003f, 0.075f, 8, 0.05f);
    int fittingMesh = doc.addMesh("Lamp", std::move(fitting), kDarkMetalMaterial);
    MeshData bulb;
    addSphere(bulb, {0, 0, 0}, kBulbRadius, 20, 10);
    int bulbMesh = doc.addMesh("Lamp Glass", std::move(bulb), kLampGlassMaterial);
    for (size_t i = 0; i < kLamps.size(); ++i) {
        std::string name = "Lamp P" + std::to_string(i + 1);
        place(doc, name.c_str(), fittingMesh, kLamps[i]);
    }
    for (size_t i = 0; i < kLamps.size(); ++i) {
        std::string name = "Lamp Glass P" + std::to_string(i + 1);
        place(doc, name.c_str(), bulbMesh, kLamps[i]);
    }
}

void addCanopy(GltfDocument& doc) {
    MeshData glass;
    const float z = kBeamTop + 0.002f, x = kWallOuter;
    for (glm::vec2 span : kCanopySpans) {
        addTwoSidedQuad(glass, {-x, span.x, z}, {x, span.x, z}, {x, span.y, z}, {-x, span.y, z},
                        {0, 1}, {1, 1}, {1, 0}, {0, 0});
    }
    place(doc, "Canopy", doc.addMesh("Canopy", std::move(glass), kCanopyGlassMaterial), {0, 0, 0});
}

void addGrating(GltfDocument& doc) {
    // A mesh fence above the east wall's northern stretch.
    MeshData grating;
    const float x = kPillarX, y0 = kEastWallSpans[1].x + kPillarHalfSize, y1 = kPillarRows[4] - kPillarHalfSize;
    const float z0 = kWallHeight, z1 = 0.30f, tile = 0.23f;
    addTwoSidedQuad(grating, {x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1},
                    {y0 / tile, 0}, {y0 / tile, (z1 - z0) / tile}, {y1 / tile, (z1 - z0) / tile}, {y1 / tile, 0});
    place(doc, "Grating", doc.addMesh("Grating", std::move(grating), kGratingMaterial), {0, 0, 0});
}

void addFerns(GltfDocument& doc) {
    // Seven fronds leaning out from the root; each one is a two-sided strip
    // whose texture is transparent around the leaf.
    MeshData fern;
    constexpr int kFronds = 7;
    for (int i = 0; i < kFronds; ++i) {
        float a = 2.0f * 3.14159265f * (float(i) + 0.3f * float(i % 2)) / float(kFronds);
        glm::vec3 out{std::cos(a), std::sin(a), 0.0f};
        glm::vec3 side{-out.y, out.x, 0.0f};
        float length = 0.10f + 0.02f * float(i % 3);
        glm::vec3 tip = out * length + glm::vec3(0, 0, 0.05f + 0.01f * float(i % 2));
        glm::vec3 mid = out * (length * 0.5f) + glm::vec3(0, 0, 0.055f);
        const float hw = 0.022f;
        // Two segments, so the frond arches up and then droops.
        addTwoSidedQuad(fern, mid + side * hw, mid - side * hw, -side * 0.004f, side * 0.004f,
                        {0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1});
        addTwoSidedQuad(fern, tip + side * (hw * 0.4f), tip - side * (hw * 0.4f), mid - side * hw, mid + side * hw,
                        {0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f});
    }
    int fernMesh = doc.addMesh("Fern", std::move(fern), kFernMaterial);
    int number = 1;
    for (const FernPlacement& f : kFerns) {
        std::string name = "Fern " + std::to_string(number++);
        place(doc, name.c_str(), fernMesh, {f.at.x, f.at.y, 0}, f.turnDegrees, glm::vec3(f.scale));
    }
}

void addKnob(GltfDocument& doc) {
    MeshData post;
    addCylinder(post, {0, 0, 0}, 0.022f, kKnobPostHeight, 24, 0.1f);
    addCylinder(post, {0, 0, kKnobPostHeight}, 0.012f, 0.006f, 16, 0.1f);
    // Pale cast stone: the subject of the blue quad light's two shots catches its
    // colour, where a dark or red finish stayed black under it.
    place(doc, "Knob Post", doc.addMesh("Knob Post", std::move(post), kStoneMaterial), kKnobPostBase);
    MeshData lever;
    const float leverBase = kKnobPostHeight + 0.006f;
    addCylinder(lever, {0, 0, leverBase}, 0.005f, kKnob.z - leverBase - kKnobPostBase.z - 0.012f, 10, 0.05f);
    place(doc, "Knob Lever", doc.addMesh("Knob Lever", std::move(lever), kCopperMaterial), kKnobPostBase);
    MeshData knob;
    addSphere(knob, {0, 0, 0}, 0.017f, 24, 12);
    place(doc, kKnobNodeName, doc.addMesh("Knob Handle", std::move(knob), kBrassMaterial), kKnob);
}

void addCone(GltfDocument& doc) {
    MeshData cone;
    addCone(cone, {0, 0, -kCone.z}, kConeRadius, kConeHeight, 48);
    place(doc, kConeNodeName, doc.addMesh("Cone", std::move(cone), kConePaintMaterial), kCone);
    MeshData finial;
    addSphere(finial, {0, 0, 0}, 0.02f, 16, 8);
    place(doc, "Cone Finial", doc.addMesh("Cone Finial", std::move(finial), kChromeMaterial),
          {kCone.x, kCone.y, kConeHeight + 0.005f});
}

void addSignalPanel(GltfDocument& doc) {
    MeshData panel;
    addBox(panel, kPanelMin, kPanelMax, 0.05f);
    place(doc, "Signal Panel", doc.addMesh("Signal Panel", std::move(panel), kPanelMaterial), {0, 0, 0});
}

void addScreens(GltfDocument& doc) {
    // Built facing -y, seen from the front: the viewer's right is +x and up is
    // +z, so the frame's first row (v = 0) is the top edge and u runs to the
    // right: the picture is upright and not mirrored. Turning the node about
    // the vertical keeps that.
    const float w = kScreenHalfWidth, h = kScreenHalfHeight, border = 0.01f;
    MeshData housing;
    addBox(housing, {-w - border, 0.0f, -h - border}, {w + border, 0.02f, h + border}, 0.1f);
    MeshData picture;
    const float y = -0.0015f;
    addQuad(picture, {-w, y, h}, {-w, y, -h}, {w, y, -h}, {w, y, h}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    MeshData stand;
    for (float x : {-0.10f, 0.10f})
        addBox(stand, {x - 0.006f, 0.004f, -0.25f}, {x + 0.006f, 0.016f, -h - border}, 0.1f);

    int housingMesh = doc.addMesh("Screen Housing", std::move(housing), kDarkMetalMaterial);
    int pictureMesh = doc.addMesh("Screen", std::move(picture), kScreenMaterialSlot);
    int standMesh = doc.addMesh("Screen Stand", std::move(stand), kDarkMetalMaterial);
    for (const ScreenPlacement& s : kScreens) {
        glm::vec3 scale(s.scale);
        place(doc, (std::string(s.name) + " Housing").c_str(), housingMesh, s.centre, s.turnDegrees, scale);
        place(doc, s.name, pictureMesh, s.centre, s.turnDegrees, scale);
        place(doc, (std::string(s.name) + " Stand").c_str(), standMesh, s.centre, s.turnDegrees, scale);
    }
}

void addStandingStones(GltfDocument& doc) {
    MeshData stone;
    addTaperedBlock(stone, {0.18f, 0.12f}, {0.12f, 0.08f}, 1.0f, 0.6f);
    int stoneMesh = doc.addMesh("Standing Stone", std::move(stone), kRockMaterial);
    int number = 1;
    for (const StonePlacement& s : kStones) {
        std::string name = "Standing Stone " + std::to_string(number++);
        place(doc, name.c_str(), stoneMesh, {s.at.x, s.at.y, 0}, s.turnDegrees, s.scale);
    }
}

void addBallPlinth(GltfDocument& doc) {
    MeshData plinth;
    addCylinder(plinth, {0, 0, 0}, 0.08f, 0.06f, 32, 0.1f);
    place(doc, "Ball Plinth", doc.addMesh("Ball Plinth", std::move(plinth), kLacquerMaterial),
          {kMirrorBall.x, kMirrorBall.y, 0});
}

} // namespace

GltfDocument buildLorvaneScene() {
    GltfDocument doc;
    addSceneMaterials(doc);

    addGround(doc);          // mesh 0
    addCorridorFloor(doc);   // meshes 1, 2
    addWalls(doc);           // mesh 3
    addMirrorBall(doc);      // mesh 4: the show's mirror
    if (int(doc.meshes().size()) != kMirrorPrimitive + 1) throw std::logic_error("mirror is not primitive 4");
    addRails(doc);
    addPillarsAndBeams(doc);
    addLamps(doc);
    addCanopy(doc);
    addGrating(doc);
    addFerns(doc);
    addKnob(doc);
    addCone(doc);
    addSignalPanel(doc);
    addScreens(doc);
    addStandingStones(doc);
    addBallPlinth(doc);
    return doc;
}

void generateScene(const std::filesystem::path& folder) {
    makeFolder(folder);
    writePng(folder / kGroundTextureFile, groundTexture());
    writePng(folder / kFloorTextureFile, floorTileTexture());
    writePng(folder / kTrackTextureFile, trackTexture());
    writePng(folder / kStoneTextureFile, stoneTexture());
    writePng(folder / kGratingTextureFile, gratingTexture());
    writePng(folder / kFernTextureFile, fernTexture());
    writePng(folder / kConeTextureFile, coneTexture());
    writePng(folder / kRockTextureFile, rockTexture());
    buildLorvaneScene().write(folder, "lorvane");
}

} // namespace assetgen
