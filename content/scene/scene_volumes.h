#pragma once
// What the level scene adds to the courses the course builder made: the finish volume and the
// tutorial zones get their trigger and their game component, the sections' solid pieces move to
// kSectionLayer, and each water basin and skateboard dip gets a running surface, so that racers
// run through the sections until the sections act on them.

#include "content/course/course_layout.h"

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

void fitCourseVolumes(engine::Engine& engine, engine::SceneObject& course, const CourseLayout& layout);

// Racers touch neither the sections' solid pieces nor the hurdles.
void setSceneLayerCollisions(engine::Engine& engine);

} // namespace content
