#pragma once
// GLSL of the renderer's programs (without the #version line). They use only what GLSL ES 3.00
// also has.

namespace engine::gl::shaders {

// Meshes, lit or unlit, with the per-object height fog.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// The same for looks that have neither fog nor emission.
extern const char* const kPlainSurfaceFragment;
// Decals: a receiver mesh drawn again with the projected texture.
// Blob shadows: a receiver mesh drawn again, darkened below the blobs of moving bodies.
extern const char* const kDecalFragment;
extern const char* const kBlobFragment;
// Particles, lines and UI: positions already placed, a colour and a texture per vertex.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

} // namespace engine::gl::shaders
