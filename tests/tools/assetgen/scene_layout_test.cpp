// The generated scene, checked on the generator's own description before it
// is written out: what the camera path and the screens need of the geometry.
// (What the show's import makes of the file is checked by the import test.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "tools/assetgen/scene_layout.h"

namespace {

using assetgen::GltfDocument;
using assetgen::NodeSpec;

glm::mat4 nodeMatrix(const NodeSpec& node)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), node.translation);
    m = glm::rotate(m, glm::radians(node.turnDegrees), glm::vec3(0, 0, 1));
    return glm::scale(m, node.scale);
}

struct Triangle {
    glm::vec3 a, b, c;
    int node;
};

std::vector<Triangle> worldTriangles(const GltfDocument& doc)
{
    std::vector<Triangle> triangles;
    for (size_t n = 0; n < doc.nodes().size(); ++n) {
        const NodeSpec& node = doc.nodes()[n];
        glm::mat4 m = nodeMatrix(node);
        const auto& mesh = doc.meshes()[size_t(node.mesh)].data;
        auto at = [&](uint32_t i) { return glm::vec3(m * glm::vec4(mesh.positions[i], 1.0f)); };
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            triangles.push_back({at(mesh.indices[i]), at(mesh.indices[i + 1]), at(mesh.indices[i + 2]), int(n)});
    }
    return triangles;
}

// Closest point of a triangle to p (Ericson, Real-Time Collision Detection).
glm::vec3 closestPoint(glm::vec3 p, const Triangle& t)
{
    glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return t.a;
    glm::vec3 bp = p - t.b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return t.b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return t.a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - t.c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return t.c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return t.a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denom) + ac * (vc * denom);
}

// Whether the upward ray from p crosses the triangle (for inside tests: the
// solids are closed apart from their undersides, so a point inside one has
// an odd number of crossings above it).
bool crossedAbove(glm::vec3 p, const Triangle& t)
{
    glm::vec2 a{t.a}, b{t.b}, c{t.c}, q{p};
    float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-12f)
        return false;
    float w0 = ((b.x - q.x) * (c.y - q.y) - (c.x - q.x) * (b.y - q.y)) / area;
    float w1 = ((c.x - q.x) * (a.y - q.y) - (a.x - q.x) * (c.y - q.y)) / area;
    float w2 = 1.0f - w0 - w1;
    if (w0 < 0 || w1 < 0 || w2 < 0)
        return false;
    return w0 * t.a.z + w1 * t.b.z + w2 * t.c.z > p.z;
}

// The show's camera shots: where each starts and how it travels.
struct CameraMove {
    const char* shot;
    glm::vec3 from;
    glm::vec3 direction;
    float speed; // units per second
    float seconds;
};
const CameraMove kCameraPath[] = {
    {"0", {0.24f, -0.21f, 0.03f}, {-0.141395f, 0.989766f, -0.019281f}, 0.01f, 10.0f},
    {"1", {0.07f, -1.45f, 0.15f}, {0.88364f, 0.454689f, 0.111527f}, 0.11f, 14.0f},
    {"2", {-0.37f, 0.94f, 0.06f}, {0.907265f, 0.082479f, 0.412393f}, 0.05f, 10.0f},
    {"3", {-1.9f, 0.75f, 0.15f}, {0.173339f, -0.896843f, 0.406971f}, 0.07f, 10.0f},
    {"4", {-0.02f, 1.78f, 0.99f}, {0, 0, 0}, 0.0f, 10.0f},
    {"5", {-0.29f, 1.54f, 0.11f}, {0, 0, 0}, 0.0f, 10.0f},
    {"6", {0.12f, 0.06f, 0.02f}, {0, 0, 0}, 0.0f, 15.0f},
    {"7", {-0.62f, 1.06f, 0.01f}, {0, 0, 0}, 0.0f, 10.0f},
    {"8", {0.23f, 1.1f, 0.06f}, {0, -1, 0}, 0.01f, 20.0f},
    {"9", {-0.55f, 1.09f, 0.12f}, {0, 0, 0}, 0.0f, 10.0f},
    {"10", {-0.22f, 1.47f, 0.04f}, {0, -1, 0}, 0.01f, 20.0f},
    {"11", {0.45f, 0.98f, 0.17f}, {0, 0, 0}, 0.0f, 10.0f},
    // The finale glides down the corridor and slows to a crawl, ending near
    // y -0.08 by 209 s; a little further covers the credits time as well.
    {"12-14", {0.0f, 1.66f, 0.11f}, {0, -1, 0}, 0.1f, 17.8f},
};

