#include "demo/show_content.h"

#include "scene/scene.h"
#include "scene/video_stream.h"

namespace tavro {

namespace {

constexpr glm::vec3 kUp{0.0f, 0.0f, 1.0f};

int32_t instanceNamed(const Scene& scene, const char* name)
{
    for (const MeshInstance& instance : scene.instances)
        if (instance.name == name)
            return int32_t(instance.index);
    return -1;
}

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

DirectionalLight sun(glm::vec3 direction)
{
    DirectionalLight light;
    light.direction = direction;
    light.color = glm::vec3(0.847f, 0.529f, 0.796f);
    light.glowExponent = 28.0f;
    return light;
}

// The closing stream: one frame a second over the last 55 frames, starting
// at frame 859.
VideoStream finaleStream(const Scene& scene)
{
    if (scene.videos.empty())
        return VideoStream{};
    VideoStream stream = scene.videos[0];
    const uint64_t frame = streamFrameBytes(scene, stream);
    if (frame == 0 || stream.totalBytes <= 814 * frame)
        return VideoStream{};
    stream.fps = 1;
    if (stream.frames)
        stream.frames += 814 * frame;
    stream.totalBytes -= 814 * frame;
    stream.offset = 45 * frame;
    return stream;
}

} // namespace

void makeReflectiveMaterial(Scene& scene)
{
    if (scene.primitives.size() < 5)
        return;
    const auto materialOf = [&](const Primitive& p) -> int32_t {
        return p.vertexOffset < scene.vertices.size() ? scene.vertices[p.vertexOffset].materialIndex : -1;
    };
    const int32_t m = materialOf(scene.primitives[4]);
    if (m < 0 || size_t(m) >= scene.materials.size())
        return;
    scene.materials[size_t(m)].reflectivity = 1.0f;
    scene.materials[size_t(m)].colorTexture = 0;
    for (Primitive& p : scene.primitives)
        if (materialOf(p) == m)
            p.flags |= Reflective;
}

void buildTimeline(Scene& scene, std::vector<TimelineEntry>& timeline)
{
    const int32_t knob = instanceNamed(scene, "Knob Handle.1681");
    const int32_t cone = instanceNamed(scene, "Cone");
    std::vector<CameraShot>& shots = scene.cameraShots;
    const glm::vec3 none(0.0f);

    // One record, changed between appends: what a section does not set it
    // keeps from the one before.
    TimelineEntry entry;
    entry.video.fps = 25;
    const auto append = [&](float duration) {
        entry.start = timeline.empty() ? 0.0f : timeline.back().start + timeline.back().duration;
        entry.duration = duration;
        timeline.push_back(entry);
    };

    // 0: fog and darkness, the title.
    entry.fogDensity = 1.1f;
    entry.gamma = 0.4f;
    append(10000.0f);
    shots.push_back(placeShot(10000.0f, 0x8065, {0.24f, -0.21f, 0.03f}, 0.01f,
                              {-0.141395f, 0.989766f, -0.019281f}, none, -1, {0.02f, 1.33f, 0.0f}));
    scene.camera.position = shots[0].position;

    // 1: the quad light alone, on an instance of its own.
    QuadLight quad;
    quad.corners[0] = glm::vec4(-0.287899f, 0.42097f, 0.052036f, 0.0f);
    quad.corners[1] = glm::vec4(-0.287899f, 0.39576f, 0.052036f, 0.0f);
    quad.corners[2] = glm::vec4(-0.287899f, 0.39576f, 0.037036f, 0.0f);
    quad.corners[3] = glm::vec4(-0.287899f, 0.42097f, 0.037036f, 0.0f);
    const glm::vec3 c0(quad.corners[0]), c1(quad.corners[1]), c2(quad.corners[2]), c3(quad.corners[3]);
    quad.normal = glm::normalize(glm::cross(c1 - c0, c2 - c1));
    quad.color = glm::vec3(0.17f, 0.55f, 1.0f);
    quad.constant = 1.0f;
    quad.linear = 0.00017f;
    quad.quadratic = 0.00036f;
    quad.coneCos = 0.37f;
    quad.scatterStrength = 0.01f;
    quad.apexOffset = 0.009f;
    quad.shadowSlot = 0;
    quad.instance = addLightInstance(scene, glm::vec3(0.0f));
    entry.gamma = 0.22f;
    entry.quadLights = {quad};
    append(14000.0f);
    shots.push_back(placeShot(14000.0f, 0x8065, {0.07f, -1.45f, 0.15f}, 0.11f, {0.88364f, 0.454689f, 0.111527f},
                              none, knob, none));

    // 2: the same light with its glowing quad, a little in front of it.
    const glm::vec3 lift = quad.normal * 0.011f;
    const uint32_t glowing = scene.addQuad(c0 + lift, c1 + lift, c2 + lift, c3 + lift, {0.17f, 0.55f, 1.0f, 1.0f});
    Material glow;
    glow.baseColorFactor = glm::vec4(1.0f);
    glow.ambient = glow.diffuse = glow.specular = glm::vec3(1.0f);
    glow.shininess = 1.0f;
    glow.alphaMode = 0;
    glow.alphaCutoff = 0.5f;
    scene.setPrimitiveMaterial(glowing, scene.addMaterial(glow));
    scene.primitives[glowing].flags |= PushedValue | Hidden;
    quad.instance = int32_t(scene.primitives[glowing].firstInstance);
    entry.quadLights = {quad};
    append(10000.0f);
    shots.push_back(placeShot(10000.0f, 0x8065, {-0.37f, 0.94f, 0.06f}, 0.05f, {0.907265f, 0.082479f, 0.412393f},
                              none, knob, none));

    // 3: four coloured point lights.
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
        points[i].instance = addLightInstance(scene, pointPlaces[i]);
    }
    entry.quadLights.clear();
    entry.gamma = 0.15f;
    entry.pointLights = points;
    append(10000.0f);
    const glm::vec3 across(0.173339f, -0.896843f, 0.406971f);
    shots.push_back(placeShot(10000.0f, 0x8065, {-1.9f, 0.75f, 0.15f}, 0.07f, across, none, cone, none));

