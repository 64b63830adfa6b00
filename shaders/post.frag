#version 450
// One direction of the separable glow blur; the final pass also tone-maps,
// gamma-corrects and fades the scene colour, and adds the glow on top.
layout(constant_id = 0) const int finalPass = 0; // 0: vertical blur only; else horizontal + scene

layout(set = 0, binding = 0) uniform sampler2D sceneColor;  // not read by the first pass
layout(set = 0, binding = 1) uniform sampler2D blurSource;  // bright target, or the first pass's result

layout(push_constant) uniform PostParams {
    float brightness;   // fade factor of the scene (not of the glow)
    float blurSpacing;  // texels between taps
    float blurStrength; // weight of the off-centre taps
    float gamma;
    float exposure;
} params;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

void main()
{
    vec4 base = vec4(0.0);
    if (finalPass != 0) {
        vec4 c = texture(sceneColor, inUV);
        vec3 mapped = pow(1.0 - exp(-c.rgb * params.exposure), vec3(1.0 / params.gamma));
        base = vec4(mapped, c.a) * params.brightness;
    }

    vec2 texelStep = (1.0 / vec2(textureSize(blurSource, 0))) * params.blurSpacing;
    vec3 sum = texture(blurSource, inUV).rgb * WEIGHTS[0];
    for (int i = 1; i < 5; ++i) {
        vec2 o = finalPass != 0 ? vec2(texelStep.x * float(i), 0.0) : vec2(0.0, texelStep.y * float(i));
        sum += texture(blurSource, inUV + o).rgb * WEIGHTS[i] * params.blurStrength
             + texture(blurSource, inUV - o).rgb * WEIGHTS[i] * params.blurStrength;
    }
    outColor = base + vec4(sum, 1.0);
}
