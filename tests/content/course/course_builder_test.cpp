/*
 * Builds courses from level data inside a real engine and holds the resulting objects against the
 * layout computed from the same data. Most tests go through the fixture's build(), fed either with
 * the shipped levels or with one made-up level that has a section of each kind, and then look
 * objects up by name path. The first tests inspect the static tree: names, colliders, volume
 * slots, game components and materials. The later ones run the engine, casting rays down on the
 * lanes, driving runner bodies through the volumes and watching the water move. The fixture owns
 * the engine, so each test starts from an empty one.
 */
#include "content/course/course_builder.h"
#include "content/course/course_parts.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/obstacles/hurdles.h"
#include "game/obstacles/reset_skate_board.h"
#include "game/obstacles/section_volumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using content::CourseMeasures;
using content::LevelData;
using content::SectionKind;
using content::VolumeRole;
using content::VolumeSlot;
using engine::SceneObject;
using engine::Vec3;

namespace {

// One section of every kind, two tutorials.
LevelData everyKind() {
    LevelData level;
    level.table.Name = "Every Kind";
    // The order is relied on by index further down: water is 1, hurdles 2, the wall 3 and the
    // skateboard ramp 4. The hurdle entry is sized to give two rows, which the part table and the
    // volume counts expect.
    level.sections = {{SectionKind::BarbedWire, 20, 20},
                      {SectionKind::Water, 20, 10},
                      {SectionKind::Hurdle, 30, 10},
                      {SectionKind::Wall, 6, 10},
                      {SectionKind::SkateboardRamp, 45, 10}};
    level.runToFinish = 20;
    // Zero-based section indices: one tutorial stands before the wire and one before the wall, so
    // the wall's is entry 1 of the laid-out tutorials.
    level.tutorialBefore = {0, 3};
    return level;
}

// A file that does not load is recorded as a failure here, with the loader's message, and gives an
// empty list. The caller goes on with no levels, but its test has already failed.
std::vector<LevelData> shippedLevels() {
    auto loaded = content::loadLevels(content::assetsDirectory() + "/levels.json");
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? *loaded.value : std::vector<LevelData>{};
}

// Measures the straight distance between the points, not each axis, and absorbs the rounding left
// by adding up float positions.
bool near(Vec3 a, Vec3 b) {
    return (a - b).length() < 1e-3f;
}

class CourseBuilderTest : public ::testing::Test {
  protected:
    // Sets the physics step before anything is built, so every test in the fixture simulates at
    // the same 50 steps a second.
    CourseBuilderTest() { engine.setFixedStep(0.02f); }

    // Uses EXPECT because the ASSERT macros return void and cannot stand in a function with a
    // result. A failed build therefore yields an empty list, which the callers catch by asserting
    // the number of roots before they index it.
    std::vector<engine::Ref<SceneObject>> build(const std::vector<LevelData>& levels) {
        auto built = content::buildCourses(engine, levels);
        EXPECT_TRUE(built) << built.error;
        return built ? *built.value : std::vector<engine::Ref<SceneObject>>{};
    }

