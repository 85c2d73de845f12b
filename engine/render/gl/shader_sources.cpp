#include "engine/render/gl/shader_sources.h"

namespace engine::gl::shaders {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: where it is and its colour.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Height fog: the surface colour blends toward the fog colour below the maximum height, fully at
// the minimum height, shaped by the falloff exponent and scaled by the fog colour's alpha. The
// height is world y or the object's own y; the optional wave moves it with time. Emission adds
// on top; the fog's own emission glows where the fog is.
const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;

uniform sampler2D uMainTex;
uniform vec4 uMainTexScaleOffset;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uTime;
uniform vec3 uCameraPosition;

uniform vec4 uFogColor;
uniform float uFogMin;
uniform float uFogMax;
uniform float uFogFalloff;
uniform vec4 uFogEmissionColor;
uniform float uFogEmissionPower;
uniform float uFogEmissionFalloff;
uniform vec4 uEmissionColor;
uniform float uEmissionPower;
uniform float uFogWorldSpace;
uniform float uStandardFog;
uniform float uOverrideFogColor;
uniform float uAnimation;
uniform vec2 uWaveSpeed;
uniform vec2 uWaveAmplitude;
uniform vec2 uWaveFrequency;
uniform vec4 uSceneFogColor;
uniform vec2 uSceneFogRange;

float heightFog(vec3 world, vec3 local) {
    float height = uFogWorldSpace > 0.5 ? world.y : local.y;
    if (uAnimation > 0.5) {
        height += sin(world.x * uWaveFrequency.x + uTime * uWaveSpeed.x) * uWaveAmplitude.x;
        height += sin(world.z * uWaveFrequency.y + uTime * uWaveSpeed.y) * uWaveAmplitude.y;
    }
    if (uFogMax <= uFogMin) {
        return 0.0;
    }
    float t = clamp((uFogMax - height) / (uFogMax - uFogMin), 0.0, 1.0);
    return pow(t, uFogFalloff > 0.0 ? uFogFalloff : 1.0) * clamp(uFogColor.a, 0.0, 1.0);
}

void main() {
    vec4 albedo = vColor * texture(uMainTex, vUv * uMainTexScaleOffset.xy + uMainTexScaleOffset.zw);
    vec3 color = albedo.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        color = albedo.rgb * (uAmbient + uLightColor * diffuse);
    }
    color += uEmissionColor.rgb * uEmissionPower;

    float fog = heightFog(vWorld, vLocal);
    color = mix(color, uFogColor.rgb, fog);
    float glow = pow(fog, uFogEmissionFalloff > 0.0 ? uFogEmissionFalloff : 1.0);
    color += uFogEmissionColor.rgb * uFogEmissionPower * glow;

    if (uStandardFog > 0.5 && uSceneFogRange.y > uSceneFogRange.x) {
        float distance = length(vWorld - uCameraPosition);
        float amount = clamp((distance - uSceneFogRange.x) / (uSceneFogRange.y - uSceneFogRange.x), 0.0, 1.0);
        vec3 sceneFog = uOverrideFogColor > 0.5 ? uFogColor.rgb : uSceneFogColor.rgb;
        color = mix(color, sceneFog, amount);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// The surface program for looks with no fog, no emission and no scene fog: what the full one
// computes for them, without the fog and emission work that would add nothing. (A software
// rasteriser runs both sides of every branch, so that work costs there even when it is skipped.)
const char* const kPlainSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;

uniform sampler2D uMainTex;
uniform vec4 uMainTexScaleOffset;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;

void main() {
    vec4 albedo = vColor * texture(uMainTex, vUv * uMainTexScaleOffset.xy + uMainTexScaleOffset.zw);
    vec3 color = albedo.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        color = albedo.rgb * (uAmbient + uLightColor * diffuse);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// The projector's box maps to 0..1 in x, y and z; outside it nothing is drawn. Only surfaces that
// face the projector receive it, fading at grazing angles.
const char* const kDecalFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;

uniform mat4 uDecalFromWorld;
uniform vec3 uDecalForward;
uniform sampler2D uDecalTex;
uniform vec4 uDecalColor;

void main() {
    vec3 p = (uDecalFromWorld * vec4(vWorld, 1.0)).xyz;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z < 0.0 || p.z > 1.0) {
        discard;
    }
    float facing = clamp(dot(normalize(vNormal), -uDecalForward) * 2.0, 0.0, 1.0);
    vec4 color = texture(uDecalTex, p.xy) * uDecalColor;
    color.a *= facing;
    if (color.a <= 0.002) {
        discard;
    }
    fragColor = color;
}
)";

// Blob shadows, many in one pass: each blob darkens what lies below its origin within its radius,
// softly towards its edge and less further down, as the decal program's blob does; a pixel under
// several keeps the product of what each lets through, as if each had been blended in turn.
const char* const kBlobFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;

const int kMostBlobs = 32;
uniform vec4 uBlobs[kMostBlobs]; // xyz the origin, w the radius
uniform int uBlobCount;
uniform float uBlobReach;
uniform float uBlobAlpha;

void main() {
    float facing = clamp(dot(normalize(vNormal), vec3(0.0, 1.0, 0.0)) * 2.0, 0.0, 1.0);
    float through = 1.0;
    for (int i = 0; i < uBlobCount; ++i) {
        vec4 blob = uBlobs[i];
        vec3 d = vWorld - blob.xyz;
        float depth = -d.y / uBlobReach;
        if (abs(d.x) > blob.w || abs(d.z) > blob.w || depth < 0.0 || depth > 1.0) {
            continue;
        }
        float r = length(d.xz) / blob.w;
        float alpha = (1.0 - smoothstep(0.35, 1.0, r)) * (1.0 - depth * 0.7) * uBlobAlpha * facing;
        if (alpha > 0.002) {
            through *= 1.0 - alpha;
        }
    }
    if (through >= 1.0) {
        discard;
    }
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - through);
}
)";

const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Mode 0: texture times colour; 1: the text atlas uFont (coverage in red); 2: a soft round dot.
// A vertex's own mode holds unless it is below 0; then the draw's uMode does.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform sampler2D uFont;
uniform int uMode;
void main() {
    vec4 color;
    int mode = vMode >= 0 ? vMode : uMode;
    if (mode == 1) {
        color = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
    } else if (mode == 2) {
        float r = length(vUv - vec2(0.5)) * 2.0;
        color = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, r)));
    } else {
        color = vColor * texture(uTexture, vUv);
    }
    if (color.a <= 0.002) {
        discard;
    }
    fragColor = color;
}
)";

} // namespace engine::gl::shaders
