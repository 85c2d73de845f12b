/*
 * Runs particle effects on the CPU and hands the renderer plain positions, sizes and colours. A
 * system is registered with the simulation while it is enabled, and the effects phase steps it
 * once per frame. A step moves and ages the existing particles, emits those due in that time, then
 * checks whether the effect has finished. Playing and stopping set flags that the next step reads,
 * so a stop action runs inside a step and not in the stop call. Random draws rely on the seeding
 * that playing and manual emission do first.
 */
#include "engine/render/particle_system.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr Vec3 kGravity{0, -9.81f, 0};
// A cycle shorter than this would make the emission loop spin; it is treated as this long.
constexpr float kShortestDuration = 1e-3f;

} // namespace

// A settings member added later must be listed here too, or copies fall back to its default. With
// a nonzero main.randomSeed the copy draws the same random sequence as the original.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ComponentOf<ParticleSystem>(other), main(other.main), emission(other.emission), shape(other.shape),
      overLifetime(other.overLifetime), material(other.material) {}

void ParticleSystem::onEnable() {
    engine().system<ParticleSimulation>().add(*this);
    if (main.playOnAwake) {
        // Starts this system alone, because a child system follows its own playOnAwake when it is
        // enabled.
        play(false);
    }
}

void ParticleSystem::onDisable() {
    playing_ = false;
    // Dropping the pending stop here means that disabling an effect does not trigger its stop
    // action later.
    stopping_ = false;
    particles_.clear();
    engine().system<ParticleSimulation>().remove(*this);
}

std::vector<ParticleSystem*> ParticleSystem::systemsInTree() const {
    std::vector<ParticleSystem*> systems{const_cast<ParticleSystem*>(this)};
    for (ParticleSystem* system : sceneObject().getComponentsInChildren<ParticleSystem>(false)) {
        // This system is already first in the list; a second entry would make play() or stop()
        // handle it twice.
        if (system != this) {
            systems.push_back(system);
        }
    }
    return systems;
}

void ParticleSystem::play(bool withChildren) {
    if (!withChildren) {
        startPlaying();
        return;
    }
    for (ParticleSystem* system : systemsInTree()) {
        system->startPlaying();
    }
}

void ParticleSystem::startPlaying() {
    if (!isActiveAndEnabled()) {
        return; // a hidden effect does not play; it plays on awake when shown, if so set
    }
    ensureSeeded();
    playing_ = true;
    // Replaying cancels a stop action that was still waiting for the last particles to die.
    stopping_ = false;
    time_ = 0;
    emissionCarry_ = 0;
}

void ParticleSystem::stop(bool withChildren, StopBehavior behavior) {
    const auto stopOne = [behavior](ParticleSystem& system) {
        // Only a playing system arms its stop action, so stopping one that never played does not
        // disable or destroy its object. The flag has to be read before playing_ is cleared below.
        if (system.playing_) {
            system.stopping_ = true;
        }
        system.playing_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            system.particles_.clear();
        }
    };
    if (!withChildren) {
        stopOne(*this);
        return;
    }
    for (ParticleSystem* system : systemsInTree()) {
        stopOne(*system);
    }
}

void ParticleSystem::clear(bool withChildren) {
    if (!withChildren) {
        particles_.clear();
        return;
    }
    for (ParticleSystem* system : systemsInTree()) {
        system->particles_.clear();
    }
}

void ParticleSystem::emit(int count) {
    ensureSeeded();
    for (int i = 0; i < count; ++i) {
        emitOne();
    }
}

bool ParticleSystem::isEmitting() const {
    return playing_ && (main.loop || time_ < std::max(main.duration, kShortestDuration));
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (!withChildren) {
        return playing_ || !particles_.empty();
    }
    const auto systems = systemsInTree();
    return std::any_of(systems.begin(), systems.end(),
                       [](const ParticleSystem* s) { return s->playing_ || !s->particles_.empty(); });
}

// Seeds once per system, so a replay continues the random sequence instead of repeating it, and
// changing main.randomSeed after the first play or emit has no effect.
void ParticleSystem::ensureSeeded() {
    if (seeded_) {
        return;
    }
    // Seeds of their own keep the effects from drawing on the game's random source, so the
    // game plays the same with or without them.
    random_.seed(main.randomSeed != 0 ? main.randomSeed : engine().system<ParticleSimulation>().nextSeed());
    seeded_ = true;
}

float ParticleSystem::sample(FloatRange range) {
    // A constant uses up no random number. Ends given in the wrong order are swapped below.
    if (range.min == range.max) {
        return range.min;
    }
    return random_.range(std::min(range.min, range.max), std::max(range.min, range.max));
}