    // GoogleTest makes a new fixture object for each test, so courses and changes such as a time
    // scale of zero do not carry over to the next one.
    engine::Engine engine;
};

// What a part must carry: Solid has a renderer and a collider that is no trigger, Visual a
// renderer alone, Slot a trigger collider and a VolumeSlot without a renderer, Group neither
// renderer nor collider.
enum class Part { Solid, Visual, Slot, Group };

struct PartCase {
    const char* path; // below the section object
    Part part;
};

struct KindCase {
    SectionKind kind;
    std::vector<PartCase> parts;
};

// The parts each kind of section must have. Repeated pieces are sampled, such as the first and
// last target, but outside the hurdles the Solid entries must be complete: they are compared as a
// whole set with the solids found, so a new solid part in the builder needs a line here too. The
// table is built on the first call and lives on, so iterators taken from separate calls belong to
// the same vector.
const std::vector<KindCase>& expectedParts() {
    static const std::vector<KindCase> table = {
        {SectionKind::SkateboardRamp,
         {{"Ramp", Part::Solid},
          {"Ramp Lip", Part::Solid},
          {"Ramp Step 2", Part::Visual},
          {"Ramp Step 4", Part::Visual},
          {"Targets", Part::Group},
          {"Targets/Target 0", Part::Group},
          {"Targets/Target 4", Part::Group},
          {"Start Volume", Part::Slot},
          {"Middle Volume", Part::Slot},
          {"End Volume", Part::Slot},
          {"Reset Volume", Part::Slot}}},
        {SectionKind::Water,
         {{"Entry Slope", Part::Solid},
          {"Basin Floor", Part::Solid},
          {"Exit Slope", Part::Solid},
          {"Basin Side Left", Part::Visual},
          {"Basin Side Right", Part::Visual},
          {"Water Surface", Part::Visual},
          {"Start Volume", Part::Slot},
          {"Middle Volume", Part::Slot},
          {"End Volume", Part::Slot}}},
        {SectionKind::Wall,
         {{"Wall", Part::Solid},
          {"Wall Cap", Part::Visual},
          {"Start Volume", Part::Slot},
          {"End Volume", Part::Slot}}},
        {SectionKind::BarbedWire,
         {{"Mud", Part::Visual},
          {"Wire Frame", Part::Group},
          {"Wire Frame/Post Left 1", Part::Visual},
          {"Wire Frame/Post Right 1", Part::Visual},
          {"Wire Frame/Cross Wire 1", Part::Visual},
          {"Wire Frame/Long Wire 1", Part::Visual},
          {"Start Volume", Part::Slot},
          {"Middle Volume", Part::Slot},
          {"End Volume", Part::Slot}}},
        {SectionKind::Hurdle,
         {{"Hurdle Row 1", Part::Group},
          {"Hurdle Row 2", Part::Group},
          {"Hurdle Row 1/Hurdle 0", Part::Group},
          {"Hurdle Row 1/Hurdle 4", Part::Group},
          {"Hurdle Row 1/Hurdle 2/Bar", Part::Solid},
          {"Hurdle Row 1/Hurdle 2/Left Post", Part::Solid},
          {"Hurdle Row 2/Hurdle 3/Right Foot", Part::Solid},
          {"Hurdle Row 1/Start Volume 0", Part::Slot},
          {"Hurdle Row 2/Start Volume 4", Part::Slot},
          {"Hurdle Row 2/End Volume", Part::Slot}}},
    };
    return table;
}

// Gathers the paths of all solid descendants, depth first, written like PartCase::path, for
// instance "Hurdle Row 1/Hurdle 2/Bar". The starting object itself is not looked at. Triggers are
// left out, yet their children are still visited. As the result is a set, two siblings with the
// same name would count once.
void collectSolids(const SceneObject& object, const std::string& prefix, std::set<std::string>& out) {
    for (const SceneObject* child : object.children()) {
        const std::string path = prefix.empty() ? child->name() : prefix + "/" + child->name();
        if (const auto* collider = child->getComponent<engine::Collider>();
            collider != nullptr && !collider->isTrigger()) {
            out.insert(path);
        }
        collectSolids(*child, path, out);
    }
}

} // namespace

TEST_F(CourseBuilderTest, BuildsOneRootPerShippedLevelWithOnlyTheFirstActive) {
    const auto levels = shippedLevels();
    const auto roots = build(levels);
    ASSERT_EQ(roots.size(), levels.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        ASSERT_TRUE(roots[i]);
        // Object names count from one while the lists count from zero: levels[0] becomes "Course
        // 1".
        EXPECT_EQ(roots[i]->name(), "Course " + std::to_string(i + 1));
        EXPECT_EQ(roots[i]->parent(), nullptr);
        EXPECT_EQ(roots[i]->activeSelf(), i == 0);
        auto laid = content::layoutCourse(levels[i]);
        ASSERT_TRUE(laid);
        for (size_t s = 0; s < levels[i].sections.size(); ++s) {
            const SceneObject* section = roots[i]->findChild(
                content::sectionObjectName(static_cast<int>(s), levels[i].sections[s].kind));
            ASSERT_NE(section, nullptr) << roots[i]->name() << " section " << s;
            // A section object stands at the start of its range, so its position alone shows that
            // the builder followed the layout.
            EXPECT_FLOAT_EQ(section->transform().position().z, laid.value->sections[s].range.begin);
        }
        EXPECT_NE(roots[i]->findChild("Track"), nullptr);
        EXPECT_NE(roots[i]->findChild("Finish/Finish Volume"), nullptr);
    }
    // Only the active course is found, and it holds the first level's water surfaces.
    EXPECT_EQ(engine.each<WaterSurface>().size(), 1u);
}

