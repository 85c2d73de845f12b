#include "content/scene/scene_volumes.h"

#include "content/characters/runner_skeleton.h"
#include "content/course/course_builder.h"
#include "content/course/course_parts.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/level/finish_line.h"
#include "game/level/tutorial_handle.h"

namespace content {
namespace {

void moveSolidsToSectionLayer(engine::SceneObject& object) {
    const engine::Collider* collider = object.getComponent<engine::Collider>();
    if (collider != nullptr && !collider->isTrigger() && object.layer() != kHurdleLayer) {
        object.setLayer(kSectionLayer);
    }
    for (engine::SceneObject* child : object.children()) {
        moveSolidsToSectionLayer(*child);
    }
}

// Temporary, until the water, wall and barbed-wire sections act on the racers: racers run through
// those sections untouched. Their solid pieces go to kSectionLayer, which racers do not touch,
// and each water basin gets an invisible running surface on kRunSurfaceLayer. Skateboard
// sections are ridden for real: their pieces stay on the default layer.
bool racersPassThrough(SectionKind kind) {
    return kind == SectionKind::Water || kind == SectionKind::Wall || kind == SectionKind::BarbedWire;
}

void addRunSurface(engine::Engine& engine, engine::SceneObject& course, const SectionLayout& section) {
    engine::SceneObject& surface = engine.createObject(scene_names::kRunSurface, &course);
    surface.setLayer(kRunSurfaceLayer);
    surface.transform().setLocalPosition({0, -0.5f, (section.range.begin + section.range.end) * 0.5f});
    surface.addComponent<engine::Collider>(
        engine::ColliderSettings{.shape = engine::ColliderShape::Box,
                                 .size = {CourseMeasures::trackWidth, 1.0f, section.range.length()}});
}

} // namespace

void fitCourseVolumes(engine::Engine& engine, engine::SceneObject& course, const CourseLayout& layout) {
    for (VolumeSlot* slot : course.getComponentsInChildren<VolumeSlot>(true)) {
        engine::SceneObject& object = slot->sceneObject();
        if (slot->role == VolumeRole::Finish) {
            object.addComponent<FinishLine>();
        } else if (slot->role == VolumeRole::Tutorial) {
            object.addComponent<TutorialHandle>().TutorialMode = slot->mode;
        }
    }
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        const SectionLayout& section = layout.sections[i];
        if (!racersPassThrough(section.kind)) {
            continue;
        }
        if (engine::SceneObject* group =
                course.findChild(sectionObjectName(static_cast<int>(i), section.kind))) {
            moveSolidsToSectionLayer(*group);
        }
        if (section.kind == SectionKind::Water) {
            addRunSurface(engine, course, section);
        }
    }
}

void setSceneLayerCollisions(engine::Engine& engine) {
    auto& world = engine.system<engine::PhysicsWorld>();
    world.setLayerCollision(kRacerLayer, kSectionLayer, false);
    world.setLayerCollision(kRacerLayer, kHurdleLayer, false);
    setRagdollLayerCollisions(world);
}

} // namespace content
