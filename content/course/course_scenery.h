#pragma once
// The far scenery of a course: rows of hills on both sides, well beyond the grass, standing in
// the level's height fog. Each hill carries an ObjectFogController that reads the course's
// scenery material (its "_FogColor" is the level's fog colour from the level table), so a hill
// is drawn on its own with its own fog values while its neighbours share one material.
//
//   content::buildScenery(engine, courseRoot, layout, look.dome, level.table.FogColor);

#include "content/course/course_layout.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

inline constexpr const char* kSceneryGroup = "Scenery";

// The shared material of one course's hills: lit, with height fog in world space from the
// ground up to kSceneryFogTop, in `fogColor`, blended into the distance fog.
engine::MaterialHandle sceneryMaterial(engine::Color fogColor);
inline constexpr float kSceneryFogTop = 16.0f;

// Adds the group "Scenery" with the hills to the course root.
void buildScenery(engine::Engine& engine, engine::SceneObject& courseRoot, const CourseLayout& layout,
                  const engine::MeshHandle& dome, engine::Color fogColor);

} // namespace content