TEST_F(CourseBuilderTest, EachKindOfSectionHasItsNamedPartsAndColliderOnlyOnWhatRacersTouch) {
    const LevelData level = everyKind();
    const auto roots = build({level});
    ASSERT_EQ(roots.size(), 1u);
    for (size_t s = 0; s < level.sections.size(); ++s) {
        const SectionKind kind = level.sections[s].kind;
        SCOPED_TRACE(content::sectionKindTitle(kind));
        const SceneObject* section =
            roots[0]->findChild(content::sectionObjectName(static_cast<int>(s), kind));
        ASSERT_NE(section, nullptr);
        // Looked up by kind rather than by position, so the table may list the kinds in another
        // order than the level does.
        const auto entry = std::find_if(expectedParts().begin(), expectedParts().end(),
                                        [&](const KindCase& c) { return c.kind == kind; });
        ASSERT_NE(entry, expectedParts().end());

        for (const PartCase& part : entry->parts) {
            // Adds the path to each failure message in this round, as the checks below do not name
            // the part themselves.
            SCOPED_TRACE(part.path);
            const SceneObject* object = section->findChild(part.path);
            ASSERT_NE(object, nullptr);
            const auto* collider = object->getComponent<engine::Collider>();
            const auto* renderer = object->getComponent<engine::MeshRenderer>();
            const auto* slot = object->getComponent<VolumeSlot>();
            switch (part.part) {
            case Part::Solid:
                ASSERT_NE(collider, nullptr);
                EXPECT_FALSE(collider->isTrigger());
                EXPECT_NE(renderer, nullptr);
                break;
            case Part::Visual:
                EXPECT_EQ(collider, nullptr);
                EXPECT_NE(renderer, nullptr);
                break;
            case Part::Slot:
                // An invisible trigger volume.
                ASSERT_NE(slot, nullptr);
                ASSERT_NE(collider, nullptr);
                EXPECT_TRUE(collider->isTrigger());
                EXPECT_EQ(renderer, nullptr);
                // The slot keeps the zero-based index of its section, unlike the section's object
                // name, which counts from one.
                EXPECT_EQ(slot->section, static_cast<int>(s));
                EXPECT_EQ(slot->kind, kind);
                break;
            case Part::Group:
                EXPECT_EQ(collider, nullptr);
                EXPECT_EQ(renderer, nullptr);
                break;
            }
        }
        // Nothing else in the section is solid.
        std::set<std::string> expectedSolids;
        for (const PartCase& part : entry->parts) {
            if (part.part == Part::Solid) {
                expectedSolids.insert(part.path);
            }
        }
        std::set<std::string> solids;
        collectSolids(*section, "", solids);
        // The table lists only a few hurdle pieces, so here the total is counted and the listed
        // ones must be among them. With five racers that is 2 * 5 * 5 = 50 paths, which also
        // requires every piece to have a path of its own.
        if (kind == SectionKind::Hurdle) {
            EXPECT_EQ(solids.size(), 2u * content::kRacerCount * 5u); // two rows, five hurdles of five pieces
            for (const auto& path : expectedSolids) {
                EXPECT_TRUE(solids.count(path)) << path;
            }
        } else {
            EXPECT_EQ(solids, expectedSolids);
        }
    }
}