    // 4: white point lights and three falling tubes.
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
        tubes[i].instance = addLightInstance(scene, tubeStarts[i]);
    }
    entry.fogDensity = 1.4f;
    entry.pointLights = points;
    entry.tubeLights = tubes;
    append(10000.0f);
    shots.push_back(placeShot(10000.0f, 0x8065, {-0.02f, 1.78f, 0.99f}, 0.0f, across, none, -1,
                              {-0.01f, -1.52f, -1.23f}));

    // 5: a sunset.
    DirectionalLight sunset;
    sunset.direction = glm::vec3(-0.6f, 1.0f, 0.2f);
    sunset.color = glm::vec3(0.6947f, 0.2629f, 0.2896f);
    sunset.glowExponent = 18.5f;
    entry.pointLights.clear();
    entry.tubeLights.clear();
    entry.gamma = 0.2f;
    entry.directionalLights = {sunset};
    append(10000.0f);
    shots.push_back(placeShot(10000.0f, 0x8075, {-0.29f, 1.54f, 0.11f}, 0.0f, across, {0.0f, 0.0f, 3.0f}, -1,
                              {-0.18f, -1.44f, -0.18f}));

    // 6 to 12: daylight under an orbiting sky; the video from 6 on.
    struct Day {
        float duration, fogDensity, orbitSpeed;
        uint64_t videoStartFrame;
        glm::vec3 sun;
    };
    const Day days[7] = {
        {15000.0f, 0.14f, 3.0f, 0, {-0.6f, 1.0f, -0.6f}},  {10000.0f, 0.14f, 4.0f, 0, {-0.6f, -1.0f, -0.4f}},
        {20000.0f, 0.1f, 4.0f, 0, {0.6f, 0.1f, -1.0f}},    {10000.0f, 0.14f, 4.0f, 0, {-0.6f, 1.0f, -0.6f}},
        {20000.0f, 0.04f, 4.0f, 360, {0.6f, 0.0f, -1.0f}}, {10000.0f, 0.1f, 4.0f, 360, {0.1f, -0.9f, -1.0f}},
        {60000.0f, 0.07f, 4.0f, 360, {0.01f, -0.8f, -1.0f}},
    };
    const CameraShot dayShots[7] = {
        placeShot(15000.0f, 0x8075, {0.12f, 0.06f, 0.02f}, 0.0f, across, {0.0f, -3.0f, 0.0f}, -1,
                  {0.23f, 1.66f, 0.53f}),
        placeShot(10000.0f, 0x8075, {-0.62f, 1.06f, 0.01f}, 0.0f, across, none, -1, {-0.96f, 0.08f, 0.43f}),
        placeShot(20000.0f, 0x8075, {0.23f, 1.1f, 0.06f}, 0.01f, {0.0f, -1.0f, 0.0f}, none, -1,
                  {3.04f, -2.92f, -0.23f}),
        placeShot(10000.0f, 0x8075, {-0.55f, 1.09f, 0.12f}, 0.0f, {0.0f, -1.0f, 0.0f}, none, -1,
                  {-14.1f, 1.1f, 3.5f}),
        placeShot(20000.0f, 0x8075, {-0.22f, 1.47f, 0.04f}, 0.01f, {0.0f, -1.0f, 0.0f}, none, -1,
                  {-2.64f, -2.08f, 0.0f}),
        placeShot(10000.0f, 0x8075, {0.45f, 0.98f, 0.17f}, 0.0f, {0.0f, -1.0f, 0.0f}, none, -1,
                  {1.05f, -1.09f, 0.17f}),
        placeShot(11500.0f, 0x8075, {0.0f, 1.66f, 0.11f}, 0.11f, {0.0f, -1.0f, 0.0f}, none, -1,
                  {0.0f, -1.76f, 0.11f}),
    };
    entry.gamma = 1.0f;
    entry.exposure = 4.0f;
    for (size_t i = 0; i < 7; i++) {
        entry.fogDensity = days[i].fogDensity;
        entry.orbitSpeed = days[i].orbitSpeed;
        entry.videoStartFrame = days[i].videoStartFrame;
        entry.directionalLights = {sun(days[i].sun)};
        if (i == 6)
            entry.video = finaleStream(scene);
        append(days[i].duration);
        shots.push_back(dayShots[i]);
    }

    // The finale's last two shots: the glide slows down, then keeps going.
    CameraShot slowDown;
    slowDown.duration = 5500.0f;
    slowDown.flags = ShotSpeed | ShotAcceleration;
    slowDown.speed = 0.11f;
    slowDown.acceleration = -0.0193f;
    shots.push_back(slowDown);
    CameraShot drift;
    drift.duration = 43000.0f;
    drift.flags = ShotAcceleration;
    drift.acceleration = 0.0f;
    shots.push_back(drift);
}

