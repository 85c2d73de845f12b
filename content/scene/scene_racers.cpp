#include "content/scene/scene_racers.h"

#include "content/characters/runner_model.h"
#include "content/scene/level_scene.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/racer/player_controller.h"
#include "game/rig/propertise.h"

namespace content {
namespace {

constexpr float kTagHeight = 2.6f; // the name tag floats this far above the racer's feet

// Where each racer's looping clips (idle, run, crawl ...) start, in cycles, by racer ID: runners
// that start together would otherwise stride in step all race long.
constexpr std::array<double, 5> kLoopPhases = {0.0, 0.37, 0.71, 0.18, 0.56};

// Adds one entry per tuning row, in the order given. buildRacer later indexes ClassValues with a
// Mode number, so the rows must come in Mode order; a row out of place would put the splash on
// another mode's entry.
Propertise& addTuning(engine::SceneObject& racer, const std::vector<ModeTuning>& tuning) {
    auto& values = racer.addComponent<Propertise>();
    for (const ModeTuning& mode : tuning) {
        ClassPropertise entry;
        entry.Name = mode.Name;
        entry.Speed = mode.Speed;
        values.ClassValues.push_back(std::move(entry));
    }
    return values;
}

// The canvas is in world space, so its 2.4 by 0.6 rectangle and the 0.5 font size are measured on
// the racer's scale, not in pixels. The text sits on a child stretched to the tag, so resizing the
// tag resizes the text area with it.
engine::Canvas& addNameTag(engine::Engine& engine, engine::SceneObject& racer, const RacerLook& look) {
    engine::SceneObject& tag = engine.createObject("Name Tag", &racer);
    tag.transform().setLocalPosition({0, kTagHeight, 0});
    tag.addComponent<engine::UiRect>().setSize({2.4f, 0.6f});
    auto& canvas = tag.addComponent<engine::Canvas>();
    canvas.setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    canvas.setCatchesPointer(false);

    engine::SceneObject& text = engine.createObject("Name", &tag);
    text.addComponent<engine::UiRect>().stretchToParent();
    auto& label = text.addComponent<engine::Label>();
    label.setText(look.tag);
    label.setFontSize(0.5f);
    label.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    label.setColor(look.color);
    return canvas;
}

// The object is a child of the racer, so the offset is in the racer's own axes, with y = 0 at the
// feet and +z ahead, and the emitter moves and turns with the racer.
engine::ParticleSystem& addParticles(engine::Engine& engine, engine::SceneObject& racer, const char* name,
                                     engine::Vec3 offset) {
    engine::SceneObject& object = engine.createObject(name, &racer);
    object.transform().setLocalPosition(offset);
    return object.addComponent<engine::ParticleSystem>();
}

// A puff of the racer's colour on every mode change and recovery.
void setUpBurst(engine::ParticleSystem& burst, engine::Color color) {
    burst.main.loop = false;
    burst.main.playOnAwake = false;
    burst.main.duration = 0.5f;
    burst.main.startLifetime = {0.4f, 0.7f};
    burst.main.startSpeed = {3, 6};
    burst.main.startSize = {0.2f, 0.45f};
    burst.main.startColor = color;
    burst.main.maxParticles = 64;
    burst.emission.rateOverTime = 0;
    // With no steady rate, all 30 particles come out at time 0. The cap of 64 has room for two
    // overlapping bursts (60).
    burst.emission.bursts = {{.time = 0, .count = 30}};
    burst.shape.shape = engine::EmitShape::Sphere;
    burst.shape.radius = 0.6f;
    burst.overLifetime.endSizeMultiplier = 0.2f;
    burst.overLifetime.endAlphaMultiplier = 0;
}

// A steady trail behind the feet (the skid of a skate run, the mud of a crawl).
void setUpTrail(engine::ParticleSystem& trail, engine::Color color) {
    trail.main.loop = true;
    trail.main.playOnAwake = false;
    trail.main.startLifetime = {0.3f, 0.6f};
    trail.main.startSpeed = {1, 2.5f};
    trail.main.startSize = {0.15f, 0.3f};
    trail.main.startColor = color;
    trail.main.gravityModifier = 0.5f;
    // Particles stay where they were emitted while the racer runs on; in the racer's local space
    // they would be carried along and leave no trail.
    trail.main.simulationSpace = engine::SimulationSpace::World;
    trail.main.maxParticles = 200;
    // At 40 a second and at most 0.6 s of life, about 24 particles are alive at once, well under
    // the cap of 200.
    trail.emission.rateOverTime = 40;
    trail.shape.angle = 35;
    trail.shape.radius = 0.3f;
    trail.overLifetime.endAlphaMultiplier = 0;
}

// A splash of water at a swim stroke: shown by the stroke, it bursts once and hides itself when
// its drops are gone, so the next stroke shows it again.
void setUpSplash(engine::ParticleSystem& splash) {
    splash.main.loop = false;
    splash.main.playOnAwake = true;
    splash.main.duration = 0.3f;
    splash.main.startLifetime = {0.35f, 0.6f};
    splash.main.startSpeed = {2, 4};
    splash.main.startSize = {0.12f, 0.25f};
    splash.main.startColor = engine::Color::hex(0xE6F6FF);
    splash.main.gravityModifier = 1;
    splash.main.simulationSpace = engine::SimulationSpace::World;
    splash.main.maxParticles = 40;
    // Works as a pair with playOnAwake: the object must be switched off at the end so that showing
    // it again counts as a new start and fires the burst.
    splash.main.stopAction = engine::StopAction::Disable;
    splash.emission.rateOverTime = 0;
    splash.emission.bursts = {{.time = 0, .count = 16}};
    splash.shape.angle = 30;
    splash.shape.radius = 0.35f;
    splash.overLifetime.endAlphaMultiplier = 0;
}

} // namespace

const std::array<RacerLook, 5>& racerLooks() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The position in the array is the racer ID, so reordering the rows changes who
    // gets which look.
    static const std::array<RacerLook, 5> looks = {{
        {"Player", "YOU", engine::Color::hex(0x1E9BFF)},
        {"Runner 1", "MIA", engine::Color::hex(0xFF4F7B)},
        {"Runner 2", "LEO", engine::Color::hex(0x22C55E)},
        {"Runner 3", "ZOE", engine::Color::hex(0xFF8A1F)},
        {"Runner 4", "KAI", engine::Color::hex(0xA855F7)},
    }};
    return looks;
}

