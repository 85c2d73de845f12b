#pragma once
// What the level scene adds to the courses the course builder made: the finish volume and the
// tutorial zones get their game component; and, until the water, wall and wire sections act on
// the racers, those sections' solid pieces move to kSectionLayer and each water basin gets a
// running surface, so that racers run through them (see racersPassThrough).

#include "content/course/course_layout.h"

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

void fitCourseVolumes(engine::Engine& engine, engine::SceneObject& course, const CourseLayout& layout);

// Racers touch neither the pieces on kSectionLayer nor the hurdles.
void setSceneLayerCollisions(engine::Engine& engine);

} // namespace content