// A start point (written to localPosition) and a unit direction, both in the object's local space.
Vec3 ParticleSystem::emissionDirection(Vec3& localPosition) {
    localPosition = Vec3::zero();
    if (!shape.enabled) {
        return Vec3::up();
    }
    switch (shape.shape) {
    case EmitShape::Point:
        return Vec3::up();
    case EmitShape::Sphere:
    case EmitShape::Hemisphere: {
        // Uniform on the sphere: height uniform in -1..1, azimuth uniform.
        const float y = random_.range(-1.0f, 1.0f);
        const float azimuth = random_.range(0.0f, 2 * kPi);
        // Radius of the unit sphere's horizontal circle at height y: y = 0.6 gives 0.8, so the
        // direction has length 1.
        const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
        Vec3 direction{ring * std::cos(azimuth), y, ring * std::sin(azimuth)};
        if (shape.shape == EmitShape::Hemisphere) {
            direction.y = std::fabs(direction.y);
        }
        // The cube root spreads the points evenly through the volume: a draw of 0.125 lands at
        // half the radius, and the half-size ball holds one eighth of the volume.
        localPosition = direction * (shape.radius * std::cbrt(random_.value()));
        return direction;
    }
    case EmitShape::Cone: {
        const float azimuth = random_.range(0.0f, 2 * kPi);
        const float reach = std::sqrt(random_.value()); // uniform over the disc
        localPosition = Vec3{std::cos(azimuth), 0, std::sin(azimuth)} * (shape.radius * reach);
        // Particles further out lean further, up to the cone's angle at its rim.
        const float tilt =
            std::clamp(shape.angle, 0.0f, 90.0f) * kDegToRad * (shape.radius > 0 ? reach : random_.value());
        // With angle 25 and reach 0.5 the tilt is 12.5 degrees. At radius 0 every particle starts
        // at the centre, so the tilt takes a random draw of its own.
        return {std::sin(tilt) * std::cos(azimuth), std::cos(tilt), std::sin(tilt) * std::sin(azimuth)};
    }
    case EmitShape::Box:
        localPosition = {random_.range(-0.5f, 0.5f) * shape.boxSize.x,
                         random_.range(-0.5f, 0.5f) * shape.boxSize.y,
                         random_.range(-0.5f, 0.5f) * shape.boxSize.z};
        return Vec3::up();
    }
    return Vec3::up();
}

void ParticleSystem::emitOne() {
    // Particles over the limit are dropped, not postponed: the carry and the bursts have already
    // counted them.
    if (particleCount() >= main.maxParticles) {
        return;
    }
    Vec3 localPosition;
    const Vec3 direction = emissionDirection(localPosition);
    Particle particle;
    // The lower bound keeps the division by lifetime in collectParticles() away from zero.
    particle.lifetime = std::max(sample(main.startLifetime), 1e-4f);
    particle.startSize = sample(main.startSize);
    particle.startColor = main.startColor;
    const Vec3 velocity = direction * sample(main.startSpeed);
    if (main.simulationSpace == SimulationSpace::World) {
        particle.position = transform().transformPoint(localPosition);
        particle.velocity = transform().transformDirection(velocity);
    } else {
        particle.position = localPosition;
        particle.velocity = velocity;
    }
    particles_.push_back(particle);
}

