// A reload of the level scene (a retry, the next race) builds what a first load builds: the same
// objects, components and creation order, and fresh per-race state, while the meshes and
// textures that never change are shared by every load.

#include "tests/content/scene/scene_fixture.h"

#include "content/course/course_builder.h"
#include "engine/core/component_registry.h"
#include "engine/render/decal_projector.h"
#include "engine/render/mesh_renderer.h"
#include "game/obstacles/splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::string placement(const engine::Transform& transform) {
    const engine::Vec3 p = transform.localPosition();
    const engine::Vec3 e = transform.localEulerAngles();
    const engine::Vec3 s = transform.localScale();
    char text[160];
    std::snprintf(text, sizeof text, "(%g %g %g) (%g %g %g) (%g %g %g)", p.x, p.y, p.z, e.x, e.y, e.z, s.x,
                  s.y, s.z);
    return text;
}

void describeTree(const engine::SceneObject& object, const std::string& path,
                  std::vector<std::string>& lines) {
    std::string line = path + " active=" + std::to_string(object.activeSelf()) +
                       " layer=" + std::to_string(object.layer()) + " " + placement(object.transform()) +
                       " [";
    for (const auto& component : object.components()) {
        line += component->typeName() + (component->enabled() ? " " : "(off) ");
    }
    lines.push_back(line + "]");
    for (const engine::SceneObject* child : object.children()) {
        describeTree(*child, path + "/" + child->name(), lines);
    }
}

std::string pathOf(const engine::SceneObject& object) {
    return object.parent() != nullptr ? pathOf(*object.parent()) + "/" + object.name() : object.name();
}

// The scene as a load left it: every object with its placement and components, in hierarchy
// order, inactive ones too.
std::vector<std::string> describeObjects(const engine::Engine& engine) {
    std::vector<std::string> lines;
    for (const engine::SceneObject* root : engine.roots()) {
        describeTree(*root, root->name(), lines);
    }
    return lines;
}

// What the creation calls left after the first frame: every awake component in the order it was
// made (the order of its onCreate and onEnable), and how many take each frame's calls.
std::vector<std::string> describeCreation(const engine::Engine& engine) {
    std::vector<std::string> lines;
    for (const engine::Component* component : engine.each<engine::Component>()) {
        lines.push_back(component->typeName() + " on " + pathOf(component->sceneObject()));
    }
    for (auto hook : {engine::FrameHookLists::Frame, engine::FrameHookLists::LateFrame,
                      engine::FrameHookLists::PhysicsStep}) {
        lines.push_back("hook " + std::to_string(hook) + ": " +
                        std::to_string(engine.frameHookMembers(hook)));
    }
    return lines;
}

struct Described {
    std::vector<std::string> objects;
    std::vector<std::string> creation;
};

Described freshLoad(int level) {
    LevelScene scene(level);
    Described described{describeObjects(scene.engine), {}};
    scene.frames(1);
    described.creation = describeCreation(scene.engine);
    return described;
}

// Plays a few seconds of the level's race, so that the scene is far from how it was built, then
// reloads it.
Described reloadAfterRacing(LevelScene& scene) {
    scene.press("Space");
    scene.frames(300);
    scene.engine.reloadActiveScene();
    Described described{describeObjects(scene.engine), {}};
    scene.frames(1);
    described.creation = describeCreation(scene.engine);
    return described;
}

// The first line that differs tells more than a list of thousands.
void expectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "line " << i;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

TEST(LevelSceneReload, BuildsWhatAFreshLoadBuildsInTheSameOrder) {
    // Level 1 with its tutorials, and level 8 with skateboard ramps and hurdles that topple.
    for (int level : {0, 7}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const Described fresh = freshLoad(level);
        LevelScene scene(level);
        const Described reloaded = reloadAfterRacing(scene);
        expectSameLines(reloaded.objects, fresh.objects);
        expectSameLines(reloaded.creation, fresh.creation);
    }
}

TEST(LevelSceneReload, ALoadOfAnotherLevelBuildsThatLevelNotTheLastOne) {
    const Described fifth = freshLoad(4); // (one engine at a time: the analytics are one a program)
    LevelScene scene(0);
    const std::vector<std::string> first = describeObjects(scene.engine);
    content::requestLevelJump(4);
    const Described jumped = reloadAfterRacing(scene);
    EXPECT_NE(jumped.objects, first);
    expectSameLines(jumped.objects, fifth.objects);
    expectSameLines(jumped.creation, fifth.creation);
    EXPECT_EQ(scene.handler().LevelCount, 4);
}

// What a race changes (the water's scrolling ripples, a splash's own material) stays with that
// race: each load makes its materials anew. The meshes and the splash shapes, which nothing
// changes, are the same for every load.
TEST(LevelSceneReload, PerRaceMaterialsAreNewAndUnchangingMeshesAndTexturesShared) {
    LevelScene scene(1); // level 2 starts with water
    scene.frames(2);
    struct Parts {
        std::set<engine::MaterialHandle> materials;
        std::set<engine::MeshHandle> meshes;
        engine::MaterialHandle water;
    };
    // The handles keep the last load's materials alive, so that a new one cannot take an old
    // one's address.
    const auto partsOf = [&] {
        Parts parts;
        for (const engine::SceneObject* root : scene.engine.roots()) {
            for (const auto* renderer : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
                parts.materials.insert(renderer->sharedMaterial());
                parts.meshes.insert(renderer->mesh());
                if (renderer->sharedMaterial()->name == "Water") {
                    parts.water = renderer->sharedMaterial();
                }
            }
        }
        return parts;
    };
    const Parts old = partsOf();
    ASSERT_TRUE(old.water);
    const std::vector<Splash*> oldSplashes = scene.engine.each<Splash>().toVector();
    ASSERT_FALSE(oldSplashes.empty());
    const std::vector<engine::TextureHandle> shapes = oldSplashes.front()->m_Texture;
    const engine::MaterialHandle oldDecal = oldSplashes.front()->Effect->material();
    scene.press("Space");
    ASSERT_TRUE(scene.runUntil(
        [&] {
            return std::any_of(oldSplashes.begin(), oldSplashes.end(),
                               [&](Splash* s) { return s->Effect->material() != oldDecal; });
        },
        20))
        << "a racer sets a splash up";
    ASSERT_NE(old.water->getTextureOffset(engine::kMainTextureProperty), engine::Vec2{});

    scene.engine.reloadActiveScene();
    const Parts reloaded = partsOf();
    for (const engine::MaterialHandle& material : reloaded.materials) {
        EXPECT_FALSE(old.materials.count(material)) << material->name << " is kept from the last race";
    }
    ASSERT_TRUE(reloaded.water);
    EXPECT_EQ(reloaded.water->getTextureOffset(engine::kMainTextureProperty), engine::Vec2{});
    EXPECT_EQ(reloaded.meshes, old.meshes);
    for (Splash* splash : scene.engine.each<Splash>()) {
        EXPECT_EQ(splash->m_Texture, shapes);
        EXPECT_NE(splash->Effect->material(), oldDecal);
        EXPECT_EQ(splash->Effect->material()->color().a, 0) << "no splash shows before a racer comes";
    }
}

} // namespace