TEST(SceneLayout, TheCameraPathNeverTouchesOrEntersGeometry)
{
    const GltfDocument doc = assetgen::buildLorvaneScene();
    const std::vector<Triangle> triangles = worldTriangles(doc);
    // The near plane is 1 mm away; keep every surface a few millimetres off.
    const float clearance = 0.005f;
    for (const CameraMove& move : kCameraPath) {
        for (int step = 0; step <= 40; ++step) {
            glm::vec3 p = move.from + move.direction * (move.speed * move.seconds * float(step) / 40.0f);
            std::vector<int> crossings(doc.nodes().size(), 0);
            for (const Triangle& t : triangles) {
                float d = glm::length(closestPoint(p, t) - p);
                ASSERT_GE(d, clearance) << "shot " << move.shot << " at (" << p.x << ", " << p.y << ", " << p.z
                                        << ") touches " << doc.nodes()[size_t(t.node)].name;
                crossings[size_t(t.node)] += crossedAbove(p, t);
            }
            for (size_t n = 0; n < crossings.size(); ++n)
                ASSERT_EQ(crossings[n] % 2, 0) << "shot " << move.shot << " is inside " << doc.nodes()[n].name;
        }
    }
}

// Whether the segment from p to q passes through the triangle (Moller-Trumbore).
bool segmentHits(glm::vec3 p, glm::vec3 q, const Triangle& t)
{
    const glm::vec3 d = q - p, e1 = t.b - t.a, e2 = t.c - t.a;
    const glm::vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-12f)
        return false;
    const glm::vec3 s = p - t.a;
    const float u = glm::dot(s, h) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const glm::vec3 qv = glm::cross(s, e1);
    const float v = glm::dot(d, qv) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float along = glm::dot(e2, qv) / det;
    return along > 1e-4f && along < 1.0f - 1e-4f;
}

// The show's camera at moments where a shot must see its subject, as
// lorvane-trace prints it (position and the direction to its look target).
// The subject is a node name prefix: a node whose name starts with it must
// lie inside the frame (well inside the 4:3 frame's half-angles of 22.5
// degrees up and 28.9 across) with nothing of another node in between.
struct SubjectInView {
    float seconds;
    glm::vec3 camera;
    glm::vec3 look; // zero: the camera looks at the subject itself
    const char* subject;
};
const SubjectInView kSubjectsInView[] = {
    // The blue panel's shots look at the knob; no pillar may stand in front of it.
    {17.0f, {0.70f, -1.12f, 0.23f}, {0, 0, 0}, assetgen::kKnobNodeName},
    {26.5f, {-0.28f, 0.95f, 0.10f}, {0, 0, 0}, assetgen::kKnobNodeName},
    {29.0f, {-0.17f, 0.96f, 0.15f}, {0, 0, 0}, assetgen::kKnobNodeName},
    // ... and the panel glows beside it (the camera follows the knob).
    {26.5f, {-0.28f, 0.95f, 0.10f}, {0.052f, -0.615f, -0.030f}, "Signal Panel"},
    // A video screen wherever the daylight's later shots look.
    {99.0f, {0.23f, 1.01f, 0.06f}, {2.81f, -4.02f, -0.29f}, "East Screen"},
    {129.0f, {-0.22f, 1.38f, 0.04f}, {-2.42f, -3.55f, -0.04f}, "West Screen"},
    {144.0f, {0.45f, 0.98f, 0.17f}, {0.60f, -2.07f, 0.0f}, "East Screen"},
    // The spire stands in the shots that are built around it.
    {39.0f, {-1.85f, 0.47f, 0.28f}, {0, 0, 0}, assetgen::kConeNodeName},
    {84.0f, {-0.62f, 1.06f, 0.01f}, {-0.34f, -0.98f, 0.42f}, assetgen::kConeNodeName},
    {129.0f, {-0.22f, 1.38f, 0.04f}, {-2.42f, -3.55f, -0.04f}, assetgen::kConeNodeName},
};

