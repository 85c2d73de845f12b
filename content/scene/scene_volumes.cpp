/*
 * Turns the role markers placed in a course into working finish and tutorial components, and sets
 * which physics layers ignore each other.
 */
#include "content/scene/scene_volumes.h"

#include "content/characters/runner_skeleton.h"
#include "content/course/course_builder.h"
#include "content/course/course_parts.h"
#include "content/scene/level_scene.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "game/level/finish_line.h"
#include "game/level/tutorial_handle.h"

namespace content {

void fitCourseVolumes(engine::SceneObject& course) {
    // Passing true includes inactive children, which matters because hidden courses need their
    // volumes too. Run this once per course: a second pass would add the components again.
    for (VolumeSlot* slot : course.getComponentsInChildren<VolumeSlot>(true)) {
        engine::SceneObject& object = slot->sceneObject();
        if (slot->role == VolumeRole::Finish) {
            object.addComponent<FinishLine>();
        } else if (slot->role == VolumeRole::Tutorial) {
            object.addComponent<TutorialHandle>().TutorialMode = slot->mode;
        }
    }
}

void setSceneLayerCollisions(engine::Engine& engine) {
    auto& world = engine.system<engine::PhysicsWorld>();
    world.setLayerCollision(kRacerLayer, kHurdleLayer, false);
    setRagdollLayerCollisions(world);
}

} // namespace content
