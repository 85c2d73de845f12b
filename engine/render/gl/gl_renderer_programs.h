#pragma once
// The renderer's GL programs with their uniform locations, looked up once. Internal to the
// renderer's source files.

#include "engine/render/gl/shader.h"

#include <string>

namespace engine::gl {

struct SurfaceUniforms {
    GLint viewProjection = -1;
    GLint mainTex = -1, mainTexScaleOffset = -1, lit = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, time = -1, cameraPosition = -1;
    GLint fogColor = -1, fogMin = -1, fogMax = -1, fogFalloff = -1;
    GLint fogEmissionColor = -1, fogEmissionPower = -1, fogEmissionFalloff = -1;
    GLint emissionColor = -1, emissionPower = -1;
    GLint fogWorldSpace = -1, standardFog = -1, overrideFogColor = -1, animation = -1;
    GLint waveSpeed = -1, waveAmplitude = -1, waveFrequency = -1;
    GLint sceneFogColor = -1, sceneFogRange = -1;
    // Decal program only.
    GLint decalFromWorld = -1, decalForward = -1, decalTex = -1, decalColor = -1;
    // Blob program only.
    GLint blobs = -1, blobCount = -1, blobReach = -1, blobAlpha = -1;
};

struct SpriteUniforms {
    GLint viewProjection = -1, texture = -1, font = -1, mode = -1;
};

struct GlRendererPrograms {
    ProgramName surface;
    ProgramName plainSurface; // the surface program for looks without fog or emission
    ProgramName decal;
    ProgramName blob;
    ProgramName sprite;
    SurfaceUniforms surfaceUniforms;
    SurfaceUniforms plainSurfaceUniforms;
    SurfaceUniforms decalUniforms;
    SurfaceUniforms blobUniforms;
    SpriteUniforms spriteUniforms;

    // Builds every program; on failure returns false with the compiler's message.
    bool build(std::string& error);
};

} // namespace engine::gl
