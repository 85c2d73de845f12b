// The level scene's far scenery stands in the level's own fog colour, each hill through its own
// fog controller; the first racers into the water set splashes up, decal and burst in one
// colour, on the water surface.

#include "tests/content/scene/scene_fixture.h"

#include "content/course/course_scenery.h"
#include "content/level/level_data.h"
#include "engine/render/decal_projector.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/height_fog.h"
#include "game/fog/object_fog_controller.h"
#include "game/obstacles/splash.h"

#include <gtest/gtest.h>

namespace {

// Checks the colour at both ends: the value each hill's controller holds, and the one that reached
// its renderer's property block. Indices count from zero, so 0, 4 and 9 are levels 1, 5 and 10,
// and each gets a scene of its own that is gone before the next one loads.
TEST(LevelScenery, TheFarHillsOfEachLevelTakeItsFogColour) {
    const auto levels = content::loadLevels(testAssets() + "/levels.json");
    ASSERT_TRUE(levels);
    for (int index : {0, 4, 9}) {
        LevelScene scene(index);
        scene.frames(2);
        engine::SceneObject* course = scene.handler().Levels[static_cast<size_t>(index)].tryGet();
        ASSERT_NE(course, nullptr);
        engine::SceneObject* scenery = course->findChild(content::kSceneryGroup);
        ASSERT_NE(scenery, nullptr);
        engine::Color expected = (*levels.value)[static_cast<size_t>(index)].table.FogColor;
        // The comparisons below include alpha, so it is set to 1 here whatever the level table
        // holds; only red, green and blue come from the table.
        expected.a = 1;
        const auto hills = scenery->getComponentsInChildren<ObjectFogController>();
        ASSERT_GE(hills.size(), 10u);
        for (const ObjectFogController* hill : hills) {
            EXPECT_EQ(hill->fogColor, expected) << "level " << index + 1;
            EXPECT_EQ(hill->fogSimulationSpace, ObjectFogController::FogSpace::World);
            engine::PropertyBlock block;
            hill->renderer->getPropertyBlock(block);
            EXPECT_EQ(block.getColor(engine::fog::kFogColor), expected);
        }
        // The track beside them has no fog of its own.
        engine::PropertyBlock track;
        course->findChild("Track")->getComponentInChildren<engine::MeshRenderer>()->getPropertyBlock(track);
        EXPECT_FALSE(track.hasColor(engine::fog::kFogColor));
    }
}

TEST(LevelSplashes, RacersSwimmingInSetSplashesUpInOneColour) {
    LevelScene scene(1); // level 2 starts with water and has no tutorial
    scene.frames(2);
    std::vector<Splash*> waiting;
    for (Splash* splash : scene.engine.each<Splash>()) {
        waiting.push_back(splash);
        EXPECT_EQ(splash->Effect->material()->color().a, 0) << "nothing shows before a racer comes";
    }
    ASSERT_GE(waiting.size(), 4u);
    // This handle is the marker for the rest of the test: a splash still using this material has
    // not been set up, and one with a different material has. It must be taken before the race
    // starts.
    const engine::MaterialHandle shared = waiting.front()->Effect->material();
    scene.press("Space");
    // Stops at the first frame in which a splash has its own material, so usually only some of
    // them have started; 20 seconds allow about 1200 frames.
    ASSERT_TRUE(scene.runUntil(
        [&] {
            return std::any_of(waiting.begin(), waiting.end(),
                               [&](Splash* s) { return s->Effect->material() != shared; });
        },
        20));
    engine::Transform* garbage = scene.handler().GarbageCollector.tryGet();
    ASSERT_NE(garbage, nullptr);
    int started = 0;
    for (Splash* splash : waiting) {
        if (splash->Effect->material() == shared) {
            continue;
        }
        ++started;
        EXPECT_EQ(splash->Effect->material()->color(), splash->MainColor);
        // A started splash has been moved out of the course and sits directly under the garbage
        // object.
        EXPECT_EQ(&splash->transform().parent()->sceneObject(), &garbage->sceneObject());
        EXPECT_GE(splash->Effect->orthographicSize, 1.5f);
        EXPECT_LE(splash->Effect->orthographicSize, 3.0f);
    }
    EXPECT_GE(started, 1);
    // Started splashes are children here too, so only children with a particle system count as
    // bursts.
    int bursts = 0;
    for (engine::SceneObject* child : garbage->sceneObject().children()) {
        if (auto* system = child->getComponent<engine::ParticleSystem>()) {
            ++bursts;
            // Matching is by colour alone, against any started splash; the count below then
            // requires as many bursts as started splashes.
            const bool matches = std::any_of(waiting.begin(), waiting.end(), [&](Splash* s) {
                return s->Effect->material() != shared && system->main.startColor == s->MainColor;
            });
            EXPECT_TRUE(matches) << "a burst takes the colour of its splash";
        }
    }
    EXPECT_EQ(bursts, started);
    // Splashes still waiting draw with this material, so tinting it instead of a separate one
    // would make them all visible.
    EXPECT_EQ(shared->color().a, 0) << "the shared material stays clear";
}

} // namespace
