#pragma once
// What the section tests need of a racer beyond the race scene: on every model a ragdoll with its
// handle (which makes the shown one the racer's), and the effects the sections show.

#include "engine/render/particle_system.h"
#include "game/rig/active_rd.h"
#include "game/rig/character_handle.h"
#include "tests/game/level/race_scene.h"

// On every model a ragdoll with its handle (hips one unit up), so that the shown one is the racer's.
inline void giveModelRagdolls(RaceScene& scene, PlayerController& racer) {
    engine::Engine& e = scene.engine;
    for (size_t m = 0; m < racer.Characters.size(); ++m) {
        engine::SceneObject& model = *racer.Characters[m];
        engine::SceneObject& hips = e.createObject("Hips", &model);
        hips.transform().setLocalPosition({0, 1, 0});
        model.addComponent<ActiveRD>();
        auto& handle = model.addComponent<CharacterHandle>();
        handle.CharacterMode = static_cast<Mode>(m);
        handle.ActiveRD.m_Animator = racer.Animators[m];
        handle.ActiveRD.HipsTransfrom = engine::Ref<engine::Transform>(&hips.transform());
    }
}

inline void giveRagdolls(RaceScene& scene, PlayerController& racer) {
    giveModelRagdolls(scene, racer);
    engine::Engine& e = scene.engine;
    engine::SceneObject& mud = e.createObject("Mud", &racer.sceneObject());
    auto& mudParticle = mud.addComponent<engine::ParticleSystem>();
    mudParticle.main.playOnAwake = false;
    racer.MudParticle = mudParticle;
    engine::SceneObject& splash = e.createObject("Splash", &racer.sceneObject());
    splash.addComponent<engine::ParticleSystem>();
    splash.setActive(false);
    racer.Values->ClassValues[static_cast<size_t>(Mode::Swimming)].Particle = splash;
}