void addFades(Scene& scene, const std::vector<TimelineEntry>& timeline)
{
    for (const TimelineEntry& entry : timeline) {
        scene.fades.push_back({entry.start, 2000.0f, 0});
        scene.fades.push_back({entry.start + entry.duration - 2000.0f, 2000.0f, 1});
    }
}

void addCredits(Scene& scene)
{
    struct Line {
        float start;
        const char* text;
        float x, y;
    };
    const Line lines[8] = {
        {1000.0f, "Mira Quendel", -0.9f, -0.5f}, {1000.0f, "presents", -0.9f, -0.3f},
        {6000.0f, "Lor Vane", -0.9f, -0.5f},     {212000.0f, "Mira Quendel", -0.75f, 0.0f},
        {217000.0f, "Pell Ostrin", -0.6f, 0.0f}, {222000.0f, "Dace Lumbert", -0.65f, 0.0f},
        {227000.0f, "Velk", -0.26f, 0.0f},       {232000.0f, "Lorvane", -0.5f, 0.0f},
    };
    for (const Line& line : lines) {
        TextEntry entry;
        entry.start = line.start;
        entry.duration = 5000.0f;
        entry.text = line.text;
        entry.x = line.x;
        entry.y = line.y;
        entry.scale = 0.00025f;
        scene.texts.push_back(entry);
    }
}

} // namespace tavro
