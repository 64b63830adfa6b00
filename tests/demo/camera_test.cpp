// The camera path: shots applied at their times, the integrator between
// them, smooth turns, and the matrices written for the shaders.
#include <cmath>

#include <gtest/gtest.h>

#include "scene/camera.h"
#include "tests/demo/show_fixture.h"

namespace lorvane_test {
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
    // Following: the target stays on the knob while the camera travels.
    frameAt(11000.5f);
    expectNear(camera.target, kKnobPlace);
    expectNear(camera.position, glm::vec3(0.07f, -1.45f, 0.15f) + 0.11f * glm::vec3(0.88364f, 0.454689f, 0.111527f),
               1e-4f);
}

TEST_F(ShowLogic, AJumpOverAShotAppliesOnlyTheLastDueOne)
{
    const tavro::SceneCamera& camera = scene().camera;
    frameAt(0.0f);
    frameAt(34500.0f); // shots 1 and 2 are skipped
    EXPECT_EQ(camera.lastShot, 3);
    expectNear(camera.target, kConePlace);
    EXPECT_FLOAT_EQ(camera.speed, 0.07f);
    EXPECT_EQ(camera.followInstance, int32_t(1)); // the cone, not the knob
    frameAt(30000.0f); // time never goes back, and neither do shots
    EXPECT_EQ(camera.lastShot, 3);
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
    tavro::sequenceShots(0.0f, scene);
    expectNear(scene.camera.target, glm::vec3(0.0f));
    const glm::vec3 view = scene.camera.target - scene.camera.position;
    tavro::moveCamera(500.0f, scene);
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
    tavro::sequenceShots(0.0f, scene);
    ASSERT_FLOAT_EQ(scene.camera.turnProgress, 0.01f);
    EXPECT_NEAR(scene.camera.turnRate, 90.0f / 170.0f, 1e-5f);

    const auto lookAngle = [&] {
        return tavro::angleBetween(scene.camera.target - scene.camera.position, glm::vec3(0.0f, 1.0f, 0.0f));
    };
    tavro::moveCamera(169.99f, scene); // 170 ms into the turn: the full angle
    EXPECT_NEAR(lookAngle(), 0.0f, 0.05f);
    tavro::moveCamera(23.0f, scene); // 193 ms: still turning, past the target
    EXPECT_NE(scene.camera.turnProgress, 0.0f);
    EXPECT_NEAR(lookAngle(), 90.0f * 0.1353f, 0.2f);
    tavro::moveCamera(1.0f, scene); // beyond 193.8 ms the target snaps to the point
    EXPECT_EQ(scene.camera.turnProgress, 0.0f);
    EXPECT_EQ(scene.camera.target, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(ShowCamera, FreeLookTurnsTheViewAndTheSkyOrbits)
{
    tavro::Scene scene;
    scene.camera.position = glm::vec3(0.0f);
    scene.camera.target = glm::vec3(1.0f, 0.0f, 0.0f);
    scene.camera.turnRates = glm::vec3(0.0f, 0.0f, 90.0f); // yaw 90 degrees a second
    tavro::moveCamera(1000.0f, scene);
    expectNear(scene.camera.target, {0.0f, 1.0f, 0.0f});

    scene.camera.orbitSpeed = 4.0f;
    tavro::updateCamera(scene);
    tavro::updateSkyView(scene, 500.0f);
    EXPECT_FLOAT_EQ(scene.camera.orbitAngle, 2.0f);
    EXPECT_EQ(scene.uniforms.skyView[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(glm::mat3(scene.uniforms.skyView), glm::mat3(scene.camera.view));
}

} // namespace
} // namespace lorvane_test
