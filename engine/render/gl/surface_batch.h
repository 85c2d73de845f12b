#pragma once
// Surfaces drawn as instances. Renderers whose mesh, texture and the settings of the surface
// program that their material sets for all (lighting, texture placement, sidedness, blending)
// agree are drawn by one instanced draw: each instance carries its model matrix, normal matrix,
// colour and the index of its height fog and emission (which a property block may set per
// object) in the draw's table of fog sets, as vertex attributes. Objects with fogs of their own
// therefore draw together, each in its own fog. Internal to the renderer's source files.
//
//   SurfaceBatcher batcher;
//   batcher.add(look, fog, instance);     // in drawing order
//   ...upload batcher.fogPages(), one uniform block of kFogSetsAPage sets each...
//   for (const SurfaceBatch& batch : batcher.batches()) { ...set the look and its fog page, draw... }

#include "engine/render/gl/shader.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::gl {

struct GpuMesh;

// The values of the surface program that one draw sets for all its instances.
struct SurfaceLook {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    glm::vec4 mainTexScaleOffset{1, 1, 0, 0};
    float lit = 1;
    bool doubleSided = false;
    bool additive = false; // blended surfaces only
    int fogPage = 0;       // set by the batcher: the page of the fog table its instances index
    bool plain = false;    // set by the batcher: its instances have no fog or emission (isPlain)

    bool operator==(const SurfaceLook& other) const = default;
};

// One object's height fog and emission, as the surface program's uniform block holds it (std140:
// seven vec4, the layout of FogSet in its fragment shader).
struct FogSet {
    glm::vec4 fogColor{0};
    glm::vec4 fogEmissionColor{0};
    glm::vec4 emissionColor{0};
    glm::vec4 heights{0};  // fog min, fog max, falloff, fog emission power
    glm::vec4 powers{0};   // fog emission falloff, emission power, world space, standard fog
    glm::vec4 switches{0}; // override fog colour, animation, wave speed x and z
    glm::vec4 waves{0};    // wave amplitude x and z, wave frequency x and z

    bool operator==(const FogSet& other) const = default;
};
static_assert(sizeof(FogSet) == 28 * sizeof(float), "fog sets are packed vec4s");

// A fog set whose height fog, emission and scene fog all add nothing: the plain surface program
// draws its objects as the full one does. (The full program's fog is zero where its range is empty
// or its colour has no alpha, and then its glow is zero too.)
bool isPlain(const FogSet& fog);

// As many as the surface program's uniform block holds (kFogSets in its source).
inline constexpr int kFogSetsAPage = 64;

// One instance as the vertex shader reads it (attribute locations 3 to 11).
struct SurfaceInstance {
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec4 color{1.0f};
    float fogSet = 0; // set by the batcher: the index in its batch's fog page
};
static_assert(sizeof(SurfaceInstance) == 30 * sizeof(float), "instances are packed floats");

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
    // they are first added). Objects of one fog share its entry in the table.
    void add(SurfaceLook look, const FogSet& fog, SurfaceInstance instance, int group = 0);
    const std::vector<SurfaceBatch>& batches() const { return batches_; }
    // The distinct fog sets, page after page of kFogSetsAPage (the last page may be shorter).
    const std::vector<FogSet>& fogSets() const { return fogSets_; }

  private:
    void addToBatch(const SurfaceLook& look, const SurfaceInstance& instance, int group);

    BatchOrder order_;
    std::vector<SurfaceBatch> batches_;
    std::vector<int> groups_;
    std::vector<FogSet> fogSets_;
};

// Points attribute locations 3 to 11 of the bound vertex array at `count` instances uploaded
// into `buffer` (which it binds to GL_ARRAY_BUFFER).
void uploadInstances(GLuint buffer, const SurfaceInstance* instances, std::size_t count);

} // namespace engine::gl