TEST_F(CourseBuilderTest, VolumeSlotsRecordTheLaidOutBoxesAndRoles) {
    const LevelData level = everyKind();
    const auto roots = build({level});
    auto laid = content::layoutCourse(level);
    ASSERT_TRUE(laid && roots.size() == 1u);
    const auto& layout = *laid.value;

    std::map<VolumeRole, int> roles;
    for (VolumeSlot* slot : roots[0]->getComponentsInChildren<VolumeSlot>(true)) {
        // A role seen for the first time starts at zero, so the totals below also show a role that
        // never turned up.
        ++roles[slot->role];
        const auto* collider = slot->getComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        const auto& settings = collider->settings();
        EXPECT_TRUE(settings.isTrigger);
        EXPECT_EQ(settings.shape, engine::ColliderShape::Box);
        EXPECT_TRUE(near(settings.size, slot->size));
        EXPECT_TRUE(near(settings.center, slot->center));
    }
    // Wire, water, skateboard: three each; wall: two; hurdles: five starts and an end per row (2 rows).
    EXPECT_EQ(roles[VolumeRole::Starting], 1 + 1 + 1 + 1 + 2 * content::kRacerCount);
    EXPECT_EQ(roles[VolumeRole::Middle], 3);
    // One end each for wire, water, ramp and wall, and one for each of the two hurdle rows, which
    // all lanes share: 4 + 2 = 6.
    EXPECT_EQ(roles[VolumeRole::Ending], 4 + 2);
    EXPECT_EQ(roles[VolumeRole::SkateReset], 1);
    EXPECT_EQ(roles[VolumeRole::Tutorial], 2);
    EXPECT_EQ(roles[VolumeRole::Finish], 1);

    // Brings a slot's box into world space by adding its centre to the object's position. That
    // holds only while slots are neither rotated nor scaled; a builder that did either would need
    // the full transform here.
    auto worldBox = [](const SceneObject& object) {
        const VolumeSlot* slot = object.getComponent<VolumeSlot>();
        return content::VolumeBox{object.transform().position() + slot->center, slot->size};
    };
    auto expectBox = [](const content::VolumeBox& actual, const content::VolumeBox& expected,
                        const std::string& what) {
        EXPECT_TRUE(near(actual.center, expected.center)) << what << " " << engine::toString(actual.center);
        EXPECT_TRUE(near(actual.size, expected.size)) << what;
    };
    const SceneObject& water = *roots[0]->findChild(content::sectionObjectName(1, SectionKind::Water));
    expectBox(worldBox(*water.findChild("Start Volume")), layout.sections[1].start, "water start");
    // The middle box is optional in the layout and is dereferenced here because water has one; a
    // wall has only a start and an end.
    expectBox(worldBox(*water.findChild("Middle Volume")), *layout.sections[1].middle, "water middle");
    expectBox(worldBox(*water.findChild("End Volume")), layout.sections[1].end, "water end");
    const SceneObject& wall = *roots[0]->findChild(content::sectionObjectName(3, SectionKind::Wall));
    expectBox(worldBox(*wall.findChild("End Volume")), layout.sections[3].end, "wall end");

    const SceneObject* tutorial = roots[0]->findChild(content::tutorialObjectName(3, SectionKind::Wall));
    ASSERT_NE(tutorial, nullptr);
    // Entry 1 belongs to section 3, the second index in tutorialBefore. The slot also names the
    // mode it teaches, which is checked next.
    expectBox(worldBox(*tutorial), layout.tutorials[1].volume, "wall tutorial");
    EXPECT_EQ(tutorial->getComponent<VolumeSlot>()->mode, Mode::WallClimbing);

    // The finish slot stands on the line, its box reaching on from there.
    const SceneObject& finish = *roots[0]->findChild("Finish/Finish Volume");
    EXPECT_TRUE(near(finish.transform().position(), {0, 0, layout.finishZ}));
    expectBox(worldBox(finish), layout.finish, "finish");

    // The skateboard start volume hands each racer its own target point.
    const SceneObject& skate =
        *roots[0]->findChild(content::sectionObjectName(4, SectionKind::SkateboardRamp));
    const auto* skateStart = skate.findChild("Start Volume")->getComponent<SkateBoard>();
    ASSERT_NE(skateStart, nullptr);
    ASSERT_EQ(skateStart->Targets.size(), static_cast<size_t>(content::kRacerCount));
    // The racer's id is the index into Targets, so the order of this list matters as much as its
    // length.
    for (int id = 0; id < content::kRacerCount; ++id) {
        ASSERT_TRUE(skateStart->Targets[id]);
        EXPECT_EQ(skateStart->Targets[id]->sceneObject().name(), "Target " + std::to_string(id));
        EXPECT_TRUE(near(skateStart->Targets[id]->position(), layout.sections[4].targets[id]));
    }
}

// Every section volume carries the game's volume of its kind, in its slot's role; the skateboard
// dip's reset zone puts racers back on their boards.
TEST_F(CourseBuilderTest, EverySectionVolumeHasTheGamesVolumeOfItsKindAndRole) {
    const auto roots = build({everyKind()});
    ASSERT_EQ(roots.size(), 1u);
    int resets = 0;
    for (VolumeSlot* slot : roots[0]->getComponentsInChildren<VolumeSlot>(true)) {
        SCOPED_TRACE(slot->name() + " of " + content::sectionKindTitle(slot->kind));
        // Taken out first because the reset zone is checked for a component of its own and has no
        // Starting, Middle or Ending stage to compare.
        if (slot->role == VolumeRole::SkateReset) {
            ++resets;
            EXPECT_NE(slot->getComponent<ResetSkateBoard>(), nullptr);
            continue;
        }
        const auto* volume = slot->getComponent<ObstacleVolume>();
        // Tutorial and finish slots must not carry an obstacle volume.
        if (slot->role == VolumeRole::Tutorial || slot->role == VolumeRole::Finish) {
            EXPECT_EQ(volume, nullptr);
            continue;
        }
        ASSERT_NE(volume, nullptr);
        // With the other three roles dealt with above, whatever is neither Starting nor Middle
        // counts as Ending.
        const Process expected = slot->role == VolumeRole::Starting ? Process::Starting
                                 : slot->role == VolumeRole::Middle ? Process::Middle
                                                                    : Process::Ending;
        EXPECT_EQ(volume->SetProcess, expected);
        // The lookup above asks for the common base type and so accepts a volume of any kind. The
        // casts settle whether the concrete class fits the section; a swimming volume in a wall
        // section would pass the stage check and fail here.
        switch (slot->kind) {
        case SectionKind::SkateboardRamp:
            EXPECT_NE(dynamic_cast<const SkateBoard*>(volume), nullptr);
            break;
        case SectionKind::Water:
            EXPECT_NE(dynamic_cast<const Swimming*>(volume), nullptr);
            break;
        case SectionKind::Wall:
            EXPECT_NE(dynamic_cast<const climbing*>(volume), nullptr);
            break;
        case SectionKind::BarbedWire:
            EXPECT_NE(dynamic_cast<const Crawling*>(volume), nullptr);
            break;
        case SectionKind::Hurdle:
            EXPECT_NE(dynamic_cast<const Hurdles*>(volume), nullptr);
            break;
        }
    }
    // The level has a single ramp, so one reset zone is expected. The count also proves that the
    // branch above was reached at all.
    EXPECT_EQ(resets, 1);
}

