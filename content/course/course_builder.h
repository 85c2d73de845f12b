#pragma once
// Builds the courses of the level scene from the level table: one root object per level
// ("Course 1", "Course 2" ...), laid out by layoutCourse, holding
//   "Track"            the ground with lane lines, start line and grass beside it;
//   "Section <n> <kind>"  each section's geometry and its empty volume slots, n from 1;
//   "Tutorial <n> <kind>" the slot of the tutorial zone before section n;
//   "Finish"           the finish line and arch, and the slot "Finish Volume" at the line;
//   "Scenery"          (buildCourses only) the far hills in the level's fog, see course_scenery.h.
// What racers stand on or run into carries a static Collider; hurdles are kinematic bodies on
// kHurdleLayer. Materials and meshes are shared per kind across all courses.
//
//   auto built = content::buildCourses(engine, *levels.value);
//   if (!built) { logError("{}", built.error); }
//   handler.Levels = *built.value;   // course roots in level order; only the first is active

#include "content/course/course_layout.h"
#include "content/course/course_splashes.h"
#include "content/level/level_data.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace content {

// Hurdle pieces live on their own layer so that the game can choose what a standing hurdle
// touches (the racers jump it by animation, not by their bodies).
inline constexpr int kHurdleLayer = 12;

// The shared look of the courses: one material per kind of part, one unit cube for all blocks.
// Each make() gives new materials; the meshes and textures are the same every time.
struct CourseLook {
    engine::MeshHandle cube;
    engine::MeshHandle dome; // the far scenery's hills
    engine::MaterialHandle track, laneLine, grass, startLine, finishLine, arch;
    engine::MaterialHandle ramp, lip, rampSide;
    engine::MaterialHandle basin, water;
    engine::MaterialHandle wall, wallCap;
    engine::MaterialHandle post, wire, mud;
    engine::MaterialHandle hurdleBar, hurdlePost;
    SplashLook splashes; // empty: the water has no splashes (buildCourses sets it)

    static CourseLook make();
};

// Section object names: "Section 1 Water", "Section 2 Wall" ...
std::string sectionObjectName(int index, SectionKind kind);
std::string tutorialObjectName(int index, SectionKind kind);
const char* sectionKindTitle(SectionKind kind); // "Skateboard", "Water", "Wall", "Barbed Wire", "Hurdles"

// One course root under `parent` (or a scene root), active.
engine::SceneObject& buildCourse(engine::Engine& engine, const CourseLayout& layout, const std::string& name,
                                 const CourseLook& look, engine::SceneObject* parent = nullptr);

// Every level's course, in level order; the first root is active, the others inactive. A level
// whose course cannot be laid out builds nothing at all and gives that level's error.
Loaded<std::vector<engine::Ref<engine::SceneObject>>> buildCourses(engine::Engine& engine,
                                                                   const std::vector<LevelData>& levels,
                                                                   engine::SceneObject* parent = nullptr);
// The same from courses laid out already: layouts[i] is levels[i]'s (a scene lays them out once
// and builds from them at every load).
std::vector<engine::Ref<engine::SceneObject>> buildCourses(engine::Engine& engine,
                                                           const std::vector<LevelData>& levels,
                                                           const std::vector<CourseLayout>& layouts,
                                                           engine::SceneObject* parent = nullptr);

} // namespace content
