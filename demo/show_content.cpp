/*
 * Builds the show's script: section entries with their lights, camera shots, fades, credit lines
 * and the mirror material. buildTimeline runs the acts in section order through one ShowBuilder,
 * whose add starts each entry where the last one ended and takes its length from its shots.
 * Entries hold their lights by value, and the lights name scene instances by index; applyEntry
 * copies them into the scene when a section begins. The flags and the primitive added here must be
 * in place before FrameGraph::sortDrawLists reads the scene, and addFades needs the finished
 * timeline.
 */
#include "demo/show_content.h"

#include <cassert>
#include <initializer_list>
#include <utility>

#include "demo/credit_lines.h"
#include "demo/video_frames.h"
#include "scene/scene.h"
#include "scene/video_stream.h"

namespace tavro {

namespace {

constexpr glm::vec3 kUp{0.0f, 0.0f, 1.0f};

// The first instance with the name wins. -1 means there is none, and a shot given -1 follows
// nothing.
int32_t instanceNamed(const Scene& scene, const char* name)
{
    for (const MeshInstance& instance : scene.instances)
        if (instance.name == name)
            return int32_t(instance.index);
    return -1;
}

// The instance gives the light its place in the scene; the light keeps only the index. A refused
// instance comes back as -1, the same "none" that instanceNamed uses.
int32_t addLightInstance(Scene& scene, glm::vec3 translation)
{
    MeshInstance instance;
    instance.translation = translation;
    const uint32_t index = scene.addInstance(instance);
    return index == kNoInstance ? -1 : int32_t(index);
}

// A cut to a new place, travelling at speed along direction, looking at
// targetOffset (from the followed instance, when there is one).
CameraShot placeShot(float duration, uint16_t flags, glm::vec3 position, float speed, glm::vec3 direction,
                     glm::vec3 turnRates, int32_t follow, glm::vec3 targetOffset)
{
    CameraShot shot;
    shot.duration = duration;
    shot.flags = flags;
    shot.position = position;
    shot.speed = speed;
    shot.direction = direction;
    shot.up = kUp;
    shot.turnRates = turnRates;
    shot.followInstance = follow;
    shot.targetOffset = targetOffset;
    return shot;
}

// The finale and all six daylight sections share this colour and glow; only the direction differs.
DirectionalLight sun(glm::vec3 direction)
{
    DirectionalLight light;
    light.direction = direction;
    light.color = glm::vec3(0.847f, 0.529f, 0.796f);
    light.glowExponent = 28.0f;
    return light;
}

// Cuts a copy of the first video down to the frames from kFinaleFirstFrame on; the scene's own
// record stays as it is. If there is no video, or it is too short, the result is an empty stream,
// and applyEntry then seeks to the entry's videoStartFrame instead of replacing the video.
VideoStream finaleStream(const Scene& scene)
{
    if (scene.videos.empty())
        return VideoStream{};
    VideoStream stream = scene.videos[0];
    const uint64_t frame = streamFrameBytes(scene, stream);
    // A stream of exactly kFinaleFirstFrame frames would have nothing left after the cut, hence <=
    // and not <. The test also keeps the subtraction below from going under zero.
    if (frame == 0 || stream.totalBytes <= kFinaleFirstFrame * frame)
        return VideoStream{};
    stream.fps = kFinaleFps;
    if (stream.frames)
        stream.frames += kFinaleFirstFrame * frame;
    stream.totalBytes -= kFinaleFirstFrame * frame;
    // The offset counts from the moved start, so the frames cut off are taken away: if 100 were
    // cut and frame 130 were shown first, it would be 30 frames in.
    stream.offset = (kFinaleFirstShownFrame - kFinaleFirstFrame) * frame;
    return stream;
}

// What the acts share while they build: the scene they add to, the timeline
// and the instances the camera follows.
struct ShowBuilder {
    Scene& scene;
    std::vector<TimelineEntry>& timeline;
    int32_t knob = -1;
    int32_t cone = -1;

