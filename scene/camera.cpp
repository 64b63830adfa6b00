/*
 * Plays a timed list of camera shots and turns the result into the matrices the shaders read.
 * advanceCamera alternates moveCamera and sequenceShots on a camera kept in the scene's path, then
 * finishes the frame on a copy that becomes the scene's camera. sequenceShots sets fields and
 * starts turns, which moveCamera carries out. updateCamera reads the finished camera, and
 * updateSkyView needs the view made there, so they run in that order.
 */
#include "scene/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/scene.h"

namespace tavro {

namespace {

// The point a shot or the follow mode looks at: an instance's translation
// (the origin without one) plus the offset.
glm::vec3 followPoint(const Scene& scene, int32_t instance, glm::vec3 offset)
{
    const MeshInstance* followed = scene.instanceAt(instance);
    return followed ? followed->translation + offset : offset;
}

} // namespace

glm::vec3 rotateAbout(glm::vec3 v, float degrees, glm::vec3 axis)
{
    // Normalising a zero axis would divide by zero and fill the result with NaN.
    if (degrees == 0.0f || glm::dot(axis, axis) == 0.0f)
        return v;
    const glm::mat3 rotation(glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis));
    return rotation * v;
}

float angleBetween(glm::vec3 a, glm::vec3 b)
{
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f)
        return 0.0f;
    // Rounding can put the cosine of parallel vectors just past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

void sequenceShots(float t, SceneCamera& camera, const Scene& scene)
{
    float sum = 0.0f;
    int32_t due = -1;
    // Durations add up to end times, and the first end not before t wins: with 1000 and 2000 ms, t
    // = 1000 still gives shot 0 and t = 1001 gives shot 1. Past the last end, due stays -1 and the
    // camera is left alone.
    for (size_t i = 0; i < scene.cameraShots.size(); i++) {
        sum += scene.cameraShots[i].duration;
        if (sum >= t) {
            due = int32_t(i);
            break;
        }
    }
    if (due < 0 || due <= camera.lastShot)
        return;

    const CameraShot& shot = scene.cameraShots[size_t(due)];
    const bool cut = shot.flags & ShotCut;
    if (shot.flags & ShotSpeed)
        camera.speed = shot.speed;
    if (shot.flags & ShotAcceleration)
        camera.acceleration = shot.acceleration;
    if (shot.flags & ShotDirection)
        camera.direction = shot.direction;
    if (shot.flags & ShotUp)
        camera.up = shot.up;
    if (shot.flags & ShotTurnRates)
        camera.turnRates = shot.turnRates;
    // The offset must be set before the follow block, which builds its point from it.
    if (shot.flags & ShotPlace) {
        camera.targetOffset = shot.targetOffset;
        if (cut)
            camera.position = shot.position;
    }
    if (shot.flags & ShotFollow) {
        camera.followInstance = shot.followInstance;
        const glm::vec3 point = followPoint(scene, camera.followInstance, camera.targetOffset);
        if (cut) {
            camera.target = point;
        } else {
            // A smooth turn swings the target-to-camera vector to its new direction. Non-zero
            // progress marks the turn as running; the rate is in degrees per millisecond.
            camera.turnFrom = camera.position - camera.target;
            camera.turnTarget = point;
            camera.turnProgress = 0.01f;
            const glm::vec3 to = camera.position - camera.turnTarget;
            camera.turnRate = angleBetween(to, camera.turnFrom) / camera.turnDuration;
            const glm::vec3 axis = glm::cross(to, camera.turnFrom);
            // Parallel vectors give no axis; the zero makes moveCamera end the turn at its next
            // step.
            camera.turnAxis = glm::dot(axis, axis) > 0.0f ? glm::normalize(axis) : glm::vec3(0.0f);
        }
    }
    // The shot's fov is an angle in radians on a cut, otherwise a rate in degrees per second.
    if (shot.flags & ShotFov) {
        if (cut) {
            camera.fovRate = 0.0f;
            camera.yfov = shot.fov;
        } else {
            camera.fovRate = shot.fov;
        }
    }
    camera.lastShot = due;
}

