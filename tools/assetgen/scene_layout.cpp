#include "tools/assetgen/scene_layout.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <glm/vec2.hpp>

#include "tools/assetgen/scene_materials.h"
#include "tools/assetgen/scene_textures.h"
#include "tools/assetgen/shaped_solids.h"

namespace assetgen {

namespace {

// ---- Where things are (scene units) --------------------------------------

// The corridor: floor between the side walls, open to the sky.
constexpr float kCorridorSouth = -0.20f;
constexpr float kCorridorNorth = 1.60f;
constexpr float kWallInner = 0.29f; // inner faces at x = +-0.29
constexpr float kWallOuter = 0.33f;
constexpr float kWallHeight = 0.07f;
constexpr float kFloorTop = 0.004f;
constexpr float kTrackHalfWidth = 0.09f; // the light tubes slide along x -0.08..0.08
constexpr float kTrackTop = 0.003f;
constexpr float kRailWidth = 0.006f;
constexpr float kRailTop = 0.008f; // stays below the tubes at z 0.01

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

// The knob the two blue-light shots look at: a pale porcelain handle on a turned
// pedestal just south of the signal panel's light, so the sides the cameras
// of 24-34 s see from the north are the lit ones, and the glowing panel sits
// just beside it in the middle of the frame.
constexpr glm::vec3 kKnobPostBase{-0.228f, 0.335f, kFloorTop};
constexpr glm::vec3 kKnob{-0.228f, 0.335f, 0.070f};

// The spire west of the corridor (shots 3, 7 and 10): a dark turned mast
// with a beacon on top, a silhouette against the lamps and the sky. Its
// node sits where the camera aims, a third of a metre up.
constexpr glm::vec3 kCone{-0.95f, 0.35f, 0.14f};
constexpr float kSpireHeight = 0.78f;

// The mirror ball east of the corridor (shots 1, 8 and 11).
constexpr glm::vec3 kMirrorBall{0.85f, 0.25f, 0.17f};
constexpr float kMirrorBallRadius = 0.12f;

// Video screens with one mesh: a big one on legs at the north end, seen from
// the south end when the video starts (64 s); a small one closing the south
// end, where the finale glides towards it at eye height; one south-east of
// the ball, where the cameras of 89-109 s and 139-149 s look; one behind the
// spire, where the camera of 119-139 s looks.
struct ScreenPlacement {
    const char* name;
    glm::vec3 centre;
    float turnDegrees; // the picture faces -y turned by this about +z
    float scale;
};
constexpr std::array<ScreenPlacement, 4> kScreens = {
    ScreenPlacement{"North Screen", {0.20f, 1.72f, 0.50f}, 0.0f, 2.0f},
    ScreenPlacement{"South Screen", {0.00f, -0.30f, 0.11f}, 180.0f, 1.0f},
    ScreenPlacement{"East Screen", {0.72f, -0.25f, 0.24f}, 194.0f, 1.5f},
    ScreenPlacement{"West Screen", {-1.10f, -0.12f, 0.25f}, 150.0f, 1.2f}};
constexpr float kScreenHalfWidth = 0.12f; // 4:3 like the frames
constexpr float kScreenHalfHeight = 0.09f;

// Ragged monoliths on the plain, of varied height: a crowd of them west of
// the corridor, near enough to stand dark against the sky where the camera
// of 109-119 s looks up (farther out the fog makes them paler than the sky),
// and a few farther round.
struct StonePlacement {
    glm::vec2 at;
    float turnDegrees;
    glm::vec3 scale; // the block is 1 high before scaling
};
constexpr std::array<StonePlacement, 11> kStones = {StonePlacement{{-1.75f, 1.55f}, 20.0f, {1.0f, 0.9f, 0.75f}},
                                                    StonePlacement{{-2.30f, 1.05f}, -15.0f, {1.3f, 1.1f, 1.1f}},
                                                    StonePlacement{{-2.40f, 1.95f}, 40.0f, {1.2f, 1.3f, 1.45f}},
                                                    StonePlacement{{-2.25f, 0.20f}, 5.0f, {1.1f, 1.0f, 0.6f}},
                                                    StonePlacement{{-2.90f, 1.20f}, 60.0f, {1.6f, 1.4f, 1.9f}},
                                                    StonePlacement{{-2.70f, 0.45f}, 30.0f, {1.3f, 1.2f, 0.95f}},
                                                    StonePlacement{{-3.40f, 2.60f}, -25.0f, {1.5f, 1.4f, 1.3f}},
                                                    StonePlacement{{2.6f, -2.2f}, 10.0f, {1.3f, 1.1f, 1.3f}},
                                                    StonePlacement{{3.3f, -0.6f}, -30.0f, {1.2f, 1.2f, 1.0f}},
                                                    StonePlacement{{0.9f, 3.6f}, 15.0f, {1.3f, 1.2f, 1.5f}},
                                                    StonePlacement{{-1.1f, 4.1f}, -30.0f, {1.4f, 1.3f, 1.2f}}};

// Bollards in a line east of the corridor, a leading line for the low shots
// that look south-east past them at the ball.
constexpr std::array<glm::vec2, 5> kBollards = {glm::vec2(0.42f, 0.70f), glm::vec2(0.42f, 0.50f),
                                                glm::vec2(0.42f, 0.30f), glm::vec2(0.42f, 0.10f),
                                                glm::vec2(0.42f, -0.10f)};

// A drum of black cable beside the east opening, with the cables it feeds
// running over the ground to the east screen: dark shapes close to the low
// cameras that look south from there.
constexpr glm::vec3 kCableDrum{0.60f, 0.80f, 0.0f};

constexpr float kGroundHalfSize = 150.0f; // beyond that the fog has it all

void place(GltfDocument& doc, const char* name, int mesh, glm::vec3 at, float turn = 0.0f,
           glm::vec3 scale = glm::vec3(1.0f))
{
    doc.addNode({name, mesh, at, turn, scale});
}

// ---- Object groups, added in mesh order (mesh i is primitive i) ---------

void addGround(GltfDocument& doc)
{
    MeshData mesh;
    const float h = kGroundHalfSize, tile = 0.5f;
    addQuad(mesh, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h / tile, h / tile}, {h / tile, h / tile},
            {h / tile, -h / tile}, {-h / tile, -h / tile});
    place(doc, "Ground", doc.addMesh("Ground", std::move(mesh), kGroundMaterial), {0, 0, 0});
}

void addCorridorFloor(GltfDocument& doc)
{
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
    addQuad(track, {-w, s, kTrackTop}, {w, s, kTrackTop}, {w, n, kTrackTop}, {-w, n, kTrackTop}, {0, -s / repeat},
            {1, -s / repeat}, {1, -n / repeat}, {0, -n / repeat});
    place(doc, "Track", doc.addMesh("Track", std::move(track), kTrackMaterial), {0, 0, 0});
}

void addWalls(GltfDocument& doc)
{
    MeshData walls;
    const float tile = 0.25f;
    for (glm::vec2 span : kWestWallSpans)
        addBox(walls, {-kWallOuter, span.x, 0}, {-kWallInner, span.y, kWallHeight}, tile);
    for (glm::vec2 span : kEastWallSpans)
        addBox(walls, {kWallInner, span.x, 0}, {kWallOuter, span.y, kWallHeight}, tile);
    place(doc, "Walls", doc.addMesh("Walls", std::move(walls), kStoneMaterial), {0, 0, 0});
}

void addMirrorBall(GltfDocument& doc)
{
    MeshData ball;
    addSphere(ball, {0, 0, 0}, kMirrorBallRadius, 48, 24);
    place(doc, "Mirror Ball", doc.addMesh("Mirror Ball", std::move(ball), kChromeMaterial), kMirrorBall);
}

void addRails(GltfDocument& doc)
{
    MeshData rails;
    for (float side : {-1.0f, 1.0f}) {
        float inner = side * (kTrackHalfWidth - kRailWidth), outer = side * kTrackHalfWidth;
        addBox(rails, {std::min(inner, outer), kCorridorSouth, kTrackTop},
               {std::max(inner, outer), kCorridorNorth, kRailTop}, 0.1f);
    }
    place(doc, "Rails", doc.addMesh("Rails", std::move(rails), kChromeMaterial), {0, 0, 0});
}

void addPillarsAndBeams(GltfDocument& doc)
{
    // Chamfered pillars on a plinth, with a capital under the beams.
    MeshData pillar;
    const float p = kPillarHalfSize;
    addBevelledBox(pillar, {-p - 0.008f, -p - 0.008f, 0}, {p + 0.008f, p + 0.008f, 0.035f}, 0.004f, 0.25f);
    addBevelledBox(pillar, {-p, -p, 0.035f}, {p, p, kBeamBottom - 0.02f}, 0.004f, 0.25f);
    addBevelledBox(pillar, {-p - 0.006f, -p - 0.006f, kBeamBottom - 0.02f}, {p + 0.006f, p + 0.006f, kBeamBottom},
                   0.003f, 0.25f);
    int pillarMesh = doc.addMesh("Pillar", std::move(pillar), kStoneMaterial);
    int number = 1;
    for (float y : kPillarRows) {
        for (float side : {-1.0f, 1.0f}) {
            std::string name = "Pillar " + std::to_string(number++);
            place(doc, name.c_str(), pillarMesh, {side * kPillarX, y, 0});
        }
    }

    // Chamfered side beams and cross beams; under each cross beam's ends a
    // bracket: a stepped corbel on the pillar and a diagonal strut.
    MeshData beams;
    for (float side : {-1.0f, 1.0f}) {
        float x0 = side * kWallInner, x1 = side * kWallOuter;
        addBevelledBox(beams, {std::min(x0, x1), kCorridorSouth, kBeamBottom},
                       {std::max(x0, x1), kCorridorNorth, kBeamTop}, 0.005f, 0.25f);
    }
    for (float y : kPillarRows)
        addBevelledBox(beams, {-kWallInner, y - 0.015f, kBeamBottom + 0.01f}, {kWallInner, y + 0.015f, kBeamTop},
                       0.004f, 0.25f);
    place(doc, "Beams", doc.addMesh("Beams", std::move(beams), kStoneMaterial), {0, 0, 0});

    MeshData brackets;
    for (float y : kPillarRows) {
        for (float side : {-1.0f, 1.0f}) {
            const float inner = side * kWallInner;
            const float a = std::min(inner, inner - side * 0.05f), b = std::max(inner, inner - side * 0.05f);
            addBevelledBox(brackets, {a, y - 0.011f, kBeamBottom + 0.0f}, {b, y + 0.011f, kBeamBottom + 0.012f}, 0.002f,
                           0.1f);
            const glm::vec3 strut[] = {{inner, y, kBeamBottom - 0.09f},
                                       {inner - side * 0.09f, y, kBeamBottom + 0.011f}};
            addTube(brackets, strut, 0.004f, 8, 0.1f);
        }
    }
    place(doc, "Brackets", doc.addMesh("Brackets", std::move(brackets), kDarkMetalMaterial), {0, 0, 0});
}

void addLamps(GltfDocument& doc)
{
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

void addCanopy(GltfDocument& doc)
{
    MeshData glass;
    const float z = kBeamTop + 0.002f, x = kWallOuter;
    for (glm::vec2 span : kCanopySpans) {
        addTwoSidedQuad(glass, {-x, span.x, z}, {x, span.x, z}, {x, span.y, z}, {-x, span.y, z}, {0, 1}, {1, 1}, {1, 0},
                        {0, 0});
    }
    place(doc, "Canopy", doc.addMesh("Canopy", std::move(glass), kCanopyGlassMaterial), {0, 0, 0});
}

void addGrating(GltfDocument& doc)
{
    // A mesh fence above the east wall's northern stretch.
    MeshData grating;
    const float x = kPillarX, y0 = kEastWallSpans[1].x + kPillarHalfSize, y1 = kPillarRows[4] - kPillarHalfSize;
    const float z0 = kWallHeight, z1 = 0.30f, tile = 0.23f;
    addTwoSidedQuad(grating, {x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {y0 / tile, 0},
                    {y0 / tile, (z1 - z0) / tile}, {y1 / tile, (z1 - z0) / tile}, {y1 / tile, 0});
    place(doc, "Grating", doc.addMesh("Grating", std::move(grating), kGratingMaterial), {0, 0, 0});
}

void addCables(GltfDocument& doc)
{
    // Cables hang from bracket to bracket along both beams, and across the
    // open stretches of the corridor: dark lines against the sky.
    MeshData cables;
    for (float side : {-1.0f, 1.0f}) {
        for (size_t i = 0; i + 1 < kPillarRows.size(); ++i) {
            const glm::vec3 a{side * (kWallInner - 0.012f), kPillarRows[i], kBeamBottom - 0.004f};
            const glm::vec3 b{side * (kWallInner - 0.012f), kPillarRows[i + 1], kBeamBottom - 0.004f};
            const auto line = hangingCable(a, b, 0.05f + 0.012f * float(i % 2), 24);
            addTube(cables, line, 0.0025f, 6, 0.1f);
        }
    }
    for (size_t i = 1; i + 1 < kPillarRows.size(); ++i) {
        const float y = kPillarRows[i] + 0.03f;
        const auto line = hangingCable({-kWallInner, y, kBeamBottom}, {kWallInner, y, kBeamBottom}, 0.07f, 24);
        addTube(cables, line, 0.002f, 6, 0.1f);
    }
    place(doc, "Cables", doc.addMesh("Cables", std::move(cables), kCableMaterial), {0, 0, 0});

    // A line of turned bollards east of the corridor, each with an orange
    // cap, a chain sagging between them.
    const glm::vec2 bollardProfile[] = {{0.0f, 0.0f},     {0.016f, 0.0f},   {0.016f, 0.008f}, {0.011f, 0.012f},
                                        {0.010f, 0.085f}, {0.012f, 0.088f}, {0.0f, 0.088f}};
    const glm::vec2 capProfile[] = {{0.0f, 0.088f},
                                    {0.013f, 0.088f},
                                    {0.013f, 0.097f},
                                    {0.009f, 0.103f},
                                    {0.0f, 0.106f}};
    MeshData bollard;
    addLathe(bollard, {0, 0, 0}, bollardProfile, 20, 0.1f);
    const int bollardMesh = doc.addMesh("Bollard", std::move(bollard), kDarkMetalMaterial);
    MeshData cap;
    addLathe(cap, {0, 0, 0}, capProfile, 20, 0.1f);
    const int capMesh = doc.addMesh("Bollard Cap", std::move(cap), kLacquerMaterial);
    MeshData chain;
    for (size_t i = 0; i + 1 < kBollards.size(); ++i) {
        const glm::vec3 a{kBollards[i], 0.093f}, b{kBollards[i + 1], 0.093f};
        addTube(chain, hangingCable(a, b, 0.035f, 20), 0.0022f, 6, 0.1f);
    }
    int number = 1;
    for (glm::vec2 at : kBollards) {
        std::string name = "Bollard " + std::to_string(number++);
        place(doc, name.c_str(), bollardMesh, {at.x, at.y, 0});
        place(doc, (name + " Cap").c_str(), capMesh, {at.x, at.y, 0});
    }
    place(doc, "Bollard Chain", doc.addMesh("Bollard Chain", std::move(chain), kCableMaterial), {0, 0, 0});
}

void addCableDrum(GltfDocument& doc)
{
    const glm::vec2 flange[] = {{0.0f, 0.0f}, {0.075f, 0.0f}, {0.075f, 0.010f}, {0.0f, 0.010f}};
    MeshData flanges;
    addLathe(flanges, {0, 0, 0}, flange, 32, 0.1f);
    addLathe(flanges, {0, 0, 0.085f}, flange, 32, 0.1f);
    place(doc, "Cable Drum", doc.addMesh("Cable Drum", std::move(flanges), kDarkMetalMaterial), kCableDrum);
    // The wound cable bulges a little between the flanges.
    const glm::vec2 wound[] = {{0.0f, 0.010f},   {0.058f, 0.010f}, {0.062f, 0.030f}, {0.063f, 0.048f},
                               {0.062f, 0.066f}, {0.058f, 0.085f}, {0.0f, 0.085f}};
    MeshData coil;
    addLathe(coil, {0, 0, 0}, wound, 32, 0.05f);
    // Three cables leave the drum and snake over the ground to the screen.
    for (int i = 0; i < 3; ++i) {
        std::vector<glm::vec3> path;
        const float spread = 0.012f * float(i - 1);
        const glm::vec3 from = kCableDrum + glm::vec3(0.04f + spread, -0.05f, 0.02f);
        const glm::vec3 to = kScreens[2].centre + glm::vec3(0.05f * float(i - 1), 0.03f, 0.0f);
        for (int k = 0; k <= 40; ++k) {
            const float t = float(k) / 40.0f;
            glm::vec3 p = from + (glm::vec3(to.x, to.y, 0.0f) - from) * t;
            p.x += 0.05f * std::sin(t * 7.0f + float(i)) * t * (1.0f - t) * 4.0f;
            p.z = 0.006f + (k < 4 ? 0.02f * (1.0f - float(k) / 4.0f) : 0.0f);
            path.push_back(p);
        }
        // The path is in world units; the drum's node sits at kCableDrum.
        for (glm::vec3& p : path)
            p -= kCableDrum;
        addTube(coil, path, 0.005f, 8, 0.05f);
    }
    place(doc, "Cable Coil", doc.addMesh("Cable Coil", std::move(coil), kCableMaterial), kCableDrum);
}

void addKnob(GltfDocument& doc)
{
    // A pale turned pedestal (foot, waist, bowl); the porcelain handle rests
    // in its bowl.
    const glm::vec2 pedestal[] = {{0.0f, 0.0f},     {0.040f, 0.0f},   {0.040f, 0.007f}, {0.035f, 0.011f},
                                  {0.029f, 0.018f}, {0.027f, 0.036f}, {0.031f, 0.045f}, {0.038f, 0.051f},
                                  {0.039f, 0.056f}, {0.0f, 0.056f}};
    MeshData post;
    addLathe(post, {0, 0, 0}, pedestal, 32, 0.1f);
    place(doc, "Knob Post", doc.addMesh("Knob Post", std::move(post), kPedestalMaterial), kKnobPostBase);
    MeshData knob;
    addSphere(knob, {0, 0, 0}, 0.016f, 24, 12);
    place(doc, kKnobNodeName, doc.addMesh("Knob Handle", std::move(knob), kPedestalMaterial), kKnob);
}

void addCone(GltfDocument& doc)
{
    // The spire, turned from one profile: a stepped plinth, a tapering mast
    // with collars, a gallery under the beacon and a needle above it. Its
    // node is a third of the way up, where the shots aim.
    const float h = kSpireHeight;
    const glm::vec2 profile[] = {{0.0f, 0.0f},
                                 {0.120f, 0.0f},
                                 {0.120f, 0.030f},
                                 {0.095f, 0.036f},
                                 {0.095f, 0.060f},
                                 {0.060f, 0.070f},
                                 {0.048f, 0.090f},
                                 {0.040f, 0.30f * h},
                                 {0.052f, 0.30f * h},
                                 {0.052f, 0.32f * h},
                                 {0.034f, 0.33f * h},
                                 {0.026f, 0.62f * h},
                                 {0.040f, 0.63f * h},
                                 {0.040f, 0.65f * h},
                                 {0.020f, 0.66f * h},
                                 {0.016f, 0.80f * h},
                                 {0.060f, 0.81f * h},
                                 {0.060f, 0.825f * h},
                                 {0.014f, 0.835f * h},
                                 {0.014f, 0.86f * h},
                                 {0.0035f, 0.87f * h},
                                 {0.0015f, h},
                                 {0.0f, h}};
    MeshData spire;
    addLathe(spire, {0, 0, -kCone.z}, profile, 40, 0.25f);
    place(doc, kConeNodeName, doc.addMesh("Cone", std::move(spire), kConePaintMaterial), kCone);
    // The beacon: a glass bulb between the gallery and the needle.
    MeshData beacon;
    addSphere(beacon, {0, 0, 0}, 0.024f, 20, 10);
    place(doc, "Cone Beacon", doc.addMesh("Cone Beacon", std::move(beacon), kLampGlassMaterial),
          {kCone.x, kCone.y, 0.845f * h + 0.03f});
    MeshData finial;
    addSphere(finial, {0, 0, 0}, 0.008f, 16, 8);
    place(doc, "Cone Finial", doc.addMesh("Cone Finial", std::move(finial), kChromeMaterial),
          {kCone.x, kCone.y, h + 0.004f});
}

void addSignalPanel(GltfDocument& doc)
{
    MeshData panel;
    addBox(panel, kPanelMin, kPanelMax, 0.05f);
    place(doc, "Signal Panel", doc.addMesh("Signal Panel", std::move(panel), kPanelMaterial), {0, 0, 0});
}

void addScreens(GltfDocument& doc)
{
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

void addStandingStones(GltfDocument& doc)
{
    // Every monolith is its own mesh, carved from its own noise, so no two
    // share a silhouette.
    int number = 1;
    for (const StonePlacement& s : kStones) {
        MeshData stone;
        addRaggedMonolith(stone, {0.16f, 0.11f}, {0.09f, 0.06f}, 1.0f, 0.22f, 900U + unsigned(number), 0.6f);
        std::string name = "Standing Stone " + std::to_string(number++);
        place(doc, name.c_str(), doc.addMesh(name, std::move(stone), kRockMaterial), {s.at.x, s.at.y, 0}, s.turnDegrees,
              s.scale);
    }
}

void addBallPlinth(GltfDocument& doc)
{
    // A turned plinth with a cup for the ball.
    const glm::vec2 profile[] = {{0.0f, 0.0f},     {0.110f, 0.0f},   {0.110f, 0.014f},
                                 {0.094f, 0.021f}, {0.070f, 0.034f}, {0.062f, 0.050f},
                                 {0.082f, 0.058f}, {0.084f, 0.064f}, {0.0f, 0.064f}};
    MeshData plinth;
    addLathe(plinth, {0, 0, 0}, profile, 40, 0.1f);
    place(doc, "Ball Plinth", doc.addMesh("Ball Plinth", std::move(plinth), kLacquerMaterial),
          {kMirrorBall.x, kMirrorBall.y, 0});
}

} // namespace

GltfDocument buildLorvaneScene()
{
    GltfDocument doc;
    addSceneMaterials(doc);

    addGround(doc);        // mesh 0
    addCorridorFloor(doc); // meshes 1, 2
    addWalls(doc);         // mesh 3
    addMirrorBall(doc);    // mesh 4: the show's mirror
    if (int(doc.meshes().size()) != kMirrorPrimitive + 1)
        throw std::logic_error("mirror is not primitive 4");
    addRails(doc);
    addPillarsAndBeams(doc);
    addLamps(doc);
    addCanopy(doc);
    addGrating(doc);
    addCables(doc);
    addCableDrum(doc);
    addKnob(doc);
    addCone(doc);
    addSignalPanel(doc);
    addScreens(doc);
    addStandingStones(doc);
    addBallPlinth(doc);
    return doc;
}

void generateScene(const std::filesystem::path& folder)
{
    makeFolder(folder);
    writePng(folder / kGroundTextureFile, groundTexture());
    writePng(folder / kFloorTextureFile, floorTileTexture());
    writePng(folder / kFloorShineFile, floorShineTexture());
    writePng(folder / kTrackTextureFile, trackTexture());
    writePng(folder / kTrackShineFile, trackShineTexture());
    writePng(folder / kStoneTextureFile, stoneTexture());
    writePng(folder / kStoneShineFile, stoneShineTexture());
    writePng(folder / kGratingTextureFile, gratingTexture());
    writePng(folder / kSpireTextureFile, spireTexture());
    writePng(folder / kRockTextureFile, rockTexture());
    buildLorvaneScene().write(folder, "lorvane");
}

} // namespace assetgen
