// The camera path: shots applied at their times, the integrator between
// them, smooth turns, and the matrices written for the shaders.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "scene/camera.h"
#include "tests/demo/show_fixture.h"

namespace lorvane::test {
namespace {

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ShowLogic, CameraStartsAtTheFirstShot)
{
    const tavro::SceneCamera& camera = scene().camera;
    expectNear(camera.position, {0.24f, -0.21f, 0.03f});
    EXPECT_FLOAT_EQ(camera.yfov, 0.78539816f);
    EXPECT_FLOAT_EQ(camera.aspect, 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(camera.znear, 0.001f);
    EXPECT_FLOAT_EQ(camera.zfar, 200.0f);
    frameAt(0.0f);
    EXPECT_EQ(camera.lastShot, 0);
    expectNear(camera.position, {0.24f, -0.21f, 0.03f});
    expectNear(camera.target, {0.02f, 1.33f, 0.0f});
    // The projection flips y and maps depth to 0..1.
    const glm::vec4 near = camera.projection * camera.view * glm::vec4(camera.target, 1.0f);
    EXPECT_NEAR(near.x / near.w, 0.0f, 1e-4f);
    EXPECT_NEAR(near.y / near.w, 0.0f, 1e-4f);
    EXPECT_GT(near.z / near.w, 0.0f);
    EXPECT_LT(near.z / near.w, 1.0f);
    EXPECT_FLOAT_EQ(camera.projection[1][1], -1.0f / std::tan(camera.yfov / 2.0f));
    EXPECT_EQ(scene().uniforms.view, camera.view);
    EXPECT_FLOAT_EQ(scene().uniforms.shadowFar, 200.0f - 0.001f);
}

TEST_F(ShowLogic, ShotsApplyOnceAtTheirTime)
{
    const tavro::SceneCamera& camera = scene().camera;
    frameAt(0.0f);
    frameAt(10000.0f);
    EXPECT_EQ(camera.lastShot, 0); // the running sum 10000 is not below 10000
    frameAt(10000.5f);
    EXPECT_EQ(camera.lastShot, 1);
    expectNear(camera.position, {0.07f, -1.45f, 0.15f});
    expectNear(camera.target, kKnobPlace); // cut to the knob
    EXPECT_FLOAT_EQ(camera.speed, 0.11f);
    // Following: the target stays on the knob while the camera travels,
    // from the path's first step after the cut.
    frameAt(11000.5f);
    expectNear(camera.target, kKnobPlace);
    const double cutStep = std::floor(10000.0 / tavro::kCameraStepMs + 1e-9) + 1.0;
    const float travelled = float((11000.5 - cutStep * tavro::kCameraStepMs) / 1000.0);
    expectNear(camera.position,
               glm::vec3(0.07f, -1.45f, 0.15f) + 0.11f * travelled * glm::vec3(0.88364f, 0.454689f, 0.111527f), 1e-5f);
}

// A frame long after the last one (a stall, Alt-Tab) finds the camera where
// the path has taken it by then, every shot on the way played.
TEST_F(ShowLogic, AJumpLandsOnThePathAtItsTime)
{
    const tavro::SceneCamera& camera = scene().camera;
    frameAt(0.0f);
    frameAt(34500.0f); // over shots 1 and 2
    EXPECT_EQ(camera.lastShot, 3);
    expectNear(camera.target, kConePlace);
    EXPECT_FLOAT_EQ(camera.speed, 0.07f);
    EXPECT_EQ(camera.followInstance, int32_t(1)); // the cone, not the knob
    frameAt(30000.0f);                            // time never goes back, and neither do shots
    EXPECT_EQ(camera.lastShot, 3);
}

// What the viewer sees of the camera at a moment.
struct CameraState {
    int32_t lastShot = -1;
    glm::vec3 position{0.0f}, target{0.0f}, up{0.0f};
    float yfov = 0.0f;
    float speed = 0.0f;
    float orbitAngle = 0.0f;
    bool operator==(const CameraState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CameraState& c)
{
    return out << "shot " << c.lastShot << " at (" << c.position.x << ", " << c.position.y << ", " << c.position.z
               << ") looking at (" << c.target.x << ", " << c.target.y << ", " << c.target.z << "), speed " << c.speed
               << ", orbit " << c.orbitAngle;
}

// The camera at a show time is the same at any frame rate and after any
// stall: a 10 fps capture, 60 and 144 Hz screens, and a frame 0.1, 1 or 10 s
// late in the finale's slow-down (where one long step used to leave the
// camera drifting backwards) or in the middle of a turning shot.
TEST_F(ShowLogic, CameraAtAShowTimeDoesNotDependOnTheFrameRateOrStalls)
{
    // Just after a cut, in a turning daylight shot, in the slow-down, after
    // the path's end.
    const std::vector<float> checkpoints = {10004.25f, 66000.3f, 163234.5f, 175900.1f, 230000.9f};
    // Plays frames frameMs apart (and one at each checkpoint), the frame at
    // stallAt coming gapMs late; returns the camera at each checkpoint.
    const auto play = [&](double frameMs, double stallAt, double gapMs) {
        std::vector<CameraState> seen;
        double t = 0.0;
        size_t next = 0;
        bool stalled = false;
        while (next < checkpoints.size()) {
            const bool atCheckpoint = t >= double(checkpoints[next]);
            const float now = atCheckpoint ? checkpoints[next] : float(t);
            frameAt(now);
            if (atCheckpoint) {
                const tavro::SceneCamera& c = scene().camera;
                seen.push_back({c.lastShot, c.position, c.target, c.up, c.yfov, c.speed, c.orbitAngle});
                next++;
                continue; // the regular frame is still to come
            }
            t += frameMs;
            if (!stalled && t >= stallAt) {
                t += gapMs;
                stalled = true;
            }
        }
        return seen;
    };
    struct Case {
        const char* name;
        double frameMs;
        double stallAt;
        double gapMs;
    } cases[] = {
        {"10 fps", 100.0, 0.0, 0.0},
        {"60 fps", 1000.0 / 60.0, 0.0, 0.0},
        {"144 fps", 1000.0 / 144.0, 0.0, 0.0},
        {"60 fps, 0.1 s late in a turning shot", 1000.0 / 60.0, 65950.0, 100.0},
        {"144 fps, 1 s late in the slow-down", 1000.0 / 144.0, 162000.0, 1000.0},
        {"60 fps, 10 s late in the slow-down", 1000.0 / 60.0, 161000.0, 10000.0},
    };
    const std::vector<CameraState> reference = play(1.0, 0.0, 0.0);
    ASSERT_EQ(reference.size(), checkpoints.size());
    // The shots the checkpoints fall in, and a camera that keeps moving on.
    EXPECT_EQ(reference[0].lastShot, 1);
    EXPECT_EQ(reference[4].lastShot, 14);
    EXPECT_NE(reference[2].position, reference[3].position);
    EXPECT_NEAR(reference[4].speed, 0.11f - 0.0193f * 5.5f, 1e-4f); // forwards, slowly
    for (const Case& c : cases) {
        SetUp(); // a fresh show and camera
        const std::vector<CameraState> seen = play(c.frameMs, c.stallAt, c.gapMs);
        ASSERT_EQ(seen.size(), reference.size()) << c.name;
        for (size_t i = 0; i < seen.size(); i++)
            EXPECT_EQ(seen[i], reference[i]) << c.name << ", at " << checkpoints[i] << " ms";
    }
}

TEST(ShowCamera, MissingFollowInstanceLooksAtTheOffsetAndKeepsItsDirection)
{
    tavro::Scene scene;
    tavro::CameraShot shot;
    shot.duration = 1000.0f;
    shot.flags = tavro::kShotCutToPlace;
    shot.position = glm::vec3(1.0f, 0.0f, 0.0f);
    shot.speed = 1.0f;
    shot.direction = glm::vec3(0.0f, 1.0f, 0.0f);
    shot.followInstance = -1; // what the show gets for a name the scene lacks
    scene.cameraShots = {shot};
    tavro::sequenceShots(0.0f, scene.camera, scene);
    expectNear(scene.camera.target, glm::vec3(0.0f));
    const glm::vec3 view = scene.camera.target - scene.camera.position;
    tavro::moveCamera(500.0f, scene.camera, scene);
    expectNear(scene.camera.position, {1.0f, 0.5f, 0.0f});
    expectNear(scene.camera.target - scene.camera.position, view);
}

TEST(ShowCamera, SmoothTurnReachesItsTargetAfter114Percent)
{
    tavro::Scene scene;
    tavro::MeshInstance place;
    place.translation = glm::vec3(0.0f, 1.0f, 0.0f); // 90 degrees from the current view
    scene.addInstance(place);
    scene.camera.position = glm::vec3(0.0f);
    scene.camera.target = glm::vec3(1.0f, 0.0f, 0.0f);
    tavro::CameraShot turn;
    turn.duration = 1000.0f;
    turn.flags = tavro::ShotFollow;
    turn.followInstance = 0;
    scene.cameraShots = {turn};
    tavro::sequenceShots(0.0f, scene.camera, scene);
    ASSERT_FLOAT_EQ(scene.camera.turnProgress, 0.01f);
    EXPECT_NEAR(scene.camera.turnRate, 90.0f / 170.0f, 1e-5f);

    const auto lookAngle = [&] {
        return tavro::angleBetween(scene.camera.target - scene.camera.position, glm::vec3(0.0f, 1.0f, 0.0f));
    };
    tavro::moveCamera(169.99f, scene.camera, scene); // 170 ms into the turn: the full angle
    EXPECT_NEAR(lookAngle(), 0.0f, 0.05f);
    tavro::moveCamera(23.0f, scene.camera, scene); // 193 ms: still turning, past the target
    EXPECT_NE(scene.camera.turnProgress, 0.0f);
    EXPECT_NEAR(lookAngle(), 90.0f * 0.1353f, 0.2f);
    tavro::moveCamera(1.0f, scene.camera, scene); // beyond 193.8 ms the target snaps to the point
    EXPECT_EQ(scene.camera.turnProgress, 0.0f);
    EXPECT_EQ(scene.camera.target, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(ShowCamera, FreeLookTurnsTheViewAndTheSkyOrbits)
{
    tavro::Scene scene;
    scene.camera.position = glm::vec3(0.0f);
    scene.camera.target = glm::vec3(1.0f, 0.0f, 0.0f);
    scene.camera.turnRates = glm::vec3(0.0f, 0.0f, 90.0f); // yaw 90 degrees a second
    tavro::moveCamera(1000.0f, scene.camera, scene);
    expectNear(scene.camera.target, {0.0f, 1.0f, 0.0f});

    scene.camera.orbitSpeed = 4.0f;
    tavro::updateCamera(scene);
    tavro::updateSkyView(scene, 500.0f);
    EXPECT_FLOAT_EQ(scene.camera.orbitAngle, 2.0f);
    EXPECT_EQ(scene.uniforms.skyView[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(glm::mat3(scene.uniforms.skyView), glm::mat3(scene.camera.view));
}

} // namespace
} // namespace lorvane::test