void moveCamera(float dt, SceneCamera& camera, const Scene& scene)
{
    const float s = dt / 1000.0f;
    camera.speed += s * camera.acceleration;

    if (camera.turnProgress != 0.0f) {
        camera.turnProgress += dt;
        const bool zeroAxis = glm::dot(camera.turnAxis, camera.turnAxis) == 0.0f;
        if (double(camera.turnProgress) < double(camera.turnDuration) * 1.14 && !zeroAxis) {
            // The axis runs from the new direction to the old, hence the minus sign.
            camera.turnCurrent =
                rotateAbout(camera.turnFrom, -(camera.turnProgress * camera.turnRate), camera.turnAxis);
            camera.target = camera.position - camera.turnCurrent;
        } else {
            camera.turnProgress = 0.0f;
            camera.target = camera.turnTarget;
        }
    } else if (camera.followInstance != -1) {
        camera.target = followPoint(scene, camera.followInstance, camera.targetOffset);
    }

    // Taken before the travel, so free look carries the target along with the camera, while a
    // followed target stays where it is.
    glm::vec3 v = camera.position - camera.target;
    camera.up = rotateAbout(camera.up, s * camera.turnRates.x, v);
    camera.position += camera.speed * camera.direction * s;
    if (camera.followInstance == -1) {
        v = rotateAbout(v, s * camera.turnRates.y, glm::cross(v, camera.up));
        v = rotateAbout(v, s * camera.turnRates.z, camera.up);
        camera.target = camera.position - v;
    }
    camera.yfov += s * camera.fovRate * 3.14159265f / 180.0f;
}

void advanceCamera(Scene& scene, float t)
{
    CameraPath& path = scene.cameraPath;
    if (!path.started) {
        path.camera = scene.camera;
        sequenceShots(0.0f, path.camera, scene);
        path.started = true;
    }
    // At t = 20 two steps end at 8.33 and 16.67 ms; the remaining 3.33 ms move only the copy, so
    // the path itself stays on whole steps.
    while (double(path.steps + 1) * kCameraStepMs <= double(t)) {
        path.steps++;
        moveCamera(float(kCameraStepMs), path.camera, scene);
        sequenceShots(float(double(path.steps) * kCameraStepMs), path.camera, scene);
    }
    SceneCamera shown = path.camera;
    const double rest = double(t) - double(path.steps) * kCameraStepMs;
    if (rest > 0.0)
        moveCamera(float(rest), shown, scene);
    sequenceShots(t, shown, scene);
    // What the set-up and the sections own, and the matrices made afresh
    // from the rest.
    const SceneCamera& frame = scene.camera;
    shown.aspect = frame.aspect;
    shown.znear = frame.znear;
    shown.zfar = frame.zfar;
    shown.orbitSpeed = frame.orbitSpeed;
    shown.orbitAngle = frame.orbitAngle;
    shown.orbitStart = frame.orbitStart;
    shown.view = frame.view;
    shown.projection = frame.projection;
    shown.skyView = frame.skyView;
    scene.camera = shown;
}

void updateCamera(Scene& scene)
{
    SceneCamera& camera = scene.camera;
    camera.view = glm::lookAtRH(camera.position, camera.target, camera.up);
    const float f = 1.0f / std::tan(camera.yfov / 2.0f);
    glm::mat4 projection(0.0f);
    projection[0][0] = f / camera.aspect;
    projection[1][1] = -f; // the target's Y axis points down
    // Maps depth to 0 at the near plane and 1 at the far one. With near 1 and far 101 both terms
    // are -1.01: z = -1 gives 0, and z = -101 gives 101, divided by w = 101.
    projection[2][2] = camera.zfar / (camera.znear - camera.zfar);
    projection[2][3] = -1.0f;
    projection[3][2] = -(camera.znear * camera.zfar) / (camera.zfar - camera.znear);
    camera.projection = projection;

    scene.uniforms.cameraPosition = camera.position;
    scene.uniforms.shadowFar = camera.zfar - camera.znear;
    scene.uniforms.view = camera.view;
    scene.uniforms.projection = camera.projection;
}

void updateSkyView(Scene& scene, float t)
{
    SceneCamera& camera = scene.camera;
    glm::mat4 sky = camera.view;
    if (camera.orbitSpeed != 0.0f) {
        camera.orbitAngle = (t - camera.orbitStart) / 1000.0f * camera.orbitSpeed;
        const glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), camera.up);
        // An up vector along X leaves no axis, so the sky is not turned.
        if (glm::dot(axis, axis) > 0.0f)
            sky = sky * glm::rotate(glm::mat4(1.0f), glm::radians(camera.orbitAngle), axis);
    }
    // Dropping the translation keeps the sky centred on the camera wherever it travels.
    sky[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    camera.skyView = sky;
    scene.uniforms.skyView = sky;
}

} // namespace tavro