PlayerController& buildRacer(engine::Engine& engine, int id, engine::Vec3 position,
                             const std::vector<ModeTuning>& tuning, const std::string& animationDirectory) {
    const RacerLook& look = racerLooks().at(static_cast<size_t>(id));
    engine::SceneObject& racer = engine.createObject(look.objectName);
    racer.setLayer(kRacerLayer);
    racer.transform().setPositionAndRotation(position, engine::Quat::identity());

    Propertise& values = addTuning(racer, tuning);
    // Runners never tip or turn from a collision: only section actions turn them.
    racer.addComponent<engine::RigidBody>(engine::RigidBodySettings{
        .mass = 70, .lockRotationX = true, .lockRotationY = true, .lockRotationZ = true, .canSleep = false});
    racer.addComponent<engine::Collider>(engine::ColliderSettings{
        .shape = engine::ColliderShape::Capsule, .center = {0, 0.9f, 0}, .radius = 0.4f, .height = 1.8f});

    auto& controller = racer.addComponent<PlayerController>();
    controller.ID = id;
    controller.PlayerType = id == 0 ? SelectPlayer::Player : SelectPlayer::AI;
    controller.Values = values;
    controller.m_Canvas = addNameTag(engine, racer, look);

    // One model per mode in Mode order; the racer shows the one of its current mode.
    auto models = buildRunnerModels(engine, racer, look.color, animationDirectory);
    if (models) {
        for (const RunnerModel& model : *models.value) {
            if (engine::AnimationController* animation = model.controller.tryGet()) {
                animation->setLoopPhase(kLoopPhases.at(static_cast<size_t>(id)));
            }
            controller.Characters.push_back(model.object);
            controller.Animators.push_back(model.controller);
        }
    } else {
        engine::logError("Racer \"{}\": {}", look.objectName, models.error);
    }

    auto& burst = addParticles(engine, racer, "CharacterParticle", {0, 1, 0});
    setUpBurst(burst, look.color);
    controller.CharacterParticle = burst;
    auto& skid = addParticles(engine, racer, "SkidParticle", {0, 0.1f, -0.4f});
    setUpTrail(skid, engine::Color::hex(0xE8E8F0));
    skid.main.playOnAwake = true; // shown and hidden by its object
    skid.sceneObject().setActive(false);
    controller.SkidParticle = skid;
    auto& mud = addParticles(engine, racer, "MudParticle", {0, 0.1f, 0.3f});
    setUpTrail(mud, engine::Color::hex(0x8B5E3C));
    controller.MudParticle = mud;

    auto& splash = addParticles(engine, racer, "SplashParticle", {0, 0.2f, 0.6f});
    setUpSplash(splash);
    splash.sceneObject().setActive(false);
    const auto swimming = static_cast<size_t>(Mode::Swimming);
    if (values.ClassValues.size() > swimming) {
        values.ClassValues[swimming].Particle = splash.sceneObject();
    }

    // The recovery point of a skate fall; the skateboard section moves it to its own target.
    engine::SceneObject& target = engine.createObject(std::string(look.objectName) + " Target Area");
    target.transform().setPosition(position);
    controller.TargetArea = target.transform();
    return controller;
}

} // namespace content
