#pragma once
// Surfaces drawn as instances. Renderers whose mesh, texture and every setting of the surface
// program but their colour and placement agree are drawn by one instanced draw: each instance
// carries its model matrix, normal matrix and colour as vertex attributes. A renderer whose own
// property block sets anything else (fog, emission) differs in its look and is drawn with the
// renderers that look the same, or alone. Internal to the renderer's source files.
//
//   SurfaceBatcher batcher;
//   batcher.add(look, instance);          // in drawing order
//   for (const SurfaceBatch& batch : batcher.batches()) { ...set the look, draw batch.instances... }

#include "engine/render/gl/shader.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::gl {

struct GpuMesh;

// Every value of the surface program that one renderer sets, save its colour and placement.
struct SurfaceLook {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    glm::vec4 mainTexScaleOffset{1, 1, 0, 0};
    float lit = 1;
    glm::vec4 fogColor{0};
    float fogMin = 0, fogMax = 0, fogFalloff = 0;
    glm::vec4 fogEmissionColor{0};
    float fogEmissionPower = 0, fogEmissionFalloff = 0;
    glm::vec4 emissionColor{0};
    float emissionPower = 0;
    float fogWorldSpace = 0, standardFog = 0, overrideFogColor = 0, animation = 0;
    glm::vec2 waveSpeed{0}, waveAmplitude{0}, waveFrequency{0};
    bool doubleSided = false;
    bool additive = false; // blended surfaces only

    bool operator==(const SurfaceLook& other) const = default;
};

// One instance as the vertex shader reads it (attribute locations 3 to 10).
struct SurfaceInstance {
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec4 color{1.0f};
};
static_assert(sizeof(SurfaceInstance) == 29 * sizeof(float), "instances are packed floats");

struct SurfaceBatch {
    SurfaceLook look;
    std::vector<SurfaceInstance> instances;
};

// How add() may merge: an opaque pass may draw its surfaces in any order within a render queue,
// so a surface joins any earlier batch of its look; a blended pass keeps its back-to-front
// order, so a surface joins only the batch drawn just before it.
enum class BatchOrder { Free, Kept };

class SurfaceBatcher {
  public:
    explicit SurfaceBatcher(BatchOrder order) : order_(order) {}

    // `group` separates what must not merge in a free order (render queues, drawn in the order
    // they are first added).
    void add(const SurfaceLook& look, const SurfaceInstance& instance, int group = 0);
    const std::vector<SurfaceBatch>& batches() const { return batches_; }

  private:
    BatchOrder order_;
    std::vector<SurfaceBatch> batches_;
    std::vector<int> groups_;
};

// Points attribute locations 3 to 10 of the bound vertex array at `count` instances uploaded
// into `buffer` (which it binds to GL_ARRAY_BUFFER).
void uploadInstances(GLuint buffer, const SurfaceInstance* instances, std::size_t count);

} // namespace engine::gl
