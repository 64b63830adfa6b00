#version 450
// The sky cube around the camera, drawn at depth 1 from the vertex index alone.
#define SCENE_UNIFORMS_BINDING 1
#include "scene_data.glsl"

layout(location = 0) out vec3 outDirection; // cube texture direction
layout(location = 1) out vec3 outSkyPoint;  // world point of the sky

// Cube [-1, 1]^3, two triangles per face.
const vec3 CORNERS[36] = vec3[](
    // z = -1
    vec3(-1.0, 1.0, -1.0), vec3(-1.0, -1.0, -1.0), vec3(1.0, -1.0, -1.0),
    vec3(1.0, -1.0, -1.0), vec3(1.0, 1.0, -1.0), vec3(-1.0, 1.0, -1.0),
    // x = -1
    vec3(-1.0, -1.0, 1.0), vec3(-1.0, -1.0, -1.0), vec3(-1.0, 1.0, -1.0),
    vec3(-1.0, 1.0, -1.0), vec3(-1.0, 1.0, 1.0), vec3(-1.0, -1.0, 1.0),
    // x = 1
    vec3(1.0, -1.0, -1.0), vec3(1.0, -1.0, 1.0), vec3(1.0, 1.0, 1.0),
    vec3(1.0, 1.0, 1.0), vec3(1.0, 1.0, -1.0), vec3(1.0, -1.0, -1.0),
    // z = 1
    vec3(-1.0, -1.0, 1.0), vec3(-1.0, 1.0, 1.0), vec3(1.0, 1.0, 1.0),
    vec3(1.0, 1.0, 1.0), vec3(1.0, -1.0, 1.0), vec3(-1.0, -1.0, 1.0),
    // y = 1
    vec3(-1.0, 1.0, -1.0), vec3(1.0, 1.0, -1.0), vec3(1.0, 1.0, 1.0),
    vec3(1.0, 1.0, 1.0), vec3(-1.0, 1.0, 1.0), vec3(-1.0, 1.0, -1.0),
    // y = -1
    vec3(-1.0, -1.0, -1.0), vec3(-1.0, -1.0, 1.0), vec3(1.0, -1.0, -1.0),
    vec3(1.0, -1.0, -1.0), vec3(-1.0, -1.0, 1.0), vec3(1.0, -1.0, 1.0));

void main()
{
    vec3 p = CORNERS[gl_VertexIndex];
    vec3 d = vec3(-p.x, -p.y, p.z);
    outDirection = d;

    vec4 c = scene.projection * scene.skyView * skyRotation() * vec4(d, 1.0);
    // z = w puts every sky fragment on the far plane.
    gl_Position = vec4(c.x, c.y, c.w, c.w);

    // The sky point sits 200 units out, around the world origin, so the fog
    // and the light shafts have a finite view segment to work on.
    outSkyPoint = (skyRotation() * vec4(200.0 * d, 1.0)).xyz;
}
