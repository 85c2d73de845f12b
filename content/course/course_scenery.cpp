#include "content/course/course_scenery.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/height_fog.h"
#include "game/fog/object_fog_controller.h"

#include <array>
#include <cmath>

namespace content {
namespace {

// Two rows a side; the hills of the far row stand taller, so both rows show over the grass.
struct Row {
    float x;       // distance of the row's centre line from the track's centre
    float spacing; // between hills along the course
    float radius;
    float height;
};
constexpr std::array<Row, 2> kRows{Row{70, 90, 26, 22}, Row{120, 140, 40, 38}};

} // namespace

engine::MaterialHandle sceneryMaterial(engine::Color fogColor) {
    namespace fog = engine::fog;
    auto material = engine::Material::make("Lit");
    material->name = "Far Scenery";
    material->setColor(fog::kMainColor, engine::Color::hex(0x5FBF73));
    material->setFloat(fog::kSimulationSpace, 1);
    fogColor.a = 1;
    material->setColor(fog::kFogColor, fogColor);
    material->setFloat(fog::kMinimalHeight, 0);
    material->setFloat(fog::kMaximalHeight, kSceneryFogTop);
    material->setFloat(fog::kFalloff, 1.6f);
    material->setFloat(fog::kCombineWithStandardFog, 1);
    material->setFloat(fog::kOverrideStandardFogColor, 1);
    return material;
}

void buildScenery(engine::Engine& engine, engine::SceneObject& courseRoot, const CourseLayout& layout,
                  const engine::MeshHandle& dome, engine::Color fogColor) {
    engine::SceneObject& group = engine.createObject(kSceneryGroup, &courseRoot);
    const engine::MaterialHandle material = sceneryMaterial(fogColor);
    const float from = layout.track.begin - 60;
    const float to = layout.track.end + 200;
    int n = 0;
    for (const Row& row : kRows) {
        int i = 0;
        for (float z = from; z <= to; z += row.spacing, ++i) {
            for (float side : {-1.0f, 1.0f}) {
                // A fixed wobble per hill (a hash of its place) so rows do not look ruled.
                const float wobble =
                    std::fmod(static_cast<float>((i * 37 + (side > 0 ? 11 : 0)) % 17), 17.0f) / 17.0f;
                engine::SceneObject& hill = engine.createObject("Hill " + std::to_string(++n), &group);
                hill.transform().setLocalPosition({side * (row.x + wobble * 12), -2, z + wobble * 20});
                const float height = row.height * (0.75f + 0.5f * wobble);
                hill.transform().setLocalScale({row.radius, height, row.radius * (0.8f + 0.4f * wobble)});
                hill.addComponent<engine::MeshRenderer>(dome, material);
                hill.addComponent<ObjectFogController>();
            }
        }
    }
}

} // namespace content