TEST_F(CourseBuilderTest, EveryLaneHasItsOwnHurdleBodyWithItsOwnStartVolume) {
    const auto roots = build({everyKind()});
    ASSERT_EQ(roots.size(), 1u);
    const SceneObject& section = *roots[0]->findChild(content::sectionObjectName(2, SectionKind::Hurdle));
    for (const char* rowName : {"Hurdle Row 1", "Hurdle Row 2"}) {
        SCOPED_TRACE(rowName);
        const SceneObject& row = *section.findChild(rowName);
        // Collects the hurdles by address: if two lanes were given the same object, the set would
        // end up smaller than the number of racers.
        std::set<const SceneObject*> hurdles;
        for (int id = 0; id < content::kRacerCount; ++id) {
            const SceneObject* hurdle = row.findChild("Hurdle " + std::to_string(id));
            ASSERT_NE(hurdle, nullptr);
            hurdles.insert(hurdle);
            EXPECT_FLOAT_EQ(hurdle->transform().position().x, content::laneX(id));
            EXPECT_EQ(hurdle->layer(), content::kHurdleLayer);
            const auto* body = hurdle->getComponent<engine::RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_TRUE(body->useGravity()); // falls once the game makes it physics-driven
            // Its pieces move with it: every collider below it belongs to its body.
            const auto pieces = hurdle->getComponentsInChildren<engine::Collider>(true);
            EXPECT_EQ(pieces.size(), 5u);
            for (const auto* piece : pieces) {
                // A piece bound to another body, or to none, would stay behind when its hurdle
                // topples.
                EXPECT_EQ(piece->attachedRigidBody(), body);
                EXPECT_EQ(piece->sceneObject().layer(), content::kHurdleLayer);
            }
            const auto* start =
                row.findChild("Start Volume " + std::to_string(id))->getComponent<VolumeSlot>();
            EXPECT_EQ(start->lane, id);
            EXPECT_EQ(start->mode, Mode::HurdleJump);
            // The lane's start volume owns its hurdle: a racer's fall there topples that one.
            const auto* volume = start->getComponent<Hurdles>();
            ASSERT_NE(volume, nullptr);
            ASSERT_EQ(volume->HurdlePart.size(), 1u);
            // Compares addresses, so a start volume that held the hurdle of a neighbouring lane or
            // of the other row would fail.
            EXPECT_EQ(volume->HurdlePart[0].tryGet(), body);
            EXPECT_FLOAT_EQ(start->sceneObject().transform().position().x, content::laneX(id));
            // Runners move along +z, so a smaller z puts the start volume in front of the hurdle,
            // where a racer reaches it first.
            EXPECT_LT(start->sceneObject().transform().position().z, hurdle->transform().position().z);
        }
        EXPECT_EQ(hurdles.size(), static_cast<size_t>(content::kRacerCount));
    }
}

TEST_F(CourseBuilderTest, MaterialsAndTheBlockMeshAreSharedAcrossCourses) {
    // The same level twice, so that each material is needed by both courses and a copy made per
    // course would show.
    const auto roots = build({everyKind(), everyKind()});
    ASSERT_EQ(roots.size(), 2u);
    // Groups the materials in use by name and keeps their addresses. Two addresses under one name
    // mean that equal materials were created twice instead of being shared.
    std::map<std::string, std::set<const engine::Material*>> byName;
    std::set<const engine::Mesh*> meshes;
    for (const auto& root : roots) {
        for (const auto* renderer : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
            byName[renderer->sharedMaterial()->name].insert(renderer->sharedMaterial().get());
            meshes.insert(renderer->mesh().get());
            EXPECT_FALSE(renderer->hasMaterialInstance());
        }
    }
    EXPECT_EQ(meshes.size(), 2u) << "the unit cube and the far scenery's dome";
    for (const char* kind :
         {"Track", "Lane Line", "Climbing Wall", "Water", "Skate Ramp", "Hurdle Bar", "Barbed Wire"}) {
        // Asserted before the lookup below, because operator[] on a map would quietly add an empty
        // set for a missing name.
        ASSERT_TRUE(byName.count(kind)) << kind;
        EXPECT_EQ(byName[kind].size(), 1u) << kind;
    }
    const engine::Material* water = *byName["Water"].begin();
    EXPECT_EQ(water->blendMode, engine::BlendMode::AlphaBlend);
    EXPECT_LT(water->color().a, 1.0f);
}

