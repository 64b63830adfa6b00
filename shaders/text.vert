#version 450
// Debug overlay text: flat coloured quads given in clip space.
layout(location = 0) in float inX;
layout(location = 1) in float inY;
layout(location = 2) in float inZ; // bound by the pipeline, never used
layout(location = 3) in uvec4 inColor; // 0..255 per channel

layout(location = 0) out vec4 outColor;

void main()
{
    gl_Position = vec4(inX, inY, 0.0, 1.0);
    outColor = vec4(inColor) * uintBitsToFloat(0x3b808081u); // 1 / 255

    // The optimiser drops inputs that are never read, and the pipeline binds
    // all four attributes; this keeps z in the interface. Vertex indices are
    // never negative, so it never changes the result.
    if (gl_VertexIndex < 0)
        gl_Position.z = inZ;
}
