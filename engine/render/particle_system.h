#pragma once
// Particle systems: bursts and steady streams of small coloured points that fly, fall under
// gravity and die after their lifetime. They are set up from plain settings structs and simulated
// in the frame's effects phase (after animation, before late work) on game time, headless:
//
//   auto& sparks = object.addComponent<engine::ParticleSystem>();
//   sparks.main.loop = false;
//   sparks.main.duration = 1;
//   sparks.main.startColor = Color::yellow();
//   sparks.emission.rateOverTime = 0;
//   sparks.emission.bursts = {{0.0f, 30}};
//   sparks.play();
//
// play(), stop() and clear() act on the system and, unless told otherwise, on every particle
// system in the object's subtree (the child systems of an effect). play() on a playing system
// starts its cycle again (time 0, bursts re-armed) and keeps the live particles, so each play of
// a burst effect shows a burst.
//
// A system plays from the moment its object is enabled when main.playOnAwake is set; disabling
// the object (or the component) stops it and removes its particles.

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

#include <cstdint>
#include <vector>

namespace engine {

class Engine;

// A value drawn uniformly from [min, max] for each new particle; a constant when both are equal.
struct FloatRange {
    float min = 0;
    float max = 0;

    constexpr FloatRange() = default;
    constexpr FloatRange(float constant) : min(constant), max(constant) {}
    constexpr FloatRange(float min_, float max_) : min(min_), max(max_) {}
};

enum class SimulationSpace { Local, World };
enum class StopAction { None, Disable, Destroy }; // what happens to the object when a system finishes
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleMainSettings {
    float duration = 5; // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    FloatRange startLifetime = 5;
    FloatRange startSpeed = 5;
    FloatRange startSize = 1;
    Color startColor = Color::white(); // one constant colour
    float gravityModifier = 0;         // times the world gravity (0, -9.81, 0)
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false; // real time instead of game time
    StopAction stopAction = StopAction::None;
    std::uint32_t randomSeed = 0; // 0: each system gets the next seed of the simulation
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 30;
    int cycles = 1;         // how many times the burst repeats
    float interval = 0.01f; // seconds between repeats
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10; // particles per second
    std::vector<ParticleBurst> bursts;
};

// Where new particles start and which way they fly, in the object's local space. Up is +y.
enum class EmitShape {
    Point,      // from the origin, straight up
    Sphere,     // from inside the sphere, outwards
    Hemisphere, // the upper half of the sphere
    Cone,       // from a disc of `radius`, spreading up to `angle` degrees from +y
    Box,        // from inside a box of `boxSize`, straight up
};

struct ParticleShape {
    bool enabled = true; // off: every particle starts at the origin flying up
    EmitShape shape = EmitShape::Cone;
    float radius = 1;
    float angle = 25;
    Vec3 boxSize = Vec3::one();
};

// How size and alpha change over a particle's life: linear from 1 to the end multiplier.
struct ParticleOverLifetime {
    float endSizeMultiplier = 1;
    float endAlphaMultiplier = 1;
};

struct Particle {
    Vec3 position; // in the system's simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
};

// What the renderer draws for one live particle.
struct ParticleView {
    Vec3 position; // world space
    float size = 1;
    Color color;
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    ParticleMainSettings main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleOverLifetime overLifetime;
    MaterialHandle material; // drawn with this; the renderer uses soft round points when null

    void play(bool withChildren = true);
    void stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void clear(bool withChildren = true);
    // Emits `count` particles now, whether playing or not.
    void emit(int count);

    // True from play() until stop(), or until a system that does not loop has run its duration
    // and its last particle has died.
    bool isPlaying() const { return playing_; }
    // True while the system would emit: playing and within its duration (always when looping).
    bool isEmitting() const;
    // Playing or with live particles, here or in a child system.
    bool isAlive(bool withChildren = true) const;

    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The live particles in world space with their current size and colour; `out` is replaced.
    void collectParticles(std::vector<ParticleView>& out) const;

    // Every particle system in this object's subtree (this one first), in hierarchy order.
    std::vector<ParticleSystem*> systemsInTree() const;

    // Advances the system by `seconds`: emits, moves and ages particles. The effects phase calls
    // it with the frame's time; tests may call it directly.
    void simulate(float seconds);

    ParticleSystem() = default;
    // Copies the settings only: the copy starts stopped, without particles, with a seed of its own.
    ParticleSystem(const ParticleSystem& other);

    void onEnable() override;
    void onDisable() override;

  private:
    void startPlaying();
    void ensureSeeded();
    void emitOne();
    void emitOver(float from, float to, float duration);
    void applyStopAction();
    Vec3 emissionDirection(Vec3& localPosition);
    float sample(FloatRange range);

    std::vector<Particle> particles_;
    float time_ = 0;
    float emissionCarry_ = 0;
    bool playing_ = false;
    bool stopping_ = false; // stopped or finished; the stop action waits for the last particle
    bool seeded_ = false;
    Random random_;
};

// Runs every enabled particle system in the effects phase. Made on first use by the systems.
class ParticleSimulation : public EngineSystem {
  public:
    explicit ParticleSimulation(Engine& engine) : engine_(&engine) {}

    void onEffectsPhase() override;

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    int systemCount() const;
    std::uint32_t nextSeed() { return ++seedCounter_; }

  private:
    Engine* engine_;
    // Removal empties an entry and compaction happens after the walk, because a system's stop
    // action may disable or destroy other systems while the phase runs.
    std::vector<Ref<ParticleSystem>> systems_;
    bool hasEmptyEntries_ = false;
    std::uint32_t seedCounter_ = 0;
};

} // namespace engine