TEST(SceneLayout, EachShotSeesItsSubjectUncovered)
{
    const GltfDocument doc = assetgen::buildLorvaneScene();
    const std::vector<Triangle> triangles = worldTriangles(doc);
    for (const SubjectInView& c : kSubjectsInView) {
        SCOPED_TRACE(std::string(c.subject) + " at " + std::to_string(c.seconds) + " s");
        const auto named = [&](const NodeSpec& n) { return n.name.rfind(c.subject, 0) == 0; };
        // The subject's middle: the mean of its first node's triangle corners.
        const auto node = std::find_if(doc.nodes().begin(), doc.nodes().end(), named);
        ASSERT_NE(node, doc.nodes().end());
        const int index = int(node - doc.nodes().begin());
        glm::vec3 target{0.0f};
        float corners = 0.0f;
        for (const Triangle& t : triangles) {
            if (t.node != index)
                continue;
            target += t.a + t.b + t.c;
            corners += 3.0f;
        }
        ASSERT_GT(corners, 0.0f);
        target /= corners;
        const glm::vec3 look = glm::normalize(glm::length(c.look) > 0.0f ? c.look : target - c.camera);
        const glm::vec3 toTarget = glm::normalize(target - c.camera);
        const glm::vec3 side = glm::normalize(glm::cross(look, glm::vec3(0, 0, 1)));
        const glm::vec3 up = glm::cross(side, look);
        const float across = glm::degrees(std::atan2(glm::dot(toTarget, side), glm::dot(toTarget, look)));
        const float upwards = glm::degrees(std::atan2(glm::dot(toTarget, up), glm::dot(toTarget, look)));
        EXPECT_LT(std::abs(across), 24.0f);
        EXPECT_LT(std::abs(upwards), 18.0f);
        for (const Triangle& t : triangles) {
            const NodeSpec& owner = doc.nodes()[size_t(t.node)];
            if (named(owner))
                continue;
            ASSERT_FALSE(segmentHits(c.camera, target, t)) << owner.name << " covers it";
        }
    }
}

TEST(SceneLayout, EveryScreenShowsTheFrameUprightAndUnmirrored)
{
    // Seen from the front (against the normal), u must grow to the viewer's
    // right and v downwards: the frame's first row is its top.
    const GltfDocument doc = assetgen::buildLorvaneScene();
    int screens = 0;
    for (const NodeSpec& node : doc.nodes()) {
        const auto& mesh = doc.meshes()[size_t(node.mesh)];
        if (mesh.material != assetgen::kScreenMaterial)
            continue;
        ++screens;
        SCOPED_TRACE(node.name);
        glm::mat4 m = nodeMatrix(node);
        glm::vec3 normal = glm::normalize(glm::mat3(m) * mesh.data.normals[0]);
        glm::vec3 up{0, 0, 1};
        glm::vec3 right = glm::normalize(glm::cross(-normal, up));
        float umin = 1, umax = 0, vmin = 1, vmax = 0;
        for (size_t i = 0; i < mesh.data.positions.size(); ++i) {
            glm::vec3 p = glm::vec3(m * glm::vec4(mesh.data.positions[i], 1.0f)) - node.translation;
            glm::vec2 uv = mesh.data.uvs[i];
            EXPECT_EQ(uv.x > 0.5f, glm::dot(p, right) > 0.0f) << "vertex " << i;
            EXPECT_EQ(uv.y > 0.5f, glm::dot(p, up) < 0.0f) << "vertex " << i;
            umin = std::min(umin, uv.x), umax = std::max(umax, uv.x);
            vmin = std::min(vmin, uv.y), vmax = std::max(vmax, uv.y);
        }
        // The whole frame, nothing cropped or repeated.
        EXPECT_EQ(umin, 0.0f);
        EXPECT_EQ(umax, 1.0f);
        EXPECT_EQ(vmin, 0.0f);
        EXPECT_EQ(vmax, 1.0f);
    }
    EXPECT_GE(screens, 1);
}

TEST(SceneLayout, LeavesRoomForTheTwoMaterialsTheShowAdds)
{
    // The shader's material array has 20 entries; the show adds the glowing
    // quad's and the credits' materials to the scene's own.
    const GltfDocument doc = assetgen::buildLorvaneScene();
    EXPECT_GE(doc.materials().size(), 16u);
    EXPECT_LE(doc.materials().size(), 18u);
}

} // namespace
