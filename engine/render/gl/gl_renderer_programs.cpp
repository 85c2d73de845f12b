/*
 * Compiles and links the renderer's five GL programs and records where their uniforms live, so
 * that drawing code can set them without looking up names. Four of the programs share the surface
 * vertex shader and one table of names; the sprite program has its own shaders and a smaller
 * table. build() needs a current GL context and has to succeed before the programs or locations
 * are used. Locations are read only after all five programs exist.
 */
#include "engine/render/gl/gl_renderer_programs.h"

#include "engine/render/gl/shader_sources.h"

namespace engine::gl {

namespace {

// One list of names serves four programs that each use only part of it. GL answers -1 for a name
// that is not active in a program and ignores values set at -1, so the unused members do no harm.
// A misspelt name is therefore just as silent.
SurfaceUniforms surfaceLocations(GLuint program) {
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    SurfaceUniforms u;
    u.viewProjection = at("uViewProjection");
    u.mainTex = at("uMainTex");
    u.mainTexScaleOffset = at("uMainTexScaleOffset");
    u.lit = at("uLit");
    u.lightDirection = at("uLightDirection");
    u.lightColor = at("uLightColor");
    u.ambient = at("uAmbient");
    u.time = at("uTime");
    u.cameraPosition = at("uCameraPosition");
    u.fogColor = at("uFogColor");
    u.fogMin = at("uFogMin");
    u.fogMax = at("uFogMax");
    u.fogFalloff = at("uFogFalloff");
    u.fogEmissionColor = at("uFogEmissionColor");
    u.fogEmissionPower = at("uFogEmissionPower");
    u.fogEmissionFalloff = at("uFogEmissionFalloff");
    u.emissionColor = at("uEmissionColor");
    u.emissionPower = at("uEmissionPower");
    u.fogWorldSpace = at("uFogWorldSpace");
    u.standardFog = at("uStandardFog");
    u.overrideFogColor = at("uOverrideFogColor");
    u.animation = at("uAnimation");
    u.waveSpeed = at("uWaveSpeed");
    u.waveAmplitude = at("uWaveAmplitude");
    u.waveFrequency = at("uWaveFrequency");
    u.sceneFogColor = at("uSceneFogColor");
    u.sceneFogRange = at("uSceneFogRange");
    u.decalFromWorld = at("uDecalFromWorld");
    u.decalForward = at("uDecalForward");
    u.decalTex = at("uDecalTex");
    u.decalColor = at("uDecalColor");
    u.blobs = at("uBlobs");
    u.blobCount = at("uBlobCount");
    u.blobReach = at("uBlobReach");
    u.blobAlpha = at("uBlobAlpha");
    return u;
}

} // namespace

// Stops at the first program that fails and puts that program's name in front of the message.
// Programs built before it stay in their members, while the uniform locations keep their initial
// -1.
bool GlRendererPrograms::build(std::string& error) {
    surface = buildProgram(shaders::kSurfaceVertex, shaders::kSurfaceFragment, error);
    if (!surface) {
        error = "surface program: " + error;
        return false;
    }
    plainSurface = buildProgram(shaders::kSurfaceVertex, shaders::kPlainSurfaceFragment, error);
    if (!plainSurface) {
        error = "plain surface program: " + error;
        return false;
    }
    decal = buildProgram(shaders::kSurfaceVertex, shaders::kDecalFragment, error);
    if (!decal) {
        error = "decal program: " + error;
        return false;
    }
    blob = buildProgram(shaders::kSurfaceVertex, shaders::kBlobFragment, error);
    if (!blob) {
        error = "blob program: " + error;
        return false;
    }
    sprite = buildProgram(shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    if (!sprite) {
        error = "sprite program: " + error;
        return false;
    }
    // Locations belong to one linked program, so each needs its own set even where the shader
    // source is shared.
    surfaceUniforms = surfaceLocations(surface.get());
    plainSurfaceUniforms = surfaceLocations(plainSurface.get());
    decalUniforms = surfaceLocations(decal.get());
    blobUniforms = surfaceLocations(blob.get());
    spriteUniforms.viewProjection = glGetUniformLocation(sprite.get(), "uViewProjection");
    spriteUniforms.texture = glGetUniformLocation(sprite.get(), "uTexture");
    spriteUniforms.mode = glGetUniformLocation(sprite.get(), "uMode");
    spriteUniforms.font = glGetUniformLocation(sprite.get(), "uFont");
    return true;
}

} // namespace engine::gl