TEST_F(CourseBuilderTest, ALevelThatCannotBeLaidOutBuildsNothing) {
    LevelData broken = everyKind();
    broken.table.Name = "Broken";
    // Index 2 is the hurdle section. The error text counts sections from zero as the data does,
    // hence "section 2", whereas the object name of this section would say 3.
    broken.sections[2].length = 3;
    // The sound level comes first on purpose: the empty root list below then shows that one bad
    // level keeps the good one from being built as well, rather than leaving half the courses
    // behind.
    auto built = content::buildCourses(engine, {everyKind(), broken});
    EXPECT_FALSE(built);
    EXPECT_NE(built.error.find("Broken: section 2 (hurdle): length 3"), std::string::npos) << built.error;
    EXPECT_TRUE(engine.roots().empty());
}

// The surface a racer's feet find at every point of its lane, from behind the start line to
// behind the finish: no gap, and at the height the section's geometry promises (within the
// ray test's precision on long boxes, a few hundredths).
TEST_F(CourseBuilderTest, EveryLaneHasGroundUnderItFromStartToFinish) {
    const auto levels = shippedLevels();
    const auto roots = build(levels);
    ASSERT_EQ(roots.size(), levels.size());
    auto& world = engine.system<engine::PhysicsWorld>();
    // Leaves hurdles out of the ray test. A ray coming down on a bar would otherwise report the
    // bar's height in place of the track below it.
    const engine::LayerMask groundLayers = engine::kAllLayers & ~engine::layerBit(content::kHurdleLayer);
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].table.Name);
        for (size_t j = 0; j < roots.size(); ++j) {
            // Keeps one course active at a time, so that a ray cannot be answered by the ground of
            // another course and hide a gap in this one.
            roots[j]->setActive(j == i);
        }
        const auto layout = *content::layoutCourse(levels[i]).value;
        // Gives the band of heights allowed at z, zero on plain track. On the wall low and high
        // are both its top, from the end of the start volume on. In water the ground may lie
        // anywhere from the basin floor up to track level, which covers the slopes. On the ramp it
        // may lie anywhere from track level up to the lip, starting one volume depth into the
        // section.
        auto expectedHeight = [&](float z, float& low, float& high) {
            low = high = 0;
            for (const auto& s : layout.sections) {
                if (s.kind == SectionKind::Wall && z > s.start.maxZ() + 0.05f && z < s.range.end - 0.05f) {
                    low = high = CourseMeasures::wallHeight;
                } else if (s.kind == SectionKind::Water && z > s.range.begin && z < s.range.end) {
                    low = -CourseMeasures::waterDepth;
                } else if (s.kind == SectionKind::SkateboardRamp &&
                           z > s.range.begin + CourseMeasures::volumeDepth &&
                           z < s.range.begin + CourseMeasures::skateLipAt) {
                    high = CourseMeasures::skateLipHeight;
                }
            }
        };
        int misses = 0;
        for (int id = 0; id < content::kRacerCount; ++id) {
            // Samples every half unit, a quarter unit in from both ends of the track, so no ray
            // falls exactly on the outer edges.
            for (float z = layout.track.begin + 0.25f; z < layout.track.end - 0.25f; z += 0.5f) {
                auto hit = world.raycast(
                    {.origin = {layout.laneX[id], 20, z}, .direction = Vec3::down(), .layers = groundLayers});
                if (!hit) {
                    // Only the first four misses of a level are reported one by one; a long gap
                    // would otherwise flood the output. All of them are counted, and the check
                    // after the loops fails on the total.
                    if (++misses < 5) {
                        ADD_FAILURE() << "no ground in lane " << id << " at z " << z;
                    }
                    continue;
                }
                float low = 0;
                float high = 0;
                expectedHeight(z, low, high);
                EXPECT_GE(hit->point.y, low - 0.1f) << "lane " << id << " z " << z;
                EXPECT_LE(hit->point.y, high + 0.1f)
                    << "lane " << id << " z " << z << " " << hit->collider->name();
                // An upward part of 0.9 in the normal allows slopes of up to about 26 degrees,
                // since the cosine of 25.8 degrees is 0.9.
                EXPECT_TRUE(hit->normal.y > 0.9f) << "lane " << id << " z " << z << ": too steep";
            }
        }
        EXPECT_EQ(misses, 0);
    }
}

