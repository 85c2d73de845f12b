#include "game/obstacles/splash.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "game/level/game_handler.h"

namespace {

engine::Transform* garbageCollector() {
    GameHandler* handler = GameHandler::Instance();
    engine::Transform* garbage = handler != nullptr ? handler->GarbageCollector.tryGet() : nullptr;
    if (garbage == nullptr) {
        engine::logError("Splash: the level's GarbageCollector is not set");
    }
    return garbage;
}

// The splashes' own random source: what a splash looks like must not change the draws that the
// race's decisions take from the engine's source (a seeded race plays the same with or without
// splashes).
engine::Random& splashRandom() {
    static engine::Random random(20270102u);
    return random;
}

} // namespace

void Splash::GetStart() {
    engine::Transform* garbage = garbageCollector();
    transform().setParent(garbage, true);

    if (m_Texture.empty()) {
        engine::logError("Splash on \"{}\": m_Texture is empty; the splash is not set up",
                         sceneObject().name());
        return;
    }
    engine::DecalProjector* projector = Effect.tryGet();
    if (projector == nullptr || !projector->material()) {
        engine::logError("Splash on \"{}\": Effect has no projector or no material", sceneObject().name());
        return;
    }
    const auto shape = static_cast<size_t>(splashRandom().range(0, static_cast<int>(m_Texture.size())));
    // The copy comes first, so the chosen shape, like the colour, is this splash's alone and the
    // shared material of splashes not yet set up keeps its own.
    engine::MaterialHandle own = projector->material()->copy();
    own->setTexture(engine::kDecalTextureProperty, m_Texture[shape]);
    projector->setMaterial(own);
    projector->orthographicSize = splashRandom().range(1.5f, 3.0f);

    if (const engine::SceneObject* burst = Particle.tryGet()) {
        const engine::Vec3 at =
            transform().position() + engine::Vec3{0, 2, splashRandom().range(-0.25f, 0.25f)};
        engine::SceneObject& copy = engine().clone(*burst, at, burst->transform().rotation());
        copy.transform().setParent(garbage, true);
        for (engine::ParticleSystem* system : copy.getComponentsInChildren<engine::ParticleSystem>(true)) {
            system->main.startColor = MainColor;
        }
    } else {
        engine::logError("Splash on \"{}\": Particle is not set", sceneObject().name());
    }
    own->setColor(MainColor);
}

engine::MethodTable Splash::makeMethodTable() {
    return engine::MethodTable().add("GetStart", &Splash::GetStart);
}
