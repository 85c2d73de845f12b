/*
 * Builds the confetti effects as templates from a short description of each kind.
 * ensureConfettiTemplates fills in a ConfettiKind per effect, and buildTemplate turns it into one
 * particle system per rainbow colour, the first on the root and the others on children, each set
 * up by configure. The templates are made only while their folder is empty, so each scene load can
 * call it.
 */
#include "content/scene/confetti_templates.h"

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

#include <array>

namespace content {
namespace {

// The number of colours sets the number of systems: six make a root and five children, so a blast
// of 20 pieces per colour throws 120 in all.
const std::array<engine::Color, 6>& rainbow() {
    static const std::array<engine::Color, 6> colors = {
        engine::Color::hex(0xFF3B3B), engine::Color::hex(0xFF8A1F), engine::Color::hex(0xFFD23F),
        engine::Color::hex(0x22C55E), engine::Color::hex(0x1E9BFF), engine::Color::hex(0xA855F7)};
    return colors;
}

// One kind of confetti: how its pieces leave and fall.
struct ConfettiKind {
    // These defaults are the blast, which is built from them unchanged. Changing one also changes
    // the jet or the shower wherever they do not set their own value.
    engine::EmitShape shape = engine::EmitShape::Sphere;
    float radius = 0.3f;
    float angle = 25;
    engine::Vec3 box = engine::Vec3::one();
    engine::FloatRange speed{6, 14};
    float gravity = 0.6f;
    int burstPerColour = 20; // 0: a steady stream instead
    float ratePerColour = 0;
    float duration = 1;
};

void configure(engine::ParticleSystem& system, const ConfettiKind& kind, engine::Color color) {
    system.main.duration = kind.duration;
    system.main.loop = false;
    system.main.playOnAwake = true;
    system.main.startLifetime = {2.2f, 3.0f};
    system.main.startSpeed = kind.speed;
    system.main.startSize = {0.12f, 0.26f};
    system.main.startColor = color;
    system.main.gravityModifier = kind.gravity;
    system.main.simulationSpace = engine::SimulationSpace::World;
    system.main.maxParticles = 400;
    system.main.stopAction = engine::StopAction::Destroy;
    system.emission.rateOverTime = kind.ratePerColour;
    // A kind bursts or streams. The shower has no burst and emits 14 pieces a second for 2.5 s, so
    // 35 per colour and 210 in all, well below the 400 that each system may hold.
    if (kind.burstPerColour > 0) {
        system.emission.bursts = {{0.0f, kind.burstPerColour, 1, 0.01f}};
    }
    system.shape.shape = kind.shape;
    system.shape.radius = kind.radius;
    system.shape.angle = kind.angle;
    system.shape.boxSize = kind.box;
    system.overLifetime.endAlphaMultiplier = 0.2f;
}

void buildTemplate(engine::Engine& engine, const char* name, const ConfettiKind& kind) {
    engine::SceneObject& root = engine.createTemplate(kConfettiFolder, name);
    configure(root.addComponent<engine::ParticleSystem>(), kind, rainbow()[0]);
    for (size_t i = 1; i < rainbow().size(); ++i) {
        engine::SceneObject& part = engine.createObject(std::string(name) + " " + std::to_string(i), &root);
        // A child only stops emitting; the root's stop removes the whole copy.
        configure(part.addComponent<engine::ParticleSystem>(), kind, rainbow()[i]);
        // Has to follow configure, which gives each system the Destroy action.
        part.getComponent<engine::ParticleSystem>()->main.stopAction = engine::StopAction::None;
    }
}

} // namespace

void ensureConfettiTemplates(engine::Engine& engine) {
    // Without this check, a reload of the scene would add the three templates again.
    if (!engine.loadTemplates(kConfettiFolder).empty()) {
        return;
    }
    ConfettiKind blast;
    buildTemplate(engine, kConfettiNames[0], blast);

    ConfettiKind jet;
    jet.shape = engine::EmitShape::Cone;
    jet.radius = 0.2f;
    jet.angle = 18;
    jet.speed = {10, 18};
    jet.gravity = 0.5f;
    buildTemplate(engine, kConfettiNames[1], jet);

    // A slow start and a quarter of the blast's gravity, 0.15 against 0.6, make these pieces drift
    // down instead of shooting out.
    ConfettiKind shower;
    shower.shape = engine::EmitShape::Box;
    shower.box = {8, 0.2f, 2};
    shower.speed = {0.2f, 1.0f};
    shower.gravity = 0.15f;
    shower.burstPerColour = 0;
    shower.ratePerColour = 14;
    shower.duration = 2.5f;
    buildTemplate(engine, kConfettiNames[2], shower);
}

} // namespace content