namespace {

// Moves its object along +z each frame, the way racers move, and remembers how low it went.
class LaneRunner : public engine::ComponentOf<LaneRunner> {
  public:
    float speed = 14;
    // Starts far above the course so that the first frame replaces it. Keeping the minimum shows a
    // drop through a surface even if the body is back at track level by the end.
    float lowest = 1e9f;

    void onFrame() override {
        // Only z is advanced; height is left to gravity and the colliders, so the body follows
        // slopes by itself. At 60 frames a second and speed 14 a frame moves it about 0.23 units.
        transform().setPosition(transform().position() +
                                Vec3::forward() * (engine().time().deltaTime * speed));
        lowest = std::min(lowest, transform().position().y);
    }
};

struct Entry {
    std::string volume; // "<section object>/<slot path>"
    std::string runner;
};

// Notes every body that enters the volume it sits on.
class EntryRecorder : public engine::ComponentOf<EntryRecorder> {
  public:
    // Not owned. All recorders write to the one list, which keeps the entries in the order they
    // happened across volumes. It must be set before the engine runs and stay alive while it does.
    std::vector<Entry>* entries = nullptr;
    std::string volume;

    void onTriggerEnter(engine::Collider& other) override { entries->push_back({volume, other.name()}); }
};

// Builds the path from the object upwards, putting each parent's name in front and stopping short
// of root, which gives for instance "Section 1 Water/Start Volume".
std::string pathBelow(const SceneObject& root, const SceneObject& object) {
    std::string path = object.name();
    for (const SceneObject* up = object.parent(); up != nullptr && up != &root; up = up->parent()) {
        path.insert(0, up->name() + "/");
    }
    return path;
}

} // namespace

