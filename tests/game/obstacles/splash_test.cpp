// Splash decals: a random shape, size and place of the burst within their ranges, one colour
// shared by the decal and every particle system of the burst, materials of their own, and the
// empty shape list as a set-up error.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "game/level/game_handler.h"
#include "game/obstacles/splash.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::Color;
using engine::Vec3;

// Each test gets a fresh engine, an object that collects what splashes leave behind, an inactive
// burst template with two particle systems, one material shared by all projectors, and three
// textures to choose from.
class SplashTest : public testing::Test {
  protected:
    void SetUp() override {
        // The fixed seed makes the random picks repeatable, so the later check that all three
        // shapes turn up in 60 draws cannot pass on one run and fail on the next.
        engine.random().seed(11);
        engine::LogCapture quiet; // a bare level controller reports its missing scene parts
        auto& handler = engine.createObject("GameHandler").addComponent<GameHandler>();
        garbage = &engine.createObject("GarbageCollector");
        handler.GarbageCollector = garbage->transform();

        shared = engine::Material::make("Decal");
        shared->setColor(Color::white());
        burst = &engine.createObject("Burst");
        // The template is tilted so that the rotation check means something: a spawned burst left
        // at the default rotation would not match it.
        burst->transform().setEulerAngles({-90, 0, 0});
        burst->addComponent<engine::ParticleSystem>();
        // A second system on a child shows that colouring reaches the whole hierarchy and not just
        // the burst's root.
        engine.createObject("Drops", burst).addComponent<engine::ParticleSystem>();
        burst->setActive(false);
        for (int i = 0; i < 3; ++i) {
            shapes_.push_back(engine::Texture::filled(4, 4, Color::white()));
        }
    }

    // Builds a splash without starting it; the caller runs GetStart. The count must lie between 0
    // and 3, because it is added to shapes_.begin() and may not pass the end.
    Splash& splash(Vec3 at, Color color, int shapes) {
        engine::SceneObject& object = engine.createObject("Splash");
        object.transform().setPosition(at);
        auto& projector = object.addComponent<engine::DecalProjector>();
        projector.setMaterial(shared);
        auto& made = object.addComponent<Splash>();
        made.Effect = projector;
        made.MainColor = color;
        made.m_Texture.assign(shapes_.begin(), shapes_.begin() + shapes);
        made.Particle = *burst;
        return made;
    }

    // The bursts spawned so far, in order.
    std::vector<engine::SceneObject*> bursts() const {
        // Splashes are moved under the same parent as their bursts, but carry no particle system
        // on their own object, so the component test keeps them out of the result.
        std::vector<engine::SceneObject*> found;
        for (engine::SceneObject* child : garbage->children()) {
            if (child->getComponent<engine::ParticleSystem>() != nullptr) {
                found.push_back(child);
            }
        }
        return found;
    }

    // Declared first and therefore destroyed last, after the material and texture handles below
    // it.
    engine::Engine engine;
    engine::SceneObject* garbage = nullptr;
    engine::SceneObject* burst = nullptr;
    engine::MaterialHandle shared;
    std::vector<engine::TextureHandle> shapes_;
};

TEST_F(SplashTest, TheDecalAndEveryParticleSystemShareTheSplashesColour) {
    const Color blue(0.1f, 0.3f, 0.9f, 0.8f);
    Splash& one = splash({4, 0, 10}, blue, 3);
    one.GetStart();
    EXPECT_EQ(&one.transform().parent()->sceneObject(), garbage);
    EXPECT_EQ(one.Effect->material()->color(), blue);
    const auto spawned = bursts();
    ASSERT_EQ(spawned.size(), 1u);
    const auto systems = spawned.front()->getComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_EQ(systems.size(), 2u);
    for (const engine::ParticleSystem* system : systems) {
        EXPECT_EQ(system->main.startColor, blue);
    }
    EXPECT_TRUE(spawned.front()->transform().rotation() == burst->transform().rotation());
}

TEST_F(SplashTest, SplashesOfOneTemplateGetTheirOwnMaterialsShapesInRangeAndBurstsAbove) {
    Splash& red = splash({0, 0, 0}, Color(1, 0, 0, 1), 3);
    Splash& green = splash({0, 0, 0}, Color(0, 1, 0, 1), 3);
    red.GetStart();
    green.GetStart();
    EXPECT_EQ(red.Effect->material()->color(), Color(1, 0, 0, 1)) << "colouring the second left the first";
    EXPECT_EQ(shared->color(), Color::white()) << "the template's material is untouched";
    EXPECT_FALSE(shared->hasTexture(engine::kDecalTextureProperty));

    // The textures are identical in content, so only their addresses tell the shapes apart.
    std::set<const engine::Texture*> shapes;
    for (int i = 0; i < 60; ++i) {
        Splash& again = splash({2, 1, 5}, Color::white(), 3);
        again.GetStart();
        const float size = again.Effect->orthographicSize;
        EXPECT_GE(size, 1.5f);
        EXPECT_LE(size, 3.0f);
        shapes.insert(again.Effect->material()->getTexture(engine::kDecalTextureProperty).get());
        // The newest burst is the last child, so back() belongs to the splash just started. For a
        // splash at (2, 1, 5) it sits 2 units higher, at y = 3, with z between 4.75 and 5.25.
        const Vec3 at = bursts().back()->transform().position();
        EXPECT_FLOAT_EQ(at.x, 2);
        EXPECT_FLOAT_EQ(at.y, 3);
        EXPECT_LE(std::abs(at.z - 5), 0.25f + 1e-5f);
    }
    EXPECT_EQ(shapes.size(), 3u) << "every shape is chosen";
}

TEST_F(SplashTest, ASingleShapeIsAlwaysUsedAndNoShapeIsASetUpError) {
    Splash& single = splash({0, 0, 0}, Color::white(), 1);
    const engine::TextureHandle only = single.m_Texture.front();
    single.GetStart();
    single.GetStart(); // again: a second burst
    EXPECT_EQ(single.Effect->material()->getTexture(engine::kDecalTextureProperty), only);
    EXPECT_EQ(bursts().size(), 2u);

    // With no shape to pick, GetStart reports the list by name and changes nothing else: the
    // projector keeps the shared material and the burst count stays at 2.
    Splash& none = splash({0, 0, 0}, Color::white(), 0);
    engine::LogCapture log;
    none.GetStart();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "m_Texture"));
    EXPECT_EQ(none.Effect->material(), shared);
    EXPECT_EQ(bursts().size(), 2u);
}

} // namespace
