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
    GLint sceneFogColor = -1, sceneFogRange = -1;
    // Decal program only.
    GLint decalFromWorld = -1, decalForward = -1, decalTex = -1, decalColor = -1;
    // Blob program only.
    GLint blobs = -1, blobCount = -1, blobReach = -1, blobAlpha = -1;
};

struct SpriteUniforms {
    GLint viewProjection = -1, texture = -1, font = -1, mode = -1;
};

// The uniform buffer binding of the surface program's fog table.
inline constexpr GLuint kFogBlockBinding = 0;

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
    GLint uniformBufferAlignment = 256; // where a bound range of a uniform buffer may start

    // Builds every program; on failure returns false with the compiler's message.
    bool build(std::string& error);
};

} // namespace engine::gl