// Runner bodies driven along their lanes through water, the skateboard dip, the wire and the
// hurdles (which the racers clear by animation, so hurdles do not touch them here) pass every
// volume of their lane in order and reach the finish on their feet.
TEST_F(CourseBuilderTest, RunnersMovedAlongTheirLanesPassEveryVolumeInOrder) {
    LevelData level;
    level.table.Name = "Run";
    // There is no wall, because a LaneRunner only pushes forward and has no way to climb one. The
    // hurdle section gives three rows here, one more than in everyKind().
    level.sections = {{SectionKind::Water, 30, 20},
                      {SectionKind::SkateboardRamp, 45, 15},
                      {SectionKind::BarbedWire, 25, 15},
                      {SectionKind::Hurdle, 40, 15}};
    level.runToFinish = 20;
    // Zero-based, so the tutorial stands before the skateboard section, and its object is called
    // "Tutorial 2 Skateboard".
    level.tutorialBefore = {1};
    const auto roots = build({level});
    ASSERT_EQ(roots.size(), 1u);
    const auto layout = *content::layoutCourse(level).value;

    std::vector<Entry> entries;
    for (VolumeSlot* slot : roots[0]->getComponentsInChildren<VolumeSlot>(true)) {
        // Every slot gets a recorder, the skateboard's reset zone included, so entering a volume
        // that is not expected shows up as well.
        auto& recorder = slot->sceneObject().addComponent<EntryRecorder>();
        recorder.entries = &entries;
        recorder.volume = pathBelow(*roots[0], slot->sceneObject());
    }
    const int runnerLayer = 1;
    // Switched off before the runners are made. With hurdle contact on, the bars would stop bodies
    // that have no jump.
    engine.system<engine::PhysicsWorld>().setLayerCollision(runnerLayer, content::kHurdleLayer, false);
    std::vector<LaneRunner*> runners;
    for (int id = 0; id < content::kRacerCount; ++id) {
        SceneObject& runner = engine.createObject("Runner " + std::to_string(id));
        runner.setLayer(runnerLayer);
        runner.transform().setPosition(layout.startPositions[id]);
        // The rotation locks keep the capsule upright while it is pushed over slopes; without them
        // it could tip over and its origin would no longer mark the feet.
        runner.addComponent<engine::RigidBody>(engine::RigidBodySettings{.mass = 70,
                                                                         .lockRotationX = true,
                                                                         .lockRotationY = true,
                                                                         .lockRotationZ = true,
                                                                         .canSleep = false});
        // With its centre at 1 and a height of 2, the capsule's lowest point is the object's
        // origin. That is why a height near 0 at the end means standing on the track.
        runner.addComponent<engine::Collider>(engine::ColliderSettings{
            .shape = engine::ColliderShape::Capsule, .center = {0, 1, 0}, .radius = 0.5f, .height = 2});
        runners.push_back(&runner.addComponent<LaneRunner>());
    }
    // Time enough to go from z 0 to three units past the finish box: were the box to end at z 179,
    // (179 + 3) / 14 gives 13 seconds. A runner that gets stuck falls short of this and fails the
    // distance check.
    const float seconds = (layout.finish.maxZ() + 3) / runners[0]->speed;
    engine.runFor(seconds, 1.0f / 60);

    for (int id = 0; id < content::kRacerCount; ++id) {
        SCOPED_TRACE("runner " + std::to_string(id));
        const Vec3 at = runners[id]->transform().position();
        EXPECT_GT(at.z, layout.finish.maxZ()) << "held up on the way";
        EXPECT_NEAR(at.x, layout.laneX[id], 0.25f);
        EXPECT_NEAR(at.y, 0.0f, 0.1f);
        // The basin floor is the lowest ground on the course, so anything more than 0.2 below it
        // means that the body got through a surface.
        EXPECT_GT(runners[id]->lowest, -CourseMeasures::waterDepth - 0.2f) << "fell through a surface";

        // Keeps the first entry into each volume by this runner. Should a body leave a volume and
        // enter it again, the repeat is dropped and the order stays comparable.
        std::vector<std::string> order;
        for (const Entry& entry : entries) {
            if (entry.runner == "Runner " + std::to_string(id) &&
                std::find(order.begin(), order.end(), entry.volume) == order.end()) {
                order.push_back(entry.volume);
            }
        }
        const std::string lane = std::to_string(id);
        // Compared as a whole, so extra volumes fail too: a start volume reaching into the next
        // lane would appear here, and so would the ramp's reset zone, which is left out because a
        // runner passing over the dip must not touch it.
        const std::vector<std::string> expected = {
            "Section 1 Water/Start Volume",
            "Section 1 Water/Middle Volume",
            "Section 1 Water/End Volume",
            "Tutorial 2 Skateboard",
            "Section 2 Skateboard/Start Volume",
            "Section 2 Skateboard/Middle Volume",
            "Section 2 Skateboard/End Volume",
            "Section 3 Barbed Wire/Start Volume",
            "Section 3 Barbed Wire/Middle Volume",
            "Section 3 Barbed Wire/End Volume",
            "Section 4 Hurdles/Hurdle Row 1/Start Volume " + lane,
            "Section 4 Hurdles/Hurdle Row 1/End Volume",
            "Section 4 Hurdles/Hurdle Row 2/Start Volume " + lane,
            "Section 4 Hurdles/Hurdle Row 2/End Volume",
            "Section 4 Hurdles/Hurdle Row 3/Start Volume " + lane,
            "Section 4 Hurdles/Hurdle Row 3/End Volume",
            "Finish/Finish Volume",
        };
        EXPECT_EQ(order, expected);
    }
}

namespace {

// The water's ripples move with game time, and stand still while the game is stopped.
TEST_F(CourseBuilderTest, TheWaterSurfaceMovesWithGameTime) {
    const auto roots = build(shippedLevels());
    // The first shipped course is the active one, so this finds a surface in it, and frames
    // advance the component that moves it.
    WaterSurface* marker = engine.first<WaterSurface>();
    ASSERT_NE(marker, nullptr);
    engine::SceneObject& surface = marker->sceneObject();
    auto* renderer = surface.getComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::MaterialHandle& water = renderer->sharedMaterial();
    ASSERT_TRUE(water->getTexture(engine::kMainTextureProperty));
    // Reads the offset from the material at each call, so the values below are snapshots taken
    // after the frame just run.
    auto offset = [&] { return water->getTextureOffset(engine::kMainTextureProperty); };

    // One frame before the first reading, so that the offset has been set by the surface itself
    // and the comparison does not start from the material's initial value.
    engine.frame(0.1f);
    const engine::Vec2 first = offset();
    engine.frame(0.5f);
    const engine::Vec2 later = offset();
    // Adds up the movement on both axes, so the test does not depend on the direction in which the
    // ripples drift.
    EXPECT_GT(std::abs(later.y - first.y) + std::abs(later.x - first.x), 0.02f);

    // The next frame is still handed half a second, but at a time scale of zero none of it becomes
    // game time. Ripples driven by real time would move here and fail.
    engine.time().timeScale = 0;
    engine.frame(0.5f);
    EXPECT_FLOAT_EQ(offset().x, later.x);
    EXPECT_FLOAT_EQ(offset().y, later.y);
}

} // namespace
