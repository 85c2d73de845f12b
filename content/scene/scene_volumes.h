#pragma once
// What the level scene adds to the courses the course builder made: the finish volume and the
// tutorial zones get their game component.

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

void fitCourseVolumes(engine::SceneObject& course);

// Racers' bodies touch every section piece except the hurdles, which they clear by animation
// (a thrown runner's limbs do hit them); thrown limbs keep away from racers and each other.
void setSceneLayerCollisions(engine::Engine& engine);

} // namespace content