// Emission for the part [from, to) of one cycle: the steady rate and the bursts due in it.
void ParticleSystem::emitOver(float from, float to, float duration) {
    if (!emission.enabled || to <= from) {
        return;
    }
    // The carry keeps fractions of a particle between steps. At rate 10 and steps of 0.016 s each
    // step adds 0.16, so the seventh reaches 1.12, emits one and leaves 0.12.
    emissionCarry_ += std::max(emission.rateOverTime, 0.0f) * (to - from);
    const int steady = static_cast<int>(emissionCarry_);
    emissionCarry_ -= static_cast<float>(steady);
    for (int i = 0; i < steady; ++i) {
        emitOne();
    }
    for (const ParticleBurst& burst : emission.bursts) {
        for (int cycle = 0; cycle < std::max(burst.cycles, 1); ++cycle) {
            const float at = burst.time + static_cast<float>(cycle) * std::max(burst.interval, 0.0f);
            // Repeat times never decrease, so the first one past the cycle ends the search. A
            // burst at 0.5 with 3 cycles, interval 0.2 and duration 0.8 fires at 0.5 and 0.7; 0.9
            // is lost.
            if (at >= duration) {
                break;
            }
            // The half-open range makes a burst that falls exactly on a step boundary fire in the
            // later step only, not in both.
            if (at >= from && at < to) {
                for (int i = 0; i < burst.count; ++i) {
                    emitOne();
                }
            }
        }
    }
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    // Move and age the live particles first, so that new ones start exactly at their emitter.
    const Vec3 worldGravity = kGravity * main.gravityModifier;
    const Vec3 gravity = main.simulationSpace == SimulationSpace::World
                             ? worldGravity
                             : transform().inverseTransformDirection(worldGravity);
    std::erase_if(particles_, [&](Particle& p) {
        p.age += seconds;
        if (p.age >= p.lifetime) {
            return true;
        }
        // Velocity changes before position, so the move already includes this step's gravity.
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        return false;
    });

    if (playing_) {
        const float duration = std::max(main.duration, kShortestDuration);
        float remaining = seconds;
        // One step can span several cycles. With duration 1, time 0.9 and a step of 0.25, a
        // looping system emits over 0.9 to 1, wraps, then covers 0 to 0.15. Without looping,
        // isEmitting() ends the walk at the duration.
        while (remaining > 0 && isEmitting()) {
            const float end = std::min(time_ + remaining, duration);
            if (end <= time_) {
                break; // what is left is below float precision at this point of the cycle
            }
            emitOver(time_, end, duration);
            remaining -= end - time_;
            time_ = end;
            if (time_ >= duration && main.loop) {
                time_ = 0; // the next cycle; its bursts fire again
            }
        }
        // A system that ran its full duration counts as playing until its last particle dies.
        // Setting stopping_ here lets the check below run the stop action in this same step.
        if (!main.loop && time_ >= duration && particles_.empty()) {
            playing_ = false;
            stopping_ = true;
        }
    }
    if (stopping_ && !playing_ && particles_.empty()) {
        // Cleared first so the action runs once. The action is the last thing in the step, as it
        // may disable or destroy this object.
        stopping_ = false;
        applyStopAction();
    }
}

void ParticleSystem::applyStopAction() {
    switch (main.stopAction) {
    case StopAction::None:
        break;
    case StopAction::Disable:
        sceneObject().setActive(false);
        break;
    case StopAction::Destroy:
        engine().destroy(sceneObject());
        break;
    }
}

void ParticleSystem::collectParticles(std::vector<ParticleView>& out) const {
    out.clear();
    out.reserve(particles_.size());
    const bool local = main.simulationSpace == SimulationSpace::Local;
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color color = p.startColor;
        // With an end multiplier of 0, a particle a quarter through its life keeps 0.75 of its
        // start alpha. Size follows the same line.
        color.a *= lerpUnclamped(1, overLifetime.endAlphaMultiplier, t);
        out.push_back({local ? transform().transformPoint(p.position) : p.position,
                       p.startSize * lerpUnclamped(1, overLifetime.endSizeMultiplier, t), color});
    }
}

// --- ParticleSimulation ---------------------------------------------------------------------------

void ParticleSimulation::add(ParticleSystem& system) {
    for (const auto& entry : systems_) {
        // A second entry for the same system would step it twice per frame.
        if (entry.tryGet() == &system) {
            return;
        }
    }
    systems_.emplace_back(&system);
}

void ParticleSimulation::remove(ParticleSystem& system) {
    for (auto& entry : systems_) {
        if (entry.tryGet() == &system) {
            entry.reset();
            hasEmptyEntries_ = true;
        }
    }
}

int ParticleSimulation::systemCount() const {
    return static_cast<int>(
        std::count_if(systems_.begin(), systems_.end(), [](const auto& entry) { return entry.alive(); }));
}

void ParticleSimulation::onEffectsPhase() {
    const Time& time = engine_->time();
    // Index walk: systems added during the walk are appended and run from the next frame.
    const size_t count = systems_.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetched by index on each pass, since a system added during the walk may make the vector
        // reallocate.
        ParticleSystem* system = systems_[i].tryGet();
        if (system == nullptr) {
            hasEmptyEntries_ = true;
            continue;
        }
        if (system->isActiveAndEnabled()) {
            // A frame time of 0 makes simulate() return at once, so particles freeze and pending
            // stop actions wait.
            system->simulate(system->main.useUnscaledTime ? time.realDeltaTime : time.deltaTime);
        }
    }
    if (hasEmptyEntries_) {
        std::erase_if(systems_, [](const auto& entry) { return !entry.alive(); });
        hasEmptyEntries_ = false;
    }
}

} // namespace engine