    // Appends a section, starting where the one before ends and lasting as
    // long as the camera shots that cover it.
    void add([[maybe_unused]] Section section, TimelineEntry entry, std::initializer_list<CameraShot> shots)
    {
        assert(size_t(section) == timeline.size()); // section s is entry s
        // Whatever start and duration the caller set is overwritten. The title runs from 0 to
        // 10000, so the quad light starts at 10000 and, after its shot of 14000, the glowing quad
        // at 24000.
        entry.start = timeline.empty() ? 0.0f : timeline.back().start + timeline.back().duration;
        entry.duration = 0.0f;
        for (const CameraShot& shot : shots) {
            entry.duration += shot.duration;
            // All sections share one list of shots that carries no section number; only order and
            // length keep shots and sections in step.
            scene.cameraShots.push_back(shot);
        }
        timeline.push_back(std::move(entry));
    }
};

// A section before the daylight. Its video record only seeks the paused
// video to its first frame (a record without frames only seeks; its rate is
// never used).
TimelineEntry darkSection(float fogDensity, float gamma)
{
    TimelineEntry entry;
    entry.fogDensity = fogDensity;
    entry.gamma = gamma;
    entry.video.fps = kVideoFps;
    return entry;
}

const glm::vec3 kNone(0.0f);
// Only the point lights' shot travels along this direction, at 0.07; the other shots that use it
// have speed 0.
const glm::vec3 kAcross(0.173339f, -0.896843f, 0.406971f);

// The title in fog and darkness; the camera starts at its first shot.
void titleAct(ShowBuilder& show)
{
    show.add(Section::Title, darkSection(1.1f, 0.4f),
             {placeShot(10000.0f, kShotCutToPlace, {0.24f, -0.21f, 0.03f}, 0.01f, {-0.141395f, 0.989766f, -0.019281f},
                        kNone, -1, {0.02f, 1.33f, 0.0f})});
    // Shot 0 is the title's only if the scene came without shots and this act runs first.
    show.scene.camera.position = show.scene.cameraShots[0].position;
}

// The quad light alone, on an instance of its own; then the same light with
// its glowing quad, a little in front of it, shown only while it shines.
void quadLightAct(ShowBuilder& show)
{
    Scene& scene = show.scene;
    QuadLight quad;
    quad.corners[0] = glm::vec4(-0.287899f, 0.42097f, 0.052036f, 0.0f);
    quad.corners[1] = glm::vec4(-0.287899f, 0.39576f, 0.052036f, 0.0f);
    quad.corners[2] = glm::vec4(-0.287899f, 0.39576f, 0.037036f, 0.0f);
    quad.corners[3] = glm::vec4(-0.287899f, 0.42097f, 0.037036f, 0.0f);
    const glm::vec3 c0(quad.corners[0]), c1(quad.corners[1]), c2(quad.corners[2]), c3(quad.corners[3]);
    // The winding of the corners sets the side the normal points to: c1 - c0 runs along -y and c2
    // - c1 along -z, so the cross product is +x. Listing the corners the other way round would
    // turn it to -x.
    quad.normal = glm::normalize(glm::cross(c1 - c0, c2 - c1));
    quad.color = glm::vec3(0.17f, 0.55f, 1.0f);
    quad.constant = 1.0f;
    quad.linear = 0.00017f;
    quad.quadratic = 0.00036f;
    quad.coneCos = 0.37f;
    quad.scatterStrength = 0.01f;
    quad.apexOffset = 0.009f;
    quad.shadowSlot = 0;
    // No primitive is drawn with this new instance, so applyEntry finds no glowing quad for the
    // light and the section shows the light alone.
    quad.instance = addLightInstance(scene, glm::vec3(0.0f));
    TimelineEntry alone = darkSection(1.1f, 0.22f);
    alone.quadLights = {quad};
    show.add(Section::QuadLight, alone,
             {placeShot(14000.0f, kShotCutToPlace, {0.07f, -1.45f, 0.15f}, 0.11f, {0.88364f, 0.454689f, 0.111527f},
                        kNone, show.knob, kNone)});

    // With the normal at +x, the drawn quad moves from x = -0.287899 to -0.276899; the light keeps
    // its own corners.
    const glm::vec3 lift = quad.normal * 0.011f;
    const uint32_t glowing = scene.addQuad(c0 + lift, c1 + lift, c2 + lift, c3 + lift, {0.17f, 0.55f, 1.0f, 1.0f});
    Material glow;
    glow.baseColorFactor = glm::vec4(1.0f);
    glow.ambient = glow.diffuse = glow.specular = glm::vec3(1.0f);
    glow.shininess = 1.0f;
    glow.alphaMode = 0;
    glow.alphaCutoff = 0.5f;
    scene.setPrimitiveMaterial(glowing, scene.addMaterial(glow));
    // Starts hidden: applyEntry clears the flag when a section whose light uses this instance
    // begins, and sets it again at the next switch.
    scene.primitives[glowing].flags |= PrimitiveFlag::PushedValue | PrimitiveFlag::Hidden;
    // Ties the light to the drawn quad, which applyEntry looks up by firstInstance. The entry
    // added above holds its own copy of the light and keeps the earlier instance.
    quad.instance = int32_t(scene.primitives[glowing].firstInstance);
    TimelineEntry withQuad = darkSection(1.1f, 0.22f);
    withQuad.quadLights = {quad};
    show.add(Section::GlowingQuad, withQuad,
             {placeShot(10000.0f, kShotCutToPlace, {-0.37f, 0.94f, 0.06f}, 0.05f, {0.907265f, 0.082479f, 0.412393f},
                        kNone, show.knob, kNone)});
}

// Four coloured point lights; then the same lights in white, cycling their
// colour, with three falling tubes.
void pointLightAct(ShowBuilder& show)
{
    Scene& scene = show.scene;
    const glm::vec3 pointPlaces[4] = {{-0.290997f, 0.912986f, 0.410796f},
                                      {-0.290997f, 0.125747f, 0.414153f},
                                      {0.290997f, 0.480569f, 0.410796f},
                                      {0.290951f, 1.24763f, 0.410801f}};
    const glm::vec3 pointColors[4] = {{0.05f, 0.04875f, 0.01385f},
                                      {0.0f, 0.04875f, 0.01385f},
                                      {0.0f, 0.0f, 0.01385f},
                                      {0.05f, 0.05f, 0.05f}};
    std::vector<PointLight> points(4);
    for (size_t i = 0; i < 4; i++) {
        points[i].color = pointColors[i];
        points[i].constant = 1.0f;
        points[i].linear = 0.17f;
        points[i].quadratic = 0.36f;
        points[i].range = 0.0f;
        points[i].scatterMax = 100.0f;
        points[i].shadowSlot = -1;
        // Made once for both sections: the recoloured lights below keep these instance indices.
        points[i].instance = addLightInstance(scene, pointPlaces[i]);
    }
    TimelineEntry coloured = darkSection(1.1f, 0.15f);
    coloured.pointLights = points;
    show.add(Section::PointLights, coloured,
             {placeShot(10000.0f, kShotCutToPlace, {-1.9f, 0.75f, 0.15f}, 0.07f, kAcross, kNone, show.cone, kNone)});

    // The coloured entry already holds its copies, so this changes only the lights of the next
    // section.
    for (PointLight& point : points)
        point.color = glm::vec3(0.05f);
    const glm::vec3 tubeStarts[3] = {{-0.07f, 1.38f, 0.01f}, {-0.08f, 0.884f, 0.01f}, {-0.08f, 0.388f, 0.01f}};
    const glm::vec3 tubeAxes[3] = {{0.14f, 0.0f, 0.0f}, {0.16f, 0.0f, 0.0f}, {0.16f, 0.0f, 0.0f}};
    std::vector<TubeLight> tubes(3);
    for (size_t i = 0; i < 3; i++) {
        tubes[i].start = tubeStarts[i];
        tubes[i].axis = tubeAxes[i];
        tubes[i].color = glm::vec3(0.005f, 0.0255f, 0.00087f);
        tubes[i].constant = 1.0f;
        tubes[i].linear = 0.17f;
        tubes[i].quadratic = 0.36f;
        tubes[i].scatterMax = 500.0f;
        tubes[i].shadowSlot = -1;
        // Each tube's instance sits at the tube's start point, in the same order as the tubes.
        tubes[i].instance = addLightInstance(scene, tubeStarts[i]);
    }
    TimelineEntry falling = darkSection(1.4f, 0.15f);
    falling.pointLights = points;
    falling.tubeLights = tubes;
    falling.effect = SectionEffect::ColorCycleAndFallingTubes;
    show.add(Section::FallingTubes, falling,
             {placeShot(10000.0f, kShotCutToPlace, {-0.02f, 1.78f, 0.99f}, 0.0f, kAcross, kNone, -1,
                        {-0.01f, -1.52f, -1.23f})});
}

// A sun that sets.
void sunsetAct(ShowBuilder& show)
{
    DirectionalLight sunset;
    sunset.direction = glm::vec3(-0.6f, 1.0f, 0.2f);
    sunset.color = glm::vec3(0.6947f, 0.2629f, 0.2896f);
    sunset.glowExponent = 18.5f;
    TimelineEntry entry = darkSection(1.4f, 0.2f);
    entry.directionalLights = {sunset};
    // applyEntry sets the limit of 100 only if the rate is above 100 at the switch; a section
    // without this flag lifts the limit.
    entry.capsFrameRate = true;
    entry.effect = SectionEffect::SettingSun;
    show.add(Section::Sunset, entry,
             {placeShot(10000.0f, kShotCutToTurningPlace, {-0.29f, 1.54f, 0.11f}, 0.0f, kAcross, {0.0f, 0.0f, 3.0f}, -1,
                        {-0.18f, -1.44f, -0.18f})});
}

// A daylight section: the sun, an orbiting sky, the video seeking to
// videoStartFrame.
TimelineEntry daylightSection(float fogDensity, float orbitSpeed, uint64_t videoStartFrame, glm::vec3 sunDirection)
{
    TimelineEntry entry;
    entry.fogDensity = fogDensity;
    entry.gamma = 1.0f;
    entry.exposure = 4.0f;
    entry.orbitSpeed = orbitSpeed;
    // Applied at every switch, not only when it changes: Daylight1 to Daylight4 each put the video
    // back to frame 0, and the two after them to kVideoReplayFrame.
    entry.videoStartFrame = videoStartFrame;
    entry.directionalLights = {sun(sunDirection)};
    entry.video.fps = kVideoFps;
    return entry;
}

// Daylight under an orbiting sky, the video playing from the first of these
// sections on and seeking back for the last two.
void daylightAct(ShowBuilder& show)
{
    struct Day {
        Section section;
        float fogDensity, orbitSpeed;
        uint64_t videoStartFrame;
        glm::vec3 sun;
        bool capsFrameRate;
        CameraShot shot;
    };
    // The rows must stand in the order of the Section values, since add expects each section at
    // its own index.
    const Day days[6] = {
        {Section::Daylight1,
         0.14f,
         3.0f,
         0,
         {-0.6f, 1.0f, -0.6f},
         false,
         placeShot(15000.0f, kShotCutToTurningPlace, {0.12f, 0.06f, 0.02f}, 0.0f, kAcross, {0.0f, -3.0f, 0.0f}, -1,
                   {0.23f, 1.66f, 0.53f})},
        {Section::Daylight2,
         0.14f,
         4.0f,
         0,
         {-0.6f, -1.0f, -0.4f},
         false,
         placeShot(10000.0f, kShotCutToTurningPlace, {-0.62f, 1.06f, 0.01f}, 0.0f, kAcross, kNone, -1,
                   {-0.96f, 0.08f, 0.43f})},
        {Section::Daylight3,
         0.1f,
         4.0f,
         0,
         {0.6f, 0.1f, -1.0f},
         true,
         placeShot(20000.0f, kShotCutToTurningPlace, {0.23f, 1.1f, 0.06f}, 0.01f, {0.0f, -1.0f, 0.0f}, kNone, -1,
                   {3.04f, -2.92f, -0.23f})},
        {Section::Daylight4,
         0.14f,
         4.0f,
         0,
         {-0.6f, 1.0f, -0.6f},
         false,
         placeShot(10000.0f, kShotCutToTurningPlace, {-0.55f, 1.09f, 0.12f}, 0.0f, {0.0f, -1.0f, 0.0f}, kNone, -1,
                   {-14.1f, 1.1f, 3.5f})},
        {Section::Daylight5,
         0.04f,
         4.0f,
         kVideoReplayFrame,
         {0.6f, 0.0f, -1.0f},
         true,
         placeShot(20000.0f, kShotCutToTurningPlace, {-0.22f, 1.47f, 0.04f}, 0.01f, {0.0f, -1.0f, 0.0f}, kNone, -1,
                   {-2.64f, -2.08f, 0.0f})},
        {Section::Daylight6,
         0.1f,
         4.0f,
         kVideoReplayFrame,
         {0.1f, -0.9f, -1.0f},
         false,
         placeShot(10000.0f, kShotCutToTurningPlace, {0.45f, 0.98f, 0.17f}, 0.0f, {0.0f, -1.0f, 0.0f}, kNone, -1,
                   {1.05f, -1.09f, 0.17f})},
    };
    for (const Day& day : days) {
        TimelineEntry entry = daylightSection(day.fogDensity, day.orbitSpeed, day.videoStartFrame, day.sun);
        entry.capsFrameRate = day.capsFrameRate;
        // applyEntry looks at startsVideo only in sections that do not cap the frame rate, so
        // Daylight1 must keep capsFrameRate false for the video to get its rate.
        entry.startsVideo = day.section == Section::Daylight1;
        show.add(day.section, entry, {day.shot});
    }
}

// The last daylight with the closing stream; the camera glides out, slows
// down, then keeps going.
void finaleAct(ShowBuilder& show)
{
    // kVideoReplayFrame counts only when finaleStream comes back empty; otherwise the stream's own
    // offset decides the first picture.
    TimelineEntry entry = daylightSection(0.07f, 4.0f, kVideoReplayFrame, {0.01f, -0.8f, -1.0f});
    entry.video = finaleStream(show.scene);
    entry.capsFrameRate = true;
    // The flags name what a shot changes. Neither this shot nor drift sets a place, so the camera
    // is not cut away; drift's acceleration of 0 has to be flagged to end the braking.
    CameraShot slowDown;
    slowDown.duration = 5500.0f;
    slowDown.flags = ShotSpeed | ShotAcceleration;
    slowDown.speed = 0.11f;
    slowDown.acceleration = -0.0193f;
    CameraShot drift;
    drift.duration = 43000.0f;
    drift.flags = ShotAcceleration;
    drift.acceleration = 0.0f;
    // The three shots make 11500 + 5500 + 43000 = 60000, so the section runs from 149000 to
    // 209000.
    show.add(Section::Finale, entry,
             {placeShot(11500.0f, kShotCutToTurningPlace, {0.0f, 1.66f, 0.11f}, 0.11f, {0.0f, -1.0f, 0.0f}, kNone, -1,
                        {0.0f, -1.76f, 0.11f}),
              slowDown, drift});
}

} // namespace

void makeReflectiveMaterial(Scene& scene)
{
    if (scene.primitives.size() < 5)
        return;
    // A primitive has no material of its own here: its first vertex tells it. A vertex offset out
    // of range gives -1, which never equals m below because m is checked to be at least 0.
    const auto materialOf = [&](const Primitive& p) -> int32_t {
        return p.vertexOffset < scene.vertices.size() ? scene.vertices[p.vertexOffset].materialIndex : -1;
    };
    const int32_t m = materialOf(scene.primitives[4]);
    if (m < 0 || size_t(m) >= scene.materials.size())
        return;
    scene.materials[size_t(m)].reflectivity = 1.0f;
    scene.materials[size_t(m)].colorTexture = 0;
    // Every primitive with this material must be flagged, not just the fifth: the flag is what
    // sends a primitive to the reflective pipeline's draw list.
    for (Primitive& p : scene.primitives)
        if (materialOf(p) == m)
            p.flags |= PrimitiveFlag::Reflective;
}

void buildTimeline(Scene& scene, std::vector<TimelineEntry>& timeline)
{
    // A name the scene lacks leaves -1 here, and the shots meant to follow it then look at their
    // plain target offset.
    ShowBuilder show{scene, timeline, instanceNamed(scene, "Knob Handle.1681"), instanceNamed(scene, "Cone")};
    titleAct(show);
    quadLightAct(show);
    pointLightAct(show);
    sunsetAct(show);
    daylightAct(show);
    finaleAct(show);
}

void addFades(Scene& scene, const std::vector<TimelineEntry>& timeline)
{
    // The last value is 0 for the ramp at the start and 1 for the one at the end. The quad light,
    // 10000 to 24000, gets ramps at 10000 and 22000. A section shorter than 4000 would have them
    // overlap; the shortest here lasts 10000.
    for (const TimelineEntry& entry : timeline) {
        scene.fades.push_back({entry.start, 2000.0f, 0});
        scene.fades.push_back({entry.start + entry.duration - 2000.0f, 2000.0f, 1});
    }
}

void addCredits(Scene& scene)
{
    // Start, text and place come from the table; duration and scale are the same for every line.
    for (const CreditLine& line : kCreditLines) {
        TextEntry entry;
        entry.start = line.start;
        entry.duration = kCreditDuration;
        entry.text = line.text;
        entry.x = line.x;
        entry.y = line.y;
        entry.scale = kCreditScale;
        scene.texts.push_back(entry);
    }
}

} // namespace tavro
