// The confetti templates and the spawner that copies them: one real particle effect per kind, in
// the spawner's order, each copy playing at its place on its own.
#include "content/scene/confetti_templates.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "utilities/particle_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ORLAMO::ParticleManager;
using ORLAMO::ParticleType;

constexpr float kFrame = 1.0f / 60;

TEST(Confetti, EachKindSpawnsItsOwnPlayingEffectAtThePlace) {
    engine::Engine engine;
    content::ensureConfettiTemplates(engine);
    content::ensureConfettiTemplates(engine); // once per engine
    ASSERT_EQ(engine.loadTemplates(content::kConfettiFolder).size(), 3u);

    engine::Ref<ParticleManager> manager = ParticleManager::Instance();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->_allConfetti.size(), 3u);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const engine::Vec3 at{static_cast<float>(kind) * 10, 2, 5};
        engine::Ref<engine::ParticleSystem> first =
            manager->SpawnConfetti(static_cast<ParticleType>(kind), at, engine::Quat::identity());
        engine::Ref<engine::ParticleSystem> second =
            manager->SpawnConfetti(static_cast<ParticleType>(kind), at, engine::Quat::identity());
        ASSERT_TRUE(first && second);
        EXPECT_NE(&first->sceneObject(), &second->sceneObject());
        EXPECT_EQ(first->sceneObject().name(), content::kConfettiNames[kind]);
        EXPECT_EQ(first->sceneObject().parent(), nullptr);
        EXPECT_TRUE(first->transform().position() == at);
        engine.runFrames(30, kFrame);
        // Several colours, each its own system, all flying from the place.
        const auto systems = first->systemsInTree();
        EXPECT_GE(systems.size(), 5u);
        int pieces = 0;
        for (const engine::ParticleSystem* system : systems) {
            EXPECT_TRUE(system->isPlaying());
            pieces += system->particleCount();
        }
        EXPECT_GT(pieces, 20);
    }
    // Every copy has removed itself once its last piece has fallen; the templates stay.
    engine.runFor(6, kFrame);
    EXPECT_EQ(engine.each<engine::ParticleSystem>().toVector().size(), 0u);
    EXPECT_EQ(engine.loadTemplates(content::kConfettiFolder).size(), 3u);
}

TEST(Confetti, AMissingTemplateIsReportedAndSpawnsNothing) {
    engine::Engine engine;
    engine::LogCapture log;
    engine::Ref<ParticleManager> manager = ParticleManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->SpawnConfetti(ParticleType::ConfettiShowerRainbow, {}, engine::Quat::identity()));
    EXPECT_TRUE(log.contains(
        engine::LogLevel::Error,
        "The Particle ConfettiShowerRainbow Prefab is not found. Please import the correct package."));
}

} // namespace
