/*
 * Keeps a body's settings, velocity and frozen state on the component and marks its world entry
 * for the next sync, rather than changing the library body directly. Setting changes also raise
 * settingsVersion_, while velocity edits only set a flag. Without a linked entry, edits simply
 * stay in the component.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine {

// No entry is linked yet, so this only fills the fields; a bad mass falls back to the default of
// 1.
RigidBody::RigidBody(const RigidBodySettings& settings) {
    setSettings(settings);
}

RigidBody::~RigidBody() {
    if (auto* entry = link_.get()) {
        entry->world->removeBody(*this);
    }
}

void RigidBody::setSettings(const RigidBodySettings& settings) {
    const float previousMass = settings_.mass;
    settings_ = settings;
    // Written as a negation so that NaN is refused too. Only the mass is kept: passing -2 to a
    // body of 70 leaves 70 but takes the other settings.
    if (!(settings.mass > 0)) {
        logError("Rigid body mass must be above 0, not {}; keeping {}", settings.mass, previousMass);
        settings_.mass = previousMass;
    }
    settingsChanged();
}

void RigidBody::setMass(float mass) {
    RigidBodySettings changed = settings_;
    changed.mass = mass;
    setSettings(changed);
}

void RigidBody::setUseGravity(bool useGravity) {
    if (settings_.useGravity != useGravity) {
        settings_.useGravity = useGravity;
        settingsChanged();
    }
}

void RigidBody::setKinematic(bool kinematic) {
    if (settings_.isKinematic != kinematic) {
        settings_.isKinematic = kinematic;
        settingsChanged();
    }
}

void RigidBody::setRotationLocks(bool x, bool y, bool z) {
    settings_.lockRotationX = x;
    settings_.lockRotationY = y;
    settings_.lockRotationZ = z;
    settingsChanged();
}

void RigidBody::setCanSleep(bool canSleep) {
    if (settings_.canSleep != canSleep) {
        settings_.canSleep = canSleep;
        settingsChanged();
    }
}

void RigidBody::setFrozen(bool frozen) {
    if (frozen_ == frozen) {
        return;
    }
    frozen_ = frozen;
    if (frozen) {
        noteEdit(); // held in place at the next sync, without taking it out of the world
    } else {
        // holdFrozen set the mass to 0 and forced an activation state that waking cannot end, so
        // only a rebuild undoes it.
        settingsChanged(); // built again as a physics-driven body
    }
}

void RigidBody::resolveMotion() const {
    btVector3 linear;
    btVector3 angular;
    // Divides the motion by its duration: moving from x = 1 to x = 1.5 in 0.02 seconds gives 25
    // units per second.
    btTransformUtil::calculateVelocity(physics_detail::toBt(motionFromPosition_, motionFromRotation_),
                                       physics_detail::toBt(motionToPosition_, motionToRotation_),
                                       motionSeconds_, linear, angular);
    velocity_ = physics_detail::fromBt(linear);
    angularVelocity_ = physics_detail::fromBt(angular);
    motionPending_ = false;
}

void RigidBody::settingsChanged() {
    ++settingsVersion_;
    noteEdit();
}

void RigidBody::noteEdit() const {
    if (auto* entry = link_.get()) {
        entry->world->noteChanged(*entry);
    }
}

void RigidBody::setVelocity(Vec3 velocity) {
    // Pending motion must be settled first, or the next read would overwrite the new velocity with
    // it.
    settleMotion();
    velocity_ = velocity;
    velocityChanged_ = true;
    noteEdit();
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    settleMotion();
    angularVelocity_ = velocity;
    velocityChanged_ = true;
    noteEdit();
}

void RigidBody::addVelocityChange(Vec3 change) {
    settleMotion();
    velocity_ += change;
    velocityChanged_ = true;
    noteEdit();
}

bool RigidBody::isSimulated() const {
    const auto* entry = link_.get();
    return entry != nullptr && entry->inWorld;
}

bool RigidBody::isSleeping() const {
    const auto* entry = link_.get();
    // Frozen bodies are excluded by name because their forced activation state also counts as
    // inactive.
    return entry != nullptr && entry->inWorld && !entry->kinematic && !entry->frozen &&
           !entry->body->isActive();
}

void RigidBody::onEnable() {
    engine().system<PhysicsWorld>().impl().addBody(*this);
}

void RigidBody::onDisable() {
    if (auto* entry = link_.get()) {
        entry->world->removeBody(*this);
    }
}

} // namespace engine
